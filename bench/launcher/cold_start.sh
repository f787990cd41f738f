#!/bin/bash
# Benchmark, not a test: cold start under Xvfb, from exec until the panel is drawn, median of 10 runs,
# beside `rofi -show drun` started the same way in the same run when rofi is installed (scripts/bench.sh
# installs it). Both see the same throw-away home and the machine's desktop entries.
# Usage: bench/launcher/cold_start.sh [path/to/quorvel] [runs]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Links are kept: the program finds its resources through the link it was started by.
quorvel=$(realpath -s "${1:-$here/../../build/Quorvel/bin/quorvel}")
runs=${2:-10}
root=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-cold-start-XXXXXX")
source "$here/../../tests/e2e/process_cleanup.sh"

c++ -std=c++20 -O2 -o "$root/cold_start" "$here/cold_start.cpp" -lX11 -lXdamage

unset XDG_CURRENT_DESKTOP WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS HALVANE_AUDIT_ROOT HALVANE_AUDIT_SEARCH_FIXTURE
mkdir -p "$root"/{home,data,config/gtk-3.0,cache,runtime}
chmod 700 "$root/runtime"
printf '[Settings]\ngtk-cursor-blink=false\n' >"$root/config/gtk-3.0/settings.ini"
export HOME="$root/home" XDG_DATA_HOME="$root/data" XDG_CONFIG_HOME="$root/config" XDG_CACHE_HOME="$root/cache" \
  XDG_RUNTIME_DIR="$root/runtime" GSETTINGS_BACKEND=memory
# The guide is finished: the program starts in the launcher.
mkdir -p "$XDG_CONFIG_HOME/app.quorvel.Quorvel"
printf '{"native.setupCompleted.v1": true}\n' >"$XDG_CONFIG_HOME/app.quorvel.Quorvel/app.quorvel.Quorvel.json"

launchers=(quorvel quorvel "$quorvel")
if command -v rofi >/dev/null; then
  launchers+=(-- "rofi -show drun" rofi rofi -show drun)
else
  echo "rofi is not installed: measuring Quorvel alone"
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
"$here/../../tests/e2e/with_xvfb.sh" dbus-run-session -- "$root/cold_start" "$runs" "${launchers[@]}" &
runner_pid=$!
status=0
wait "$runner_pid" || status=$?
runner_pid=
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
exit "$status"
