#!/usr/bin/env bash
# Runs a test program in a session bus that nothing provides secrets on: no keyring daemon runs and
# none can be started by activation.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/process_cleanup.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-nokeyring-XXXXXX")
remove_on_exit "$work"
cat >"$work/session.conf" <<'CONF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
run_in_background env HOME="$work" XDG_DATA_HOME="$work/data" \
  dbus-run-session --config-file="$work/session.conf" -- "$@"
