#!/bin/bash
# Benchmark, not a test: the clipboard history in the real program under Xvfb (clipboard_history.py):
# 1,000 distinct texts copied by another process at 100 a second, and a keystroke of the history's
# search filtering 500 entries.
# Usage: bench/clipboard/clipboard_history.sh [path/to/quorvel]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
exec bash "$here/../../tests/e2e/run_workspace_e2e.sh" "$here/clipboard_history.py" \
  "$(realpath -s "${1:-$here/../../build/Quorvel/bin/quorvel}")"
