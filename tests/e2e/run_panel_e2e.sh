#!/bin/bash
# Runs the launcher end to end: a private X server and session bus, the real program under throw-away
# home and data folders, driven with xdotool and read through the accessibility bus.
# Usage: run_panel_e2e.sh SCRIPT QUORVEL SHORTCUT_HOLDER ARTIFACTS_FOLDER [script options]
# SCRIPT is one of the case scripts beside this one (panel_e2e.py, panel_keys_e2e.py).
set -euo pipefail

script=$1
quorvel=$2
holder=$3
artifacts=$4
shift 4
source "$(dirname "${BASH_SOURCE[0]}")/fresh_desktop.sh" e2e
mark_setup_finished

run_on_private_desktop /usr/bin/python3 "$here/$script" --quorvel "$quorvel" \
  --holder "$holder" --root "$root" --artifacts "$artifacts" "$@"
