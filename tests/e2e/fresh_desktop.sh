# Sourced by the end-to-end runners: a throw-away home and data folders under $root (removed on exit,
# with every process below the runner), and run_on_private_desktop (run_on_private_wayland_desktop) to
# start the runner on a private X server (headless sway, which shares the bus) and session bus and wait for it.
# Usage: source fresh_desktop.sh NAME
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-$1-XXXXXX")
source "$here/process_cleanup.sh"
remove_on_exit "$root"

unset XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS \
  HALVANE_AUDIT_ROOT HALVANE_AUDIT_SEARCH_FIXTURE
mkdir -p "$root"/{home,data/applications,config,cache,runtime}
chmod 700 "$root/runtime"
export HOME="$root/home" XDG_DATA_HOME="$root/data" XDG_DATA_DIRS="$root/system-data:/usr/share" \
  XDG_CONFIG_HOME="$root/config" XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" \
  NO_AT_BRIDGE=0 GDK_BACKEND=x11 GSETTINGS_BACKEND=memory PYTHONDONTWRITEBYTECODE=1

# Marks the setup guide finished in the throw-away home, so the program starts in the launcher.
mark_setup_finished() {
  local identifier=${1:-app.quorvel.Quorvel}
  mkdir -p "$XDG_CONFIG_HOME/$identifier"
  printf '{"native.setupCompleted.v1": true}\n' >"$XDG_CONFIG_HOME/$identifier/$identifier.json"
}

run_on_private_desktop() {
  run_in_background "$here/with_xvfb.sh" dbus-run-session -- "$@"
}

# sway refuses to run as root: as root, the Wayland session runs as this unprivileged user (made when
# missing), which is handed $root; as anyone else it runs as the caller.
test_user=quorvel-test

# The test user may not reach the checkout or the build at all: CI's clone can sit below folders only root
# may enter, and their permissions are not the tests' to loosen. As root, the scripts beside this one and
# the program's bundle are copied into $root, which the test user is handed, and `here` and `quorvel`
# name the copies; as anyone else nothing changes.
copy_for_test_user() {
  ((EUID)) && return 0
  local program bundle
  program=$(realpath "$quorvel")
  bundle=$(dirname "$(dirname "$program")")
  mkdir -p "$root/copies"
  cp -a "$(dirname "$here")" "$root/copies/tests"
  cp -a "$bundle" "$root/copies/"
  quorvel=$root/copies/$(basename "$bundle")/${program#"$bundle"/}
  here=$root/copies/tests/$(basename "$here")
}

run_on_private_wayland_desktop() {
  if ((EUID)); then
    run_in_background dbus-run-session -- "$here/with_sway.sh" "$@"
    return
  fi
  id -u "$test_user" >/dev/null 2>&1 ||
    useradd --system --no-create-home --shell /usr/sbin/nologin "$test_user" 2>/dev/null || id -u "$test_user" >/dev/null
  chown -R "$test_user:" "$root"
  local needed
  for needed in "$@"; do
    if [[ $needed == /* ]] && ! runuser -u "$test_user" -- test -r "$needed"; then
      echo "the test user $test_user cannot read $needed: build in a folder others can read" >&2
      return 1
    fi
  done
  run_in_background runuser -u "$test_user" -- env HOME="$HOME" dbus-run-session -- "$here/with_sway.sh" "$@"
}
