#!/usr/bin/env bash
# Runs a test program in its own session bus beside screenshot_portal.py. The program finds the
# portal's answers file and log in QUORVEL_TEST_PORTAL_ANSWERS and QUORVEL_TEST_PORTAL_LOG.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-portal-XXXXXX")
source "$here/../e2e/process_cleanup.sh"
remove_on_exit "$work"
touch "$work/answers" "$work/log"

run_in_background env QUORVEL_TEST_PORTAL_ANSWERS="$work/answers" QUORVEL_TEST_PORTAL_LOG="$work/log" \
  dbus-run-session -- bash "$here/screenshot_portal_session.sh" "$@"
