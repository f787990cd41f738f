#!/usr/bin/env bash
# Runs the index backend's tests against a real Tracker file miner that indexes a private fixture folder.
# Usage: with_tracker.sh TEST-PROGRAM [ARGS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../e2e/process_cleanup.sh"

if [ -z "${QUORVEL_TRACKER_SESSION:-}" ]; then
  # The miner never indexes under /tmp, so the private home lives in /var/tmp.
  work=$(mktemp -d /var/tmp/quorvel-filename-search-XXXXXX)
  remove_on_exit "$work"
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
    XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/runtime" GSETTINGS_BACKEND=keyfile \
    QUORVEL_TRACKER_SESSION=1 FILENAME_SEARCH_FIXTURE="$work/home/indexed"
  mkdir -p "$HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  run_in_background dbus-run-session --config-file="$here/session-bus.conf" -- "$0" "$@"
  exit
fi

fixture=$FILENAME_SEARCH_FIXTURE
mkdir -p "$fixture/reports/2024" "$fixture/elsewhere"
touch "$fixture/reports/Report-ANNUAL.pdf" "$fixture/reports/2024/annual summary.txt" "$fixture/Café menu.txt" \
  "$fixture/reports/deleted annual report.txt" "$fixture/elsewhere/annual report copy.txt"

settings=org.freedesktop.Tracker3.Miner.Files
gsettings set $settings index-recursive-directories "['$fixture']"
gsettings set $settings index-single-directories "[]"
gsettings set $settings index-applications false
gsettings set $settings initial-sleep 0
# No monitors: a file removed after indexing stays in the index, as a stale index entry would.
gsettings set $settings enable-monitors false

/usr/libexec/tracker-miner-fs-3 >"$XDG_CACHE_HOME/miner.log" 2>&1 &
miner=$!
stop_on_exit "$miner"

# Indexed when every entry of the fixture (its folder included) is in the index; bounded wait.
expected=$(find "$fixture" | wc -l)
count_query="SELECT (COUNT(?f) AS ?n) WHERE { ?f a nfo:FileDataObject ; nie:url ?u . FILTER (STRSTARTS(?u, 'file://$fixture')) }"
indexed=0
for _ in $(seq 1 300); do
  indexed=$(tracker3 sparql --dbus-service $settings -q "$count_query" 2>/dev/null | grep -Eo '^ *[0-9]+' | tr -d ' ' || true)
  [ "${indexed:-0}" -ge "$expected" ] && break
  kill -0 "$miner" 2>/dev/null || break
  sleep 0.2
done
if [ "${indexed:-0}" -lt "$expected" ]; then
  echo "the miner indexed ${indexed:-0} of $expected fixture entries in time" >&2
  cat "$XDG_CACHE_HOME/miner.log" >&2
  exit 1
fi

"$@"
