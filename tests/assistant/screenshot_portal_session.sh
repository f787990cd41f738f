#!/usr/bin/env bash
# Inside a fresh session bus: starts the test screenshot portal, runs the program, stops the portal.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/process_cleanup.sh"

/usr/bin/python3 "$here/screenshot_portal.py" --answers "$QUORVEL_TEST_PORTAL_ANSWERS" \
  --log "$QUORVEL_TEST_PORTAL_LOG" &
portal_pid=$!
stop_on_exit "$portal_pid"

portal_running() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.freedesktop.portal.Desktop 2>/dev/null | grep -q true
}
for _ in $(seq 200); do
  portal_running && break
  kill -0 "$portal_pid" 2>/dev/null || { echo "screenshot_portal.py exited" >&2; exit 1; }
  sleep 0.05
done
portal_running || { echo "the test portal did not own its name" >&2; exit 1; }

run_in_background "$@"
