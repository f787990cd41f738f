#!/bin/bash
# Benchmark, not a test: a change of the desktop's colour scheme until the launcher shows it, on a
# private X server and bus with a test settings portal, the program following the system.
# Usage: bench/app/appearance_change.sh [build folder] [changes]
set -euo pipefail

build=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../../build}" && pwd)
changes=${2:-20}
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/e2e/fresh_desktop.sh" appearance-bench
mark_setup_finished
printf '{"native.setupCompleted.v1": true, "native.appearance": "system"}\n' \
  >"$XDG_CONFIG_HOME/app.quorvel.Quorvel/app.quorvel.Quorvel.json"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
run_on_private_desktop /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/appearance_change.py" \
  --quorvel "$build/Quorvel/bin/quorvel" --holder "$build/tests/launcher/shortcut_holder" --root "$root" \
  --artifacts "$root/artifacts" --changes "$changes"
