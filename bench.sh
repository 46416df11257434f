#!/usr/bin/env bash
# Builds the benchmarks in Release and runs every one, passing the arguments on
# (for example --benchmark_format=json or --benchmark_filter=Coverage).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
kestrova_install_packages
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKESTROVA_TESTS=OFF -DKESTROVA_BENCH=ON >/dev/null
cmake --build build/bench -j "$(kestrova_jobs)"
export QT_QPA_PLATFORM=offscreen
shopt -s nullglob
status=0
for b in build/bench/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@" || status=1
done
exit $status
