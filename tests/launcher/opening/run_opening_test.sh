#!/bin/bash
# Runs the desktop-opening test in a desktop of its own: desktop entries, MIME defaults and a session bus
# that know only the recorder program, so no installed browser or file manager can ever start.
# Usage: run_opening_test.sh [--no-folder-handler] TEST_BINARY [GTEST_ARGS...]
# --no-folder-handler: a desktop where no program opens folders.
set -euo pipefail

folder_handler=1
if [[ $1 == --no-folder-handler ]]; then
  folder_handler=
  shift
fi
test_binary=$1
shift
fixtures=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-opening-XXXXXX")
source "$fixtures/../../e2e/process_cleanup.sh"
remove_on_exit "$root"

unset XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION GIO_USE_PORTALS BROWSER DISPLAY WAYLAND_DISPLAY \
  DBUS_SESSION_BUS_ADDRESS
export PATH="$root/bin:$PATH" HOME="$root/home" \
  XDG_DATA_HOME="$root/data" XDG_DATA_DIRS="$root/system-data" \
  XDG_CONFIG_HOME="$root/config" XDG_CONFIG_DIRS="$root/system-config" \
  XDG_CACHE_HOME="$root/cache" QUORVEL_OPENING_RECORD="$root/record"

mkdir -p "$root"/{bin,data/applications,data/mime/packages,system-data,config,system-config,cache,home}
install -m 755 "$fixtures/quorvel-opening-recorder" "$root/bin/"
cp "$fixtures"/quorvel-fixture-*.desktop "$root/data/applications/"
cp "$fixtures/mimeapps.list" "$root/config/"
cp "$fixtures/quorvel-fixture-mime.xml" "$root/data/mime/packages/"
if [[ -z $folder_handler ]]; then
  sed -i -e 's|inode/directory;||' "$root/data/applications/quorvel-fixture-handler.desktop"
  sed -i -e '/^inode\/directory=/d' "$root/config/mimeapps.list"
  export QUORVEL_OPENING_NO_FOLDER_HANDLER=1
fi
update-mime-database "$root/data/mime"

run_in_background dbus-run-session --config-file="$fixtures/session-bus.conf" -- "$test_binary" "$@"
