#!/usr/bin/env bash
# The real program's headless query over fixture desktop entries: rows as JSON lines, in rank order.
set -euo pipefail
quorvel=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data/applications" "$work/home"
for name in Calendar Calculator Mail; do
  printf '[Desktop Entry]\nType=Application\nName=%s\nExec=true\n' "$name" > "$work/data/applications/$name.desktop"
done
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$work/none" XDG_CONFIG_HOME="$work/config" \
  XDG_CACHE_HOME="$work/cache"
unset HALVANE_AUDIT_ROOT HALVANE_AUDIT_SEARCH_FIXTURE DISPLAY WAYLAND_DISPLAY

fail() { echo "FAIL: $*"; exit 1; }
out=$("$quorvel" --query cal)
expected="{\"title\":\"Calculator\",\"detail\":\"Open application\",\"kind\":\"Application\",\"id\":\"app:$work/data/applications/Calculator.desktop\"}
{\"title\":\"Calendar\",\"detail\":\"Open application\",\"kind\":\"Application\",\"id\":\"app:$work/data/applications/Calendar.desktop\"}"
[ "$out" = "$expected" ] || fail "query cal printed: $out"

# The running program's application cache: written by the query, read by the next one (an entry that has
# not changed is not parsed again: a name planted in the cache shows), and an entry changed since is.
cache="$work/cache/app.quorvel.Quorvel/applications.json"
grep -q '"name":"Calendar"' "$cache" || fail "no application cache written: $(cat "$cache" 2>&1)"
sed -i 's/"name":"Calendar"/"name":"Calendar (cached)"/' "$cache"
[[ $("$quorvel" --query cal) == *'"title":"Calendar (cached)"'* ]] || fail "the cache was not read"
printf '[Desktop Entry]\nType=Application\nName=Calendar Pro\nExec=true\n' > "$work/data/applications/Calendar.desktop"
[[ $("$quorvel" --query cal) == *'"title":"Calendar Pro"'* ]] || fail "a changed entry was not read again"
grep -q '"name":"Calendar Pro"' "$cache" || fail "the cache was not written back: $(cat "$cache")"
printf '[Desktop Entry]\nType=Application\nName=Calendar\nExec=true\n' > "$work/data/applications/Calendar.desktop"

# Files found by name follow the applications; the audit fixture folder is the only scope.
mkdir -p "$work/files/.hidden"
touch "$work/files/calendar.ics" "$work/files/.hidden/calendar.txt" "$work/files/notes.txt"
out=$(HALVANE_AUDIT_SEARCH_FIXTURE="$work/files" "$quorvel" --query cal)
[ "$(echo "$out" | wc -l)" = 3 ] || fail "fixture query printed: $out"
[ "$(echo "$out" | tail -n 1)" = "{\"title\":\"calendar.ics\",\"detail\":\"$work/files\",\"kind\":\"File\",\"id\":\"file:$work/files/calendar.ics\"}" ] \
  || fail "file row: $out"

# The stored web-search switch of the audit suite adds the web row.
export HALVANE_AUDIT_ROOT="$work/run1"
mkdir -p "$work/config/app.quorvel.Quorvel"
printf '{"native.showWebSearch":true,"native.webSearchEngine":"DuckDuckGo"}' \
  > "$work/config/app.quorvel.Quorvel/app.quorvel.Quorvel.audit.web.run1.json"
last=$("$quorvel" --query "mail" | tail -n 1)
[ "$last" = '{"title":"Search DuckDuckGo","detail":"mail","kind":"Web","id":"web:https://duckduckgo.com/?q=mail"}' ] \
  || fail "web row: $last"
[ -z "$("$quorvel" --query "   ")" ] || fail "a blank query printed rows"
echo "query entry: ok"
