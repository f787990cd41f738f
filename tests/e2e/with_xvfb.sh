#!/bin/bash
# Runs a command on a private X server of its own under a real window manager (metacity, which decides
# focus as on a desktop), both stopped by process id when the command ends.
# Usage: with_xvfb.sh COMMAND [ARGS...]
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/process_cleanup.sh"
log=$(mktemp "${TMPDIR:-/tmp}/quorvel-xvfb-XXXXXX")
remove_on_exit "$log"

unset WAYLAND_DISPLAY
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x800x24 -nolisten tcp -noreset >"$log" 2>&1 &
stop_on_exit $!
read -r -t 20 -u "$display_fd" display
exec {display_fd}<&-
export DISPLAY=":$display" GDK_BACKEND=x11
# Its own settings in memory and no session bus or accessibility bridge of the command's.
env -u DBUS_SESSION_BUS_ADDRESS GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 metacity --replace --sm-disable >>"$log" 2>&1 &
stop_on_exit $!
# Managing once it has claimed the screen (its check window on the root), at most 20 s.
for ((tries = 0; tries < 400; tries++)); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || { cat "$log" >&2; exit 1; }
run_in_background "$@"
