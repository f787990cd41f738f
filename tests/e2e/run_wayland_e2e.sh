#!/bin/bash
# Runs Quorvel end to end in a Wayland session: headless sway, a private session bus and Secret Service,
# the real program under throw-away home and data folders, driven with wtype and read through the
# accessibility bus. The screenshots land in ARTIFACTS_FOLDER, also when a case fails.
# Usage: run_wayland_e2e.sh QUORVEL ARTIFACTS_FOLDER [script options]
set -euo pipefail

quorvel=$1
artifacts=$2
shift 2
source "$(dirname "${BASH_SOURCE[0]}")/fresh_desktop.sh" wayland-e2e
mark_setup_finished
mkdir -p "$root/artifacts"
copy_for_test_user

status=0
run_on_private_wayland_desktop bash "$here/../assistant/keyring_session.sh" /usr/bin/python3 "$here/wayland_e2e.py" \
  --quorvel "$quorvel" --root "$root" --artifacts "$root/artifacts" "$@" || status=$?
mkdir -p "$artifacts"
cp -r "$root/artifacts/." "$artifacts/"
exit "$status"
