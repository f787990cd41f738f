#!/usr/bin/env bash
# Sets everything up, builds with warnings as errors and runs every test; ends with CTest's summary.
# Tests that need a service (X server, session bus, key store, sound server) start and stop their own.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh" -DQUORVEL_WERROR=ON
mkdir -p "$top/test-artifacts"
cd "$top/build"
ctest --output-on-failure --timeout 600 -j "$(nproc)"
