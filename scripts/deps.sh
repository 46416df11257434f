# Installs the Debian packages the build, the program and the tests need, in
# one apt-get run, only when something is missing. Sourced by run.sh and test.sh.
KESTROVA_PACKAGES=(
  build-essential clang clang-format cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-translations-l10n fonts-wqy-microhei
  libopencv-dev ffmpeg
  libsodium-dev
  libsqlcipher-dev sqlcipher
  python3-olefile python3-xlrd libreoffice-calc-nogui
  locales
)

kestrova_install_packages() {
  local missing=()
  local p
  for p in "${KESTROVA_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}

# The number tests run under a German locale; generate it when it is missing.
kestrova_ensure_locale() {
  if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null
  fi
}

kestrova_jobs() { nproc 2>/dev/null || echo 4; }
