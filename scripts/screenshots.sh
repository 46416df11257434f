#!/usr/bin/env bash
# Pictures of every screen a person sees, taken from the real program under a
# virtual X server with real key presses: the log-in dialog, registration, the
# main window before and after New, the workbench, acquisition and results
# pages, the
# calculator and the stopwatch, the About
# dialog and the close question. One PNG per screen
# goes into the folder given as the argument.
#
#   scripts/screenshots.sh /tmp/shots
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:?usage: scripts/screenshots.sh <output folder>}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

source scripts/deps.sh
kestrova_install_packages
# What only this script needs.
shot_packages=(xvfb xdotool imagemagick)
missing=()
for p in "${shot_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

build=build/screenshots
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTROVA_TESTS=OFF -DKESTROVA_BENCH=OFF >/dev/null
cmake --build "$build" --target kestrova -j "$(kestrova_jobs)"

home="$(mktemp -d)"
display=":$((90 + RANDOM % 100))"
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

export KESTROVA_HOME="$home" XDG_RUNTIME_DIR="$home"
unset QT_QPA_PLATFORM
"$build/kestrova" >"$home/kestrova.log" 2>&1 &
app_pid=$!

# The window of that title, once it is shown (waits up to 20 s).
window() {
  local id=""
  for _ in $(seq 200); do
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "no window '$1'" >&2
  cat "$home/kestrova.log" >&2
  return 1
}
shot() {
  sleep 0.7
  import -window root "$out/$1.png"
  echo "$out/$1.png"
}
keys() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
  shift
  xdotool key --delay 80 "$@"
}
type_text() { xdotool type --delay 60 "$1"; }
# The middle row of the orange tab strip in a picture of the screen.
strip_row() {
  local y
  for y in $(seq 30 200); do
    if [ "$(convert "$1" -format '%[pixel:p{5,'"$y"'}]' info:)" = "srgb(231,106,45)" ]; then
      echo $((y + 10))
      return 0
    fi
  done
  echo 63
}

login="$(window 用户登录)"
shot 01-login

# Focus order of the log-in dialog: list, password (disabled without users),
# 登录, 注册, 注销.
keys "$login" Tab Tab space
reg="$(window 注册)"
shot 02-register
keys "$reg" ctrl+a
type_text "student"
xdotool key Tab
type_text "maze2026"
xdotool key Tab
type_text "maze2026"
shot 03-register-filled
xdotool key Return

# Back in the log-in dialog with the new user selected: the password edit is
# two steps back from 注册.
sleep 0.5
keys "$login" shift+Tab shift+Tab
type_text "maze2026"
shot 04-login-filled
xdotool key Return

main="$(window 'Kestrova   Tarvisk')"
shot 05-main
keys "$main" ctrl+n
shot 06-main-after-new

# The other pages through their tabs on the strip (120 pixels each, just
# below the tool bar).
strip_y="$(strip_row "$out/06-main-after-new.png")"
xdotool mousemove --window "$main" 180 "$strip_y" click 1
shot 07-workbench
xdotool mousemove --window "$main" 300 "$strip_y" click 1
shot 08-acquisition
xdotool mousemove --window "$main" 420 "$strip_y" click 1
shot 09-results
xdotool mousemove --window "$main" 60 "$strip_y" click 1

# 工具 → 计算器 and 秒表, clicked in the menu bar.
tools_menu() {
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  xdotool mousemove --window "$main" 112 8 click 1
  sleep 0.4
}
tools_menu
xdotool key Down Return
calc="$(window '             计算器')"
type_text "2^3^2+sqrt(0)"
xdotool key Return
shot 10-calculator
keys "$calc" Escape
tools_menu
xdotool key Down Down Return
watch="$(window '                 秒表')"
keys "$watch" space
sleep 1.3
shot 11-stopwatch
keys "$watch" space Escape

keys "$main" alt+h
sleep 0.3
xdotool key a
about="$(window '关于 Kestrova')"
shot 12-about
keys "$about" Escape

# 退出 asks the close question (answered No, so nothing is saved).
keys "$main" alt+f
sleep 0.3
xdotool key x
question="$(window 关闭)"
shot 13-close-question
keys "$question" n
