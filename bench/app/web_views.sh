#!/bin/bash
# Benchmark, not a test: the web views' memory and opening time in the real program on a private X server
# and session bus (see web_views.py for what it prints).
# Usage: bench/app/web_views.sh [path/to/quorvel] [warm rounds]
set -euo pipefail

bench=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
quorvel=$(realpath "${1:-$bench/../../build/Quorvel/bin/quorvel}")
rounds=${2:-20}
# Sets `here` to the end-to-end tests' folder.
source "$bench/../../tests/e2e/fresh_desktop.sh" web-views
run_on_private_desktop bash "$here/../assistant/keyring_session.sh" "$here/../voice/with_pulseaudio.sh" \
  /usr/bin/python3 "$bench/web_views.py" --quorvel "$quorvel" --root "$root" --measure --rounds "$rounds"
