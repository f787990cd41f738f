#!/usr/bin/env bash
# Links the local recogniser's model files into the folder where dictation looks for them:
# $HALVANE_LOCAL_VOICE_MODELS when set, else $XDG_DATA_HOME/Halvane/local-voice.
# Usage: voice.sh BUILD_FOLDER (the build writes the list of files to BUILD_FOLDER/voice/).
set -euo pipefail
build=${1:?build folder}
manifest=$build/voice/dictation-models.txt
[ -f "$manifest" ] || { echo "voice: $manifest is missing; build first" >&2; exit 1; }
data_home=${XDG_DATA_HOME:-$HOME/.local/share}
models=${HALVANE_LOCAL_VOICE_MODELS:-$data_home/Halvane/local-voice}
while read -r source name; do
  [ -n "$source" ] || continue
  mkdir -p "$(dirname "$models/$name")"
  ln -sfn "$source" "$models/$name"
done < "$manifest"
echo "voice: dictation models linked in $models"
