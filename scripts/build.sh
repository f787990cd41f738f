#!/usr/bin/env bash
# Installs what is missing and builds into build/ (the application bundle is build/Quorvel).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
# The web front ends' packages, exactly as locked; the CMake build then works offline.
(cd "$top/web" && npm ci --no-audit --no-fund --loglevel=error)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
cmake --build "$top/build"
