#!/usr/bin/env bash
# Builds Quorvel when needed and runs it on the user's display; on a machine without one, on a private X
# server (Xvfb), and without a session bus on a private bus. Both are stopped when the program ends.
# Arguments go to the program.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
app="$top/build/Quorvel/bin/quorvel"
log="$top/build/run-build.log"

mkdir -p "$top/build"
echo "Quorvel: checking packages and building (log: $log)"
if ! "$top/scripts/build.sh" >"$log" 2>&1; then
  tail -n 30 "$log"
  echo "Quorvel: the build failed; the whole log is in $log" >&2
  exit 1
fi

started=()
stop() {
  local pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop EXIT
trap 'exit 130' INT TERM

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec {display_fd}<> <(:)
  Xvfb -displayfd "$display_fd" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  started+=($!)
  read -r -t 20 -u "$display_fd" display
  exec {display_fd}<&-
  # No accessibility bus and no desktop on the private server: nothing to bridge to.
  export DISPLAY=":$display" GDK_BACKEND=x11 NO_AT_BRIDGE=1
  private_display=1
fi
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ ! -S "${XDG_RUNTIME_DIR:-/nonexistent}/bus" ]; then
  exec {bus_fd}<> <(:)
  dbus-daemon --session --nofork --nopidfile --print-address="$bus_fd" >/dev/null 2>&1 &
  started+=($!)
  read -r -t 20 -u "$bus_fd" address
  exec {bus_fd}<&-
  export DBUS_SESSION_BUS_ADDRESS=$address
fi
# The dictation models linked in the build tree.
export XDG_DATA_DIRS="$top/build/Quorvel/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"

if [ -n "${private_display:-}" ]; then
  cat <<MESSAGE
Quorvel: no display found, running on a private X server, $DISPLAY. From another terminal:
  export DISPLAY=$DISPLAY DBUS_SESSION_BUS_ADDRESS='$DBUS_SESSION_BUS_ADDRESS'
  then \`$app --toggle\` shows or hides the launcher, \`import -window root shot.png\` takes a picture.
MESSAGE
fi
echo "Quorvel: running; Ctrl+C ends it."
status=0
"$app" "$@" || status=$?
exit "$status"
