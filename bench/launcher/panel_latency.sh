#!/bin/bash
# Benchmark, not a test: the launcher's latency under Xvfb, over 200 presses each (median, 95th percentile):
# Shift+Space until the panel is shown, focused and drawn, and a later character of a query until the new
# rows are drawn, with the file search walking a tree of 20,000 files after each key. Runs with 1,000 and
# 10,000 generated desktop entries, each on a quiet machine and with every core kept busy by spinning
# processes this script starts and stops; the load average is printed while each run measures.
# Usage: bench/launcher/panel_latency.sh [path/to/quorvel] [presses] [entry counts...]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
quorvel=${1:-$here/../../build/Quorvel/bin/quorvel}
presses=${2:-200}
counts=("${@:3}")
[[ ${#counts[@]} -gt 0 ]] || counts=(1000 10000)
root=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-latency-XXXXXX")
source "$here/../../tests/e2e/process_cleanup.sh"
remove_on_exit "$root"

load_pids=()
stop_load() {
  local pid
  for pid in "${load_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${load_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
    forget_on_exit "$pid"
  done
  load_pids=()
}

c++ -std=c++20 -O2 -o "$root/panel_latency" "$here/panel_latency.cpp" -lX11 -lXtst -lXdamage

unset XDG_CURRENT_DESKTOP WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS HALVANE_AUDIT_ROOT

# A fresh home with `count` desktop entries named "Alpha Tool <n>", and a tree of files for the file search
# whose names the probe's queries also match.
prepare() {
  local case_root=$1 count=$2 i
  mkdir -p "$case_root"/{home,data/applications,config/gtk-3.0,cache,runtime,fixture}
  chmod 700 "$case_root/runtime"
  # A blinking caret would draw between presses.
  printf '[Settings]\ngtk-cursor-blink=false\n' >"$case_root/config/gtk-3.0/settings.ini"
  for ((i = 1; i <= count; i++)); do
    printf '[Desktop Entry]\nType=Application\nName=Alpha Tool %s\nExec=true\n' "$i" \
      >"$case_root/data/applications/alpha-tool-$i.desktop"
  done
  local folder
  for ((i = 0; i < 200; i++)); do
    folder="$case_root/fixture/project-$i/notes"
    mkdir -p "$folder"
    seq -f "$folder/tool $i-%g.txt" 1 100 | tr '\n' '\0' | xargs -0 touch
  done
  # The guide is finished: the program starts in the launcher.
  mkdir -p "$case_root/config/app.quorvel.Quorvel"
  printf '{"native.setupCompleted.v1": true}\n' >"$case_root/config/app.quorvel.Quorvel/app.quorvel.Quorvel.json"
}

# Runs in the background, so its environment stays its own.
measure() {
  local case_root=$1
  export HOME="$case_root/home" XDG_DATA_HOME="$case_root/data" XDG_DATA_DIRS="$case_root/system-data:/usr/share" \
    XDG_CONFIG_HOME="$case_root/config" XDG_CACHE_HOME="$case_root/cache" XDG_RUNTIME_DIR="$case_root/runtime" \
    GSETTINGS_BACKEND=memory HALVANE_AUDIT_SEARCH_FIXTURE="$case_root/fixture"
  exec "$here/../../tests/e2e/with_xvfb.sh" dbus-run-session -- bash -c '
    "$1" >"$2/quorvel.log" 2>&1 &
    app=$!
    "$3/panel_latency" "$4"
    status=$?
    kill "$app"; wait "$app" 2>/dev/null
    exit $status' bench "$quorvel" "$case_root" "$root" "$presses"
}

cores=$(nproc)
status=0
for count in "${counts[@]}"; do
  for load in quiet busy; do
    case_root="$root/$count-$load"
    prepare "$case_root" "$count"
    if [[ $load == busy ]]; then
      for ((i = 0; i < cores; i++)); do
        bash -c 'while :; do :; done' &
        load_pids+=($!)
        stop_on_exit "$!"
      done
    fi
    echo "== $count desktop entries, $load ($cores cores)"
    run_in_background measure "$case_root" || status=$?
    stop_load
  done
done
exit "$status"
