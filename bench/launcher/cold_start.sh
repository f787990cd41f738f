#!/bin/bash
# Benchmark, not a test: cold start under Xvfb, from exec until the panel is drawn, median of 10 runs,
# beside `rofi -show drun` started the same way in the same run when rofi is installed (scripts/bench.sh
# installs it), which draws its whole list at once; for Quorvel also until a typed query has filled its
# rows with applications (the first run without the application cache, the later ones with it). Both see the same throw-away home holding generated desktop entries, 1,000 and then
# 10,000 of them (COLD_START_ENTRIES changes the counts), beside the machine's own.
# Usage: bench/launcher/cold_start.sh [path/to/quorvel] [runs]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Links are kept: the program finds its resources through the link it was started by.
quorvel=$(realpath -s "${1:-$here/../../build/Quorvel/bin/quorvel}")
runs=${2:-10}
root=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-cold-start-XXXXXX")
source "$here/../../tests/e2e/process_cleanup.sh"
remove_on_exit "$root"

c++ -std=c++20 -O2 -o "$root/cold_start" "$here/cold_start.cpp" -lX11 -lXdamage -lXtst

unset XDG_CURRENT_DESKTOP WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS HALVANE_AUDIT_ROOT HALVANE_AUDIT_SEARCH_FIXTURE
mkdir -p "$root"/{home,data,config/gtk-3.0,cache,runtime}
chmod 700 "$root/runtime"
printf '[Settings]\ngtk-cursor-blink=false\n' >"$root/config/gtk-3.0/settings.ini"
export HOME="$root/home" XDG_DATA_HOME="$root/data" XDG_CONFIG_HOME="$root/config" XDG_CACHE_HOME="$root/cache" \
  XDG_RUNTIME_DIR="$root/runtime" GSETTINGS_BACKEND=memory
# The guide is finished: the program starts in the launcher.
mkdir -p "$XDG_CONFIG_HOME/app.quorvel.Quorvel"
printf '{"native.setupCompleted.v1": true}\n' >"$XDG_CONFIG_HOME/app.quorvel.Quorvel/app.quorvel.Quorvel.json"

# Entries as a desktop would hold them: a name of a few words, a command, an icon name, categories.
generate_entries() {
  local folder=$XDG_DATA_HOME/applications words=(Note Photo Mail Term Code Map Clock Chart Music Video Draw Scan)
  rm -rf "$folder"
  mkdir -p "$folder"
  local i
  for ((i = 0; i < $1; i++)); do
    printf '[Desktop Entry]\nType=Application\nName=%s %s %d\nComment=Generated entry %d\nExec=true %%U\nIcon=application-x-executable\nCategories=Utility;\n' \
      "${words[i % 12]}" "${words[(i / 12) % 12]}" "$i" "$i" >"$folder/generated-$i.desktop"
  done
}

# Quorvel shows its rows only for a query: "note" fills them once the applications are in.
launchers=(quorvel quorvel note "$quorvel")
if command -v rofi >/dev/null; then
  launchers+=(-- "rofi -show drun" rofi - rofi -show drun)
else
  echo "rofi is not installed: measuring Quorvel alone"
fi
status=0
for entries in ${COLD_START_ENTRIES:-1000 10000}; do
  generate_entries "$entries"
  echo "$entries generated desktop entries; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
  run_in_background "$here/../../tests/e2e/with_xvfb.sh" dbus-run-session -- "$root/cold_start" "$runs" \
    "${launchers[@]}" || status=$?
  echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
  [ "$status" -eq 0 ] || break
done
exit "$status"
