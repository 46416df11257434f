#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers and warnings as
# errors, and runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
kestrova_install_packages
kestrova_ensure_locale
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DKESTROVA_SANITIZE=ON -DKESTROVA_WERROR=ON -DKESTROVA_TESTS=ON -DKESTROVA_BENCH=ON >/dev/null
cmake --build build/test -j "$(kestrova_jobs)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build/test --output-on-failure -j "$(kestrova_jobs)" --timeout 900
