#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs each for the given number of seconds
# (default 60) on its seed corpus under AddressSanitizer and UndefinedBehaviorSanitizer. New inputs
# go to build-fuzz/corpus/, never into the committed seeds. Fails on the first target that finds a fault.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
"$top/scripts/install-deps.sh"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$top" -B "$top/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
targets=()
for seeds in "$top"/fuzz/corpus/*/; do targets+=("$(basename "$seeds")"); done
# Only the targets and the libraries they link: the rest of the tree is not clang's to build.
cmake --build "$top/build-fuzz" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for target in "${targets[@]}"; do
  seeds="$top/fuzz/corpus/$target"
  work="$top/build-fuzz/corpus/$target"
  mkdir -p "$work" "$top/build-fuzz/crashes"
  echo "fuzzing $target for ${seconds}s"
  log="$top/build-fuzz/$target.log"
  # A 256 MB allocation limit makes an input that costs memory out of proportion a failure too.
  if ! "$top/build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 -malloc_limit_mb=256 \
      -rss_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$top/build-fuzz/crashes/$target-" \
      "$work" "$seeds" >"$log" 2>&1; then
    tail -n 80 "$log" >&2
    echo "fuzz target $target failed; the input is in build-fuzz/crashes/" >&2
    exit 1
  fi
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ +DONE)' "$log" || true
done
