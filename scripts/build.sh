#!/usr/bin/env bash
# Installs what is missing and builds into build/ (the application bundle is build/Quorvel).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
if [ -f "$top/package-lock.json" ]; then
  (cd "$top" && npm ci --no-audit --no-fund --loglevel=error)
fi
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$top/build"
