#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers and warnings as
# errors, runs every test, and builds everything once more with clang. Exits
# non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
kestrova_install_packages
kestrova_ensure_locale
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DKESTROVA_SANITIZE=ON -DKESTROVA_WERROR=ON -DKESTROVA_TESTS=ON -DKESTROVA_BENCH=ON >/dev/null
cmake --build build/test -j "$(kestrova_jobs)"
# Debian's clang must build it too, warnings as errors, so its sanitizers and
# fuzzing tools can be used on it; without sanitizers or debug code this costs
# a fraction of the build above. The tests run last, so their summary closes
# the output.
CC=clang CXX=clang++ cmake -S . -B build/clang -G Ninja -DKESTROVA_WERROR=ON -DKESTROVA_TESTS=ON \
  -DKESTROVA_BENCH=ON >/dev/null
cmake --build build/clang -j "$(kestrova_jobs)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build/test --output-on-failure -j "$(kestrova_jobs)" --timeout 900
