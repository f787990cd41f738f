#!/usr/bin/env bash
# process_cleanup.sh stops every process a script started, with its descendants, and removes its
# folders, whether the script ends by failing or by a signal, and keeps the script's status.
set -euo pipefail
cleanup=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/process_cleanup.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts a process tree (one that ignores TERM when asked), records every pid, then ends as told.
cat >"$work/script.sh" <<'SCRIPT'
set -euo pipefail
source "$1"
pids=$2 ending=$3
folder=$(mktemp -d) && remove_on_exit "$folder" && echo "$folder" >"$pids.folder"
bash -c 'sleep 300 & echo $! >>"$0"; sleep 300' "$pids" &
stop_on_exit $!
echo $! >>"$pids"
if [[ $ending == stubborn ]]; then
  bash -c 'trap "" TERM; echo $$ >>"$0"; while :; do sleep 0.1; done' "$pids" &
  stop_on_exit $!
fi
until [[ $(wc -l <"$pids") -ge 2 ]]; do sleep 0.05; done
echo started >"$pids.started"
case $ending in
  failure | stubborn) false ;;
  signal) run_in_background bash -c 'echo $$ >>"$0"; touch "$0.waiting"; sleep 300' "$pids" ;;
esac
SCRIPT

for ending in ${ENDINGS:-failure signal stubborn}; do
  pids=$work/$ending
  : >"$pids"
  bash "$work/script.sh" "$cleanup" "$pids" "$ending" &
  script=$!
  for _ in $(seq 200); do [[ -e $pids.started ]] && break; sleep 0.05; done
  [[ -e $pids.started ]] || fail "$ending: the script did not start its processes"
  if [[ $ending == signal ]]; then
    for _ in $(seq 200); do [[ -e $pids.waiting ]] && break; sleep 0.05; done
    kill -TERM "$script"
  fi
  status=0
  wait "$script" || status=$?
  want=1
  [[ $ending == signal ]] && want=143
  [[ $status == "$want" ]] || fail "$ending: status $status, want $want"
  while read -r pid; do
    state=$(ps -o stat= -p "$pid" 2>/dev/null || true)
    [[ -z $state || $state == Z* ]] || fail "$ending: process $pid still runs"
  done <"$pids"
  [[ ! -e $(cat "$pids.folder") ]] || fail "$ending: the folder was left behind"
done
echo "process cleanup: ok"
