#!/bin/bash
# The first start end to end on a private X server and session bus, under a throw-away home where the
# setup guide has never run.
# Usage: run_setup_e2e.sh QUORVEL SHORTCUT_HOLDER ARTIFACTS_FOLDER
set -euo pipefail

quorvel=$1
holder=$2
artifacts=$3
source "$(dirname "${BASH_SOURCE[0]}")/fresh_desktop.sh" setup-e2e

run_on_private_desktop /usr/bin/python3 "$here/setup_e2e.py" --quorvel "$quorvel" --holder "$holder" --root "$root" \
  --artifacts "$artifacts"
