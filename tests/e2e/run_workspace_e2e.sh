#!/bin/bash
# Runs the workspace window end to end: a private X server, session bus, Secret Service and sound
# server, the real program under throw-away home and data folders.
# Usage: run_workspace_e2e.sh SCRIPT QUORVEL [SCRIPT options] (SCRIPT relative to this folder, or absolute)
set -euo pipefail

script=$1
quorvel=$2
shift 2
source "$(dirname "${BASH_SOURCE[0]}")/fresh_desktop.sh" workspace-e2e
[[ $script == /* ]] || script=$here/$script

run_on_private_desktop bash "$here/../assistant/keyring_session.sh" "$here/../voice/with_pulseaudio.sh" \
  /usr/bin/python3 "$script" --quorvel "$quorvel" --root "$root" "$@"
