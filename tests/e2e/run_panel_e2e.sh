#!/bin/bash
# Runs the launcher end to end: a private X server and session bus, the real program under throw-away
# home and data folders, driven with xdotool and read through the accessibility bus.
# Usage: run_panel_e2e.sh QUORVEL SHORTCUT_HOLDER ARTIFACTS_FOLDER [panel_e2e.py options]
set -euo pipefail

quorvel=$1
holder=$2
artifacts=$3
shift 3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-e2e-XXXXXX")
xvfb_pid=
session_pid=

stop() {
  if [[ -n $session_pid ]]; then
    # The session's bus daemon and the test, then the session runner itself.
    local children
    children=$(ps -o pid= --ppid "$session_pid" || true)
    kill $children "$session_pid" 2>/dev/null || true
    wait "$session_pid" 2>/dev/null || true
  fi
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$root"
}
trap stop EXIT
trap 'exit 130' INT TERM

unset XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS \
  HALVANE_AUDIT_ROOT HALVANE_AUDIT_SEARCH_FIXTURE
mkdir -p "$root"/{home,data/applications,config,cache,runtime}
chmod 700 "$root/runtime"
export HOME="$root/home" XDG_DATA_HOME="$root/data" XDG_DATA_DIRS="$root/system-data:/usr/share" \
  XDG_CONFIG_HOME="$root/config" XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" \
  NO_AT_BRIDGE=0 GDK_BACKEND=x11 GSETTINGS_BACKEND=memory

# The X server tells its display number through a pipe once it accepts connections.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x800x24 -nolisten tcp -noreset >"$root/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 -u "$display_fd" display
exec {display_fd}<&-
export DISPLAY=":$display"

dbus-run-session -- /usr/bin/python3 "$here/panel_e2e.py" --quorvel "$quorvel" --holder "$holder" \
  --root "$root" --artifacts "$artifacts" "$@" &
session_pid=$!
status=0
wait "$session_pid" || status=$?
session_pid=
exit "$status"
