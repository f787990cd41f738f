#!/bin/bash
# Runs the workspace window end to end: a private X server, session bus and Secret Service, the real
# program under throw-away home and data folders.
# Usage: run_workspace_e2e.sh SCRIPT QUORVEL [SCRIPT options]
set -euo pipefail

script=$1
quorvel=$2
shift 2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-workspace-e2e-XXXXXX")
source "$here/process_cleanup.sh"

unset XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS \
  HALVANE_AUDIT_ROOT HALVANE_AUDIT_SEARCH_FIXTURE
mkdir -p "$root"/{home,data,config,cache,runtime}
chmod 700 "$root/runtime"
export HOME="$root/home" XDG_DATA_HOME="$root/data" XDG_DATA_DIRS="$root/system-data:/usr/share" \
  XDG_CONFIG_HOME="$root/config" XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" \
  NO_AT_BRIDGE=0 GDK_BACKEND=x11 GSETTINGS_BACKEND=memory

"$here/with_xvfb.sh" dbus-run-session -- bash "$here/../assistant/keyring_session.sh" \
  /usr/bin/python3 "$here/$script" --quorvel "$quorvel" --root "$root" "$@" &
runner_pid=$!
status=0
wait "$runner_pid" || status=$?
runner_pid=
exit "$status"
