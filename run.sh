#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kestrova.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
kestrova_install_packages
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTROVA_TESTS=OFF -DKESTROVA_BENCH=OFF >/dev/null
cmake --build build/release --target kestrova -j "$(kestrova_jobs)"
exec ./build/release/kestrova "$@"
