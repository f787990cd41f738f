#!/usr/bin/env bash
# Builds optimised and runs the benchmarks. Not part of the test command.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" "$top/bench/packages.txt"
cmake -S "$top" -B "$top/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build-bench"
for bench in $(find "$top/build-bench/bench" -type f -executable -name "*_bench" | sort); do
  [ -x "$bench" ] || continue
  "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
done
"$top/bench/launcher/cold_start.sh" "$top/build-bench/Quorvel/bin/quorvel"
