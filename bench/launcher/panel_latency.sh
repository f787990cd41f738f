#!/bin/bash
# Benchmark, not a test: the launcher's latency under Xvfb, over 50 presses each (median, 95th percentile):
# Shift+Space until the panel is shown, focused and drawn, and a keystroke until the new rows are drawn.
# Usage: bench/launcher/panel_latency.sh [path/to/quorvel] [presses]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
quorvel=${1:-$here/../../build/Quorvel/bin/quorvel}
presses=${2:-50}
root=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-latency-XXXXXX")
source "$here/../../tests/e2e/process_cleanup.sh"

c++ -std=c++20 -O2 -o "$root/panel_latency" "$here/panel_latency.cpp" -lX11 -lXtst -lXdamage

unset XDG_CURRENT_DESKTOP WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS HALVANE_AUDIT_ROOT
mkdir -p "$root"/{home,data/applications,config/gtk-3.0,cache,runtime,fixture}
chmod 700 "$root/runtime"
# A blinking caret would draw between presses.
printf '[Settings]\ngtk-cursor-blink=false\n' >"$root/config/gtk-3.0/settings.ini"
for i in $(seq 1 40); do
  printf '[Desktop Entry]\nType=Application\nName=Alpha Tool %s\nExec=true\n' "$i" \
    >"$root/data/applications/alpha-tool-$i.desktop"
done
export HOME="$root/home" XDG_DATA_HOME="$root/data" XDG_DATA_DIRS="$root/system-data:/usr/share" \
  XDG_CONFIG_HOME="$root/config" XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" \
  GSETTINGS_BACKEND=memory HALVANE_AUDIT_SEARCH_FIXTURE="$root/fixture"
# The guide is finished: the program starts in the launcher.
mkdir -p "$XDG_CONFIG_HOME/app.quorvel.Quorvel"
printf '{"native.setupCompleted.v1": true}\n' >"$XDG_CONFIG_HOME/app.quorvel.Quorvel/app.quorvel.Quorvel.json"

"$here/../../tests/e2e/with_xvfb.sh" dbus-run-session -- bash -c '
  "$1" >"$2/quorvel.log" 2>&1 &
  app=$!
  "$2/panel_latency" "$3"
  status=$?
  kill "$app"; wait "$app" 2>/dev/null
  exit $status' bench "$quorvel" "$root" "$presses" &
runner_pid=$!
status=0
wait "$runner_pid" || status=$?
runner_pid=
exit "$status"
