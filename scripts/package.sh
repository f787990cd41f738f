#!/usr/bin/env bash
# Builds the Debian package build/quorvel_<version>_<arch>.deb with CPack (dependencies derived from the
# shared libraries the programs link) and prints its path.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh" "$@"
cd "$top/build"
rm -f quorvel_*.deb
cpack -G DEB >/dev/null
ls "$top"/build/quorvel_*.deb
