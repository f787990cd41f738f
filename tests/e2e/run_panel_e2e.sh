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
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-e2e-XXXXXX")
source "$here/process_cleanup.sh"

unset XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS \
  HALVANE_AUDIT_ROOT HALVANE_AUDIT_SEARCH_FIXTURE
mkdir -p "$root"/{home,data/applications,config,cache,runtime}
chmod 700 "$root/runtime"
export HOME="$root/home" XDG_DATA_HOME="$root/data" XDG_DATA_DIRS="$root/system-data:/usr/share" \
  XDG_CONFIG_HOME="$root/config" XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" \
  NO_AT_BRIDGE=0 GDK_BACKEND=x11 GSETTINGS_BACKEND=memory PYTHONDONTWRITEBYTECODE=1

"$here/with_xvfb.sh" dbus-run-session -- /usr/bin/python3 "$here/$script" --quorvel "$quorvel" \
  --holder "$holder" --root "$root" --artifacts "$artifacts" "$@" &
runner_pid=$!
status=0
wait "$runner_pid" || status=$?
runner_pid=
exit "$status"
