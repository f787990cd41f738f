#!/usr/bin/env bash
# What the dynamic loader maps when the program starts: never WebKit (the web-view windows come in a
# module after the launcher is drawn) nor libcurl (opened with the first chat request). Each would put
# dozens of libraries, and their start-up cost, before the panel.
set -euo pipefail
quorvel=$1
loaded=$(ldd "$quorvel")
status=0
for library in libwebkit2gtk libjavascriptcoregtk libcurl; do
  if grep -q "$library" <<<"$loaded"; then
    echo "FAIL: the program maps $library at start-up"
    status=1
  fi
done
exit "$status"
