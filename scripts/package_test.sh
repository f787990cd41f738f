#!/usr/bin/env bash
# Installs the Debian package on this machine as a user would, checks the installed program, and removes
# it again, checking that nothing of it is left. Needs root (CI runs as root). Usage: package_test.sh [DEB]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
deb=$(realpath "${1:-$("$top/scripts/package.sh" | tail -n 1)}")
id=app.quorvel.Quorvel
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-package-XXXXXX")
installed=
cleanup() {
  [ -z "$installed" ] || DEBIAN_FRONTEND=noninteractive apt-get remove -y -q quorvel >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Debian's package checker, as a maintainer runs it: any error or warning fails. An override needs its
# reason written beside it in the package's own override file.
lintian --fail-on error,warning "$deb" || fail "lintian reports the errors and warnings above"
version=$(dpkg-deb -f "$deb" Version)

DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt install"; }
installed=1
dpkg-query -L quorvel >"$work/files"

desktop-file-validate "/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "/usr/share/metainfo/$id.metainfo.xml"
for file in /usr/lib/quorvel/bin/quorvel /usr/lib/quorvel/lib/quorvel-web-windows.so /usr/lib/quorvel/Resources "/usr/share/icons/hicolor/scalable/apps/$id.svg" \
  "/usr/share/icons/hicolor/symbolic/apps/$id-symbolic.svg" /usr/share/man/man1/quorvel.1.gz \
  /usr/lib/udev/rules.d/70-quorvel-keyboard.rules; do
  [ -e "$file" ] || fail "not installed: $file"
done
[ "$(readlink /usr/bin/quorvel)" = ../lib/quorvel/bin/quorvel ] || fail "/usr/bin/quorvel is not the link"
zcat /usr/share/doc/quorvel/changelog.gz | head -n 1 | grep -q "^quorvel ($version) " ||
  fail "the changelog's latest entry is not version $version"
# The dictation model table's files on the system data path, where the program looks after the user's
# own folder: found by every user without a step of their own.
while read -r source name; do
  [ "$(stat -L -c %s "/usr/share/Halvane/local-voice/$name" 2>/dev/null)" = "$(stat -L -c %s "$source")" ] ||
    fail "dictation model $name not found under /usr/share/Halvane/local-voice"
done <"$top/build/voice/dictation-models.txt"

# A user's session: its own home, the machine's data folders.
mkdir -p "$work"/{home,config,data,cache,runtime}
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
  XDG_RUNTIME_DIR="$work/runtime"
unset XDG_DATA_DIRS DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS HALVANE_AUDIT_ROOT HALVANE_LOCAL_VOICE_MODELS
[[ $(quorvel --version) =~ ^Quorvel\ [0-9.]+$ ]] || fail "quorvel --version: $(quorvel --version)"
# The installed entry is found by the launcher's own scan.
quorvel --query quorvel | grep -q "\"id\":\"app:/usr/share/applications/$id.desktop\"" ||
  fail "quorvel --query does not find the installed entry: $(quorvel --query quorvel)"
quorvel --autostart on >/dev/null
grep -q '^Exec="/usr/lib/quorvel/bin/quorvel"$' "$work/config/autostart/$id.desktop" || fail "autostart entry"
desktop-file-validate "$work/config/autostart/$id.desktop"
quorvel --autostart off >/dev/null
[ ! -e "$work/config/autostart/$id.desktop" ] || fail "autostart off left the entry"
# Started through the link under its own X server, to the panel drawn.
"$top/bench/launcher/cold_start.sh" /usr/bin/quorvel 1 | grep 'cold start quorvel' || fail "the panel was not drawn"

DEBIAN_FRONTEND=noninteractive apt-get remove -y -q quorvel >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt remove"; }
installed=
[ "$(dpkg-query -W -f='${db:Status-Status}' quorvel 2>/dev/null)" != installed ] || fail "the package is still installed"
while read -r path; do
  [ "$path" = /. ] && continue
  # Folders the package shares with the system stay.
  if [ -e "$path" ] || [ -L "$path" ]; then
    [ -d "$path" ] && ! [ -L "$path" ] && dpkg -S "$path" >/dev/null 2>&1 && continue
    fail "left after removal: $path"
  fi
done <"$work/files"
echo "package: ok ($(basename "$deb"))"
