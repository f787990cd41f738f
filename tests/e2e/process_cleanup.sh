# Sourced by every test script that starts processes or makes throw-away folders. On each way out (the
# end, a failure under set -e, INT, TERM) it stops every process handed to stop_on_exit, newest first,
# each with everything below it, and then removes every path handed to remove_on_exit.
#   stop_on_exit PID       stop this process (and its descendants) on exit
#   forget_on_exit PID     the script waited for it itself: its id may be reused, so leave it alone
#   remove_on_exit PATH    remove this file or folder on exit
#   run_in_background CMD  run CMD in the background and wait for it, so a signal is handled at once
#                          and CMD is stopped with the rest; returns CMD's status
cleanup_pids=()
cleanup_paths=()

stop_on_exit() { cleanup_pids+=("$1"); }
remove_on_exit() { cleanup_paths+=("$1"); }
forget_on_exit() {
  local kept=() pid
  for pid in "${cleanup_pids[@]}"; do [[ $pid == "$1" ]] || kept+=("$pid"); done
  cleanup_pids=("${kept[@]}")
}

run_in_background() {
  # Without job control a background command reads /dev/null; keep the script's standard input.
  "$@" <&0 &
  local pid=$! status=0
  stop_on_exit "$pid"
  wait "$pid" || status=$?
  forget_on_exit "$pid"
  return "$status"
}

# The process and its descendants, children before their parents.
process_tree() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null || true); do process_tree "$child"; done
  echo "$1"
}
# Running, not a zombie waiting to be reaped. Read without starting a process: it runs in a polling loop.
process_running() {
  local stat
  { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
  stat=${stat##*) }
  [[ ${stat%% *} != Z ]]
}

stop_started_processes() {
  local tree=() i pid
  for ((i = ${#cleanup_pids[@]} - 1; i >= 0; i--)); do
    mapfile -t -O "${#tree[@]}" tree < <(process_tree "${cleanup_pids[i]}")
  done
  ((${#tree[@]})) || return 0
  kill "${tree[@]}" 2>/dev/null || true
  # Bounded: whatever has not ended after 5 s is killed outright.
  local deadline=$((SECONDS + 5)) left
  while ((SECONDS < deadline)); do
    left=0
    for pid in "${tree[@]}"; do
      if process_running "$pid"; then left=1 && break; fi
    done
    ((left)) || break
    sleep 0.05
  done
  for pid in "${tree[@]}"; do
    if process_running "$pid"; then kill -KILL "$pid" 2>/dev/null || true; fi
  done
  # Reap this shell's own children.
  for pid in "${cleanup_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  cleanup_pids=()
}

clean_up_on_exit() {
  local status=$?
  stop_started_processes
  if ((${#cleanup_paths[@]})); then rm -rf -- "${cleanup_paths[@]}"; fi
  return "$status"
}
trap clean_up_on_exit EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
