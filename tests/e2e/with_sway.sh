#!/bin/bash
# Runs a command in a headless sway session of its own (pixman renderer, no input devices, no Xwayland),
# stopped by process id when the command ends. The command sees WAYLAND_DISPLAY, SWAYSOCK and a Wayland
# GDK backend, and no X display. sway refuses to run as root: see run_as_test_user in fresh_desktop.sh.
# Needs the caller's own XDG_RUNTIME_DIR (0700).
# Usage: with_sway.sh COMMAND [ARGS...]
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/process_cleanup.sh"
state=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-sway-XXXXXX")
remove_on_exit "$state"
cat >"$state/config" <<'CONFIG'
xwayland disable
output HEADLESS-1 resolution 1280x800
CONFIG

unset DISPLAY WAYLAND_DISPLAY SWAYSOCK
before=$(ls "$XDG_RUNTIME_DIR")
WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway -c "$state/config" >"$state/log" 2>&1 &
sway_pid=$!
stop_on_exit "$sway_pid"

# Ready once both its display socket and its IPC socket are there.
deadline=$((SECONDS + 20))
until [[ -S $XDG_RUNTIME_DIR/sway-ipc.$UID.$sway_pid.sock ]] &&
  display=$(comm -13 <(echo "$before") <(ls "$XDG_RUNTIME_DIR") | grep -m1 -E '^wayland-[0-9]+$'); do
  if ! process_running "$sway_pid" || ((SECONDS > deadline)); then
    echo "sway did not start:" >&2
    cat "$state/log" >&2
    exit 1
  fi
  sleep 0.05
done
export WAYLAND_DISPLAY=$display SWAYSOCK=$XDG_RUNTIME_DIR/sway-ipc.$UID.$sway_pid.sock GDK_BACKEND=wayland \
  XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway
# Without input devices the seat has no keyboard, so no window ever gets the keyboard focus: a virtual
# keyboard held for the whole session stands in for the real one (wtype's own come and go with each call).
wtype -s 86400000 &
stop_on_exit $!
run_in_background "$@"
