#!/usr/bin/env bash
# Runs a test program under throw-away home folders against a private PulseAudio server
# (with_pulseaudio.sh), with the recogniser's models where the dictation runtime is told to look.
# Usage: run_with_pulseaudio.sh MODELS_MANIFEST PROGRAM [ARGUMENTS...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../e2e/process_cleanup.sh"
manifest=$1
shift

runtime=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-voice-XXXXXX")
chmod 700 "$runtime"
remove_on_exit "$runtime"

export HOME=$runtime XDG_RUNTIME_DIR=$runtime XDG_CONFIG_HOME=$runtime/config XDG_DATA_HOME=$runtime/data
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"

export HALVANE_LOCAL_VOICE_MODELS=$runtime/models
while read -r source name; do
  mkdir -p "$(dirname "$HALVANE_LOCAL_VOICE_MODELS/$name")"
  ln -s "$source" "$HALVANE_LOCAL_VOICE_MODELS/$name"
done < "$manifest"

run_in_background "$here/with_pulseaudio.sh" "$@"
