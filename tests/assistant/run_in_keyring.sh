#!/usr/bin/env bash
# Runs a test program in its own session bus with its own gnome-keyring Secret Service, whose
# "login" collection is created and unlocked with a password made for this run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-keyring-XXXXXX")
source "$here/../e2e/process_cleanup.sh"
remove_on_exit "$work"
mkdir -p "$work/home" "$work/data" "$work/config" "$work/cache" "$work/run"
chmod 700 "$work/run"

run_in_background env HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
  XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/run" \
  dbus-run-session -- bash "$here/keyring_session.sh" "$@"
