#!/usr/bin/env bash
# Runs a command against a private PulseAudio server, stopped by process id when the command ends: a
# null sink whose monitor, remapped to a mono source, is the default microphone. The command plays
# recordings to $QUORVEL_TEST_SINK and reaches the server through $PULSE_SERVER.
# Usage: with_pulseaudio.sh COMMAND [ARGS...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/process_cleanup.sh"

runtime=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-pulse-XXXXXX")
chmod 700 "$runtime"
remove_on_exit "$runtime"

export PULSE_RUNTIME_PATH=$runtime/pulse
mkdir -p "$PULSE_RUNTIME_PATH"
socket=$runtime/native
root_flags=()
[ "$(id -u)" -eq 0 ] && root_flags=(--system=no)

pulseaudio --daemonize=no -n --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes "${root_flags[@]}" \
  --log-target=file:"$runtime/pulseaudio.log" \
  -L "module-native-protocol-unix auth-anonymous=1 socket=$socket" \
  -L "module-null-sink sink_name=quorvel_test_sink" \
  -L "module-remap-source master=quorvel_test_sink.monitor source_name=quorvel_test_microphone channels=1" &
server_pid=$!
stop_on_exit "$server_pid"

export PULSE_SERVER=unix:$socket
for _ in $(seq 1 200); do
  pactl info >/dev/null 2>&1 && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$runtime/pulseaudio.log" >&2; exit 1; }
  sleep 0.05
done
pactl set-default-source quorvel_test_microphone
export QUORVEL_TEST_SINK=quorvel_test_sink

run_in_background "$@"
