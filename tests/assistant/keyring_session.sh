#!/usr/bin/env bash
# Inside a fresh session bus: starts gnome-keyring's Secret Service, runs the program, stops the daemon.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/process_cleanup.sh"

# --unlock reads the password from standard input and creates the "login" collection, which becomes
# the default collection that new items are stored in.
head -c 24 /dev/urandom | base64 | tr -d '\n' |
  gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null &
keyring_pid=$!
stop_on_exit "$keyring_pid"

# Asking the service itself before our daemon owns its name would start another one by activation.
service_running() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets 2>/dev/null | grep -q true
}
default_collection() {
  gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets \
    --method org.freedesktop.Secret.Service.ReadAlias default 2>/dev/null
}
for _ in $(seq 200); do
  service_running && default_collection | grep -q /collection/login && break
  kill -0 "$keyring_pid" 2>/dev/null || { echo "gnome-keyring-daemon exited" >&2; exit 1; }
  sleep 0.05
done
service_running && default_collection | grep -q /collection/login ||
  { echo "no default Secret Service collection" >&2; exit 1; }

run_in_background "$@"
