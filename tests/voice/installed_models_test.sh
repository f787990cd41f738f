#!/usr/bin/env bash
# Every model file of the dictation table is reachable where dictation looks for it: under
# share/Halvane/local-voice of an installation prefix (on every user's XDG_DATA_DIRS) and of the bundle.
# Usage: installed_models_test.sh BUILD_FOLDER
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fail() { echo "FAIL: $*"; exit 1; }
cmake --install "$build" --component dictation_models --prefix "$prefix" >/dev/null
for folder in "$prefix/share/Halvane/local-voice" "$build/Quorvel/share/Halvane/local-voice"; do
  while read -r source name; do
    [ -n "$source" ] || continue
    [ -r "$folder/$name" ] || fail "$folder/$name is missing"
    [ "$(stat -L -c %s "$folder/$name")" = "$(stat -L -c %s "$source")" ] || fail "$folder/$name differs"
  done < "$build/voice/dictation-models.txt"
done
echo "installed models: ok"
