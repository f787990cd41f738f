#!/bin/bash
# The first start end to end on a private X server and session bus, under a throw-away home where the
# setup guide has never run.
# Usage: run_setup_e2e.sh QUORVEL ARTIFACTS_FOLDER
set -euo pipefail

quorvel=$1
artifacts=$2
source "$(dirname "${BASH_SOURCE[0]}")/fresh_desktop.sh" setup-e2e

run_on_private_desktop /usr/bin/python3 "$here/setup_e2e.py" --quorvel "$quorvel" --root "$root" \
  --artifacts "$artifacts"
