#!/usr/bin/env bash
# What the dynamic loader maps when the program starts: never WebKit (the web-view windows come in a
# module after the launcher is drawn), nor the tray, the sound server, PocketSphinx or the file index (their
# modules load after the panel's first frame), nor libcurl (opened with the first chat request). Each would
# put libraries, and their start-up cost, before the panel. Every module must then load against the
# program: a symbol neither defines would leave its feature silently missing.
set -euo pipefail
quorvel=$1
loaded=$(ldd "$quorvel")
status=0
for library in libwebkit2gtk libjavascriptcoregtk libcurl libayatana-appindicator3 libpulse libpocketsphinx \
  libsphinxbase libtracker-sparql; do
  if grep -q "$library" <<<"$loaded"; then
    echo "FAIL: the program maps $library at start-up"
    status=1
  fi
done

libraries() { ldd "$1" | awk '$2 == "=>" && $3 ~ /^\// { print $3 } $1 ~ /^\// { print $1 }'; }
defined() { nm -D --defined-only "$@" 2>/dev/null | awk 'NF == 3 { sub(/@.*/, "", $3); print $3 }'; }
program_symbols=$(mktemp)
trap 'rm -f "$program_symbols"' EXIT
defined "$quorvel" $(libraries "$quorvel") | sort -u >"$program_symbols"
modules=("$(dirname "$quorvel")"/../lib/*.so)
for module in "${modules[@]}"; do
  missing=$(comm -23 <(nm -D --undefined-only "$module" | awk '$1 == "U" { sub(/@.*/, "", $2); print $2 }' | sort -u) \
    <(sort -u "$program_symbols" <(defined "$module" $(libraries "$module"))))
  if [[ -n $missing ]]; then
    echo "FAIL: $(basename "$module") needs what neither it nor the program defines:"
    c++filt <<<"$missing" | head -20
    status=1
  fi
done
[[ ${#modules[@]} -ge 4 ]] || { echo "FAIL: modules missing from $(dirname "$quorvel")/../lib"; status=1; }
exit "$status"
