#!/usr/bin/env bash
# The real program's command line: help, version and mistakes end at once without a display or a bus,
# and a start without a display says what is missing in one line.
set -euo pipefail
quorvel=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS HALVANE_AUDIT_ROOT HALVANE_AUDIT_SEARCH_FIXTURE

fail() { echo "FAIL: $*"; exit 1; }
# Runs the program with a time limit; sets $status, $out and $err.
run() {
  status=0
  timeout 20 "$quorvel" "$@" >"$work/out" 2>"$work/err" || status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

run --help
[ "$status" = 0 ] && [ -z "$err" ] || fail "--help: status $status, stderr: $err"
for item in --toggle --query --selected-text --ask --action --autostart --settings --narrow --ui-audit --version --help \
  HALVANE_AUDIT_ROOT HALVANE_AUDIT_SEARCH_FIXTURE HALVANE_LOCAL_VOICE_MODELS XDG_DATA_DIRS DISPLAY; do
  [ "$(grep -c -- "$item" <<<"$out")" -ge 1 ] || fail "--help does not name $item"
done
# One line per switch: every switch line starts with its name.
[ "$(grep -cE '^  (-h, )?--' <<<"$out")" = 11 ] || fail "--help switch lines: $out"

run --version
[ "$status" = 0 ] && [[ $out =~ ^Quorvel\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version: status $status, $out"

for mistake in --bogus -x stray "--query"; do
  run --ui-audit "$mistake"
  [ "$status" = 2 ] || fail "$mistake: status $status"
  [ -z "$out" ] || fail "$mistake printed on standard output: $out"
  [[ $(head -n 1 <<<"$err") == "quorvel: "* ]] || fail "$mistake: first line $(head -n 1 <<<"$err")"
  grep -q '^Usage: quorvel' <<<"$err" || fail "$mistake: no usage"
done
run --bogus
[ "$(head -n 1 <<<"$err")" = "quorvel: unknown option --bogus" ] || fail "--bogus: $err"

# No display: one line, naming the graphical session and the switch that needs none.
for arguments in "" "--settings" "--toggle"; do
  run $arguments
  [ "$status" = 1 ] || fail "no display ($arguments): status $status"
  [ "$(wc -l <"$work/err")" = 1 ] || fail "no display ($arguments) printed: $err"
  [[ $err == *"graphical session"* && $err == *"--query"* ]] || fail "no display ($arguments): $err"
done
echo "command line: ok"
