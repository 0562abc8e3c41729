#!/usr/bin/env bash
# The simulator's main process keeps figures, not games: this runs GAMES games and prints the
# main process's peak resident memory (VmHWM) as last read before it ends, beside the workers'.
#
#   scripts/measure-sim-memory.sh build/merge-game 100000 6 [more simulator options]
set -euo pipefail
exe=${1:?usage: measure-sim-memory.sh MERGE_GAME GAMES JOBS [options]}
games=${2:?games}
jobs=${3:?jobs}
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$exe" --simulate --games "$games" --jobs "$jobs" --out "$work/games.jsonl" "$@" >"$work/summary.txt" 2>"$work/progress.txt" &
pid=$!
peak=0
worker=0
while kill -0 "$pid" 2>/dev/null; do
  if [ -r "/proc/$pid/status" ]; then
    now=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
    [ -n "$now" ] && [ "$now" -gt "$peak" ] && peak=$now
    for child in $(cat "/proc/$pid/task/$pid/children" 2>/dev/null); do
      w=$(awk '/^VmHWM:/ {print $2}' "/proc/$child/status" 2>/dev/null || echo 0)
      [ -n "$w" ] && [ "$w" -gt "$worker" ] && worker=$w
    done
  fi
  sleep 1
done
wait "$pid" || true
lines=$(wc -l <"$work/games.jsonl")
echo "games $lines, main process peak $((peak / 1024)) MB, largest worker $((worker / 1024)) MB"
head -1 "$work/summary.txt"
