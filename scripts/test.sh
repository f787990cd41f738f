#!/usr/bin/env bash
# Sets everything up, builds with warnings as errors and runs every test; ends with CTest's summary.
# Tests that need a service (X server, session bus, key store, sound server) start and stop their own.
# First the toolkit-free libraries and their tests under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/), then each fuzz target briefly on its seed corpus (QUORVEL_FUZZ_TESTS=0 skips them); as root the Debian
# package installed and removed again; then the whole suite.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh" -DQUORVEL_WERROR=ON
mkdir -p "$top/test-artifacts"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$top" -B "$top/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_WERROR=ON \
  -DQUORVEL_TOOLKIT=OFF -DQUORVEL_SANITIZE=ON "${launcher[@]}" >/dev/null
cmake --build "$top/build-asan"
# Leak checking stays with the fuzz targets: the libraries under the tests keep caches for the process.
(cd "$top/build-asan" && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure --timeout 900 -j "$(nproc)")

if [ "${QUORVEL_FUZZ_TESTS:-1}" = 1 ]; then
  "$top/scripts/fuzz.sh" "${QUORVEL_FUZZ_SECONDS:-20}"
fi

# As root (as on CI), the Debian package is built, installed on this machine, checked and removed.
if [ "$(id -u)" -eq 0 ]; then
  "$top/scripts/package_test.sh"
else
  echo "Package test skipped: it installs on this machine and needs root"
fi

cd "$top/build"
ctest --output-on-failure --timeout 600 -j "$(nproc)"
