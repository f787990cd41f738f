#!/bin/bash
# Runs a command on a private X server of its own, stopped by process id when the command ends.
# Usage: with_xvfb.sh COMMAND [ARGS...]
set -euo pipefail

log=$(mktemp "${TMPDIR:-/tmp}/quorvel-xvfb-XXXXXX")
xvfb_pid=
stop() {
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -f "$log"
}
trap stop EXIT
trap 'exit 130' INT TERM

unset WAYLAND_DISPLAY
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x800x24 -nolisten tcp -noreset >"$log" 2>&1 &
xvfb_pid=$!
read -r -t 20 -u "$display_fd" display
exec {display_fd}<&-
export DISPLAY=":$display" GDK_BACKEND=x11
status=0
"$@" || status=$?
exit "$status"
