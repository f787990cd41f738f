#!/bin/bash
# Benchmark, not a test: the time the workspace page takes to show a new answer in a full conversation,
# in the real program under Xvfb (conversation_render.py).
# Usage: bench/workspace/conversation_render.sh [path/to/quorvel] [rounds]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
exec bash "$here/../../tests/e2e/run_workspace_e2e.sh" "$here/conversation_render.py" \
  "$(realpath -s "${1:-$here/../../build/Quorvel/bin/quorvel}")" --rounds "${2:-10}"
