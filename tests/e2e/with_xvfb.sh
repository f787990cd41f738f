#!/bin/bash
# Runs a command on a private X server of its own, stopped by process id when the command ends.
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
run_in_background "$@"
