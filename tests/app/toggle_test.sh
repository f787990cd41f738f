#!/usr/bin/env bash
# `quorvel --toggle` against a running instance on a private display and bus: the call prints nothing,
# ends with status 0 and hides, then shows, the instance's launcher.
# Usage: toggle_test.sh QUORVEL (run by the test command inside with_xvfb.sh and dbus-run-session)
set -euo pipefail
quorvel=$1
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/process_cleanup.sh"
work=$(mktemp -d)
remove_on_exit "$work"
mkdir -p "$work"/{home,data,config,cache,runtime}
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$work/none:/usr/share" XDG_CONFIG_HOME="$work/config" \
  XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime" GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
unset HALVANE_AUDIT_ROOT HALVANE_AUDIT_SEARCH_FIXTURE

fail() { echo "FAIL: $*"; echo "--- the instance's output:"; cat "$work/app.log"; exit 1; }
# Polls the condition (a command) for at most 20 s.
wait_for() {
  local deadline=$((SECONDS + 20))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}
panel_shown() { xdotool search --onlyvisible --name '^Quorvel$' >/dev/null 2>&1; }
panel_hidden() { ! panel_shown; }

"$quorvel" --ui-audit >"$work/app.log" 2>&1 &
app_pid=$!
stop_on_exit "$app_pid"
wait_for panel_shown || fail "the launcher did not show at start-up"

for expected in hidden shown; do
  status=0
  output=$(timeout 20 "$quorvel" --toggle 2>&1) || status=$?
  [ "$status" = 0 ] || fail "--toggle ended with status $status: $output"
  [ -z "$output" ] || fail "--toggle printed: $output"
  wait_for "panel_$expected" || fail "the launcher was not $expected after --toggle"
done
kill -0 "$app_pid" || fail "the instance ended"
echo "toggle: ok"
