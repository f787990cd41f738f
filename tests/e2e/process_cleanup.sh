# Sourced by scripts that run a private X server and bus: on exit, stops the runner started in the
# background (its pid in $runner_pid) with everything below it, children first, and removes $root.
runner_pid=

stop_tree() {
  local child
  for child in $(ps -o pid= --ppid "$1" || true); do stop_tree "$child"; done
  kill "$1" 2>/dev/null || true
}
stop() {
  if [[ -n $runner_pid ]]; then
    stop_tree "$runner_pid"
    wait "$runner_pid" 2>/dev/null || true
  fi
  rm -rf "$root"
}
trap stop EXIT
trap 'exit 130' INT TERM
