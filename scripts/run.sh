#!/usr/bin/env bash
# Sets everything up, builds and starts Quorvel on the user's display. Arguments go to the program.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh"
app="$top/build/Quorvel/bin/quorvel"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec 3< <(Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp 2>/dev/null)
  read -r display <&3
  export DISPLAY=":$display"
  echo "No display found: started a private X server (Xvfb) on $DISPLAY for Quorvel."
fi
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  echo "No session bus found: starting a private one for Quorvel."
  exec dbus-run-session -- "$app" "$@"
fi
exec "$app" "$@"
