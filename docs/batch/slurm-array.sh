#!/usr/bin/env bash
# One simulator run of many games as a Slurm job array: task K of N plays the games i with
# i mod N = K - 1 of the same seeds, so the shards merged afterwards are the whole run.
#
#   sbatch docs/batch/slurm-array.sh                 # 50 shards of 100,000 games
#   GAMES=1000000 sbatch --array=1-200 docs/batch/slurm-array.sh
#   # afterwards, on any machine with the lines:
#   merge-game --summarize out/games-*.jsonl --report report.html
#
# A task that reaches its time limit gets SIGTERM: the simulator stops like Ctrl+C, keeps every
# game it finished and leaves no game folders. Submitting the same array again (RESUME=1, the
# default) finishes each shard from its lines instead of playing it anew.
#SBATCH --job-name=merge-sim
#SBATCH --array=1-50
#SBATCH --cpus-per-task=8
#SBATCH --mem=2G
#SBATCH --time=02:00:00
#SBATCH --signal=TERM@60
#SBATCH --output=out/slurm-%A_%a.log
set -euo pipefail

MERGE_GAME=${MERGE_GAME:-merge-game}
GAMES=${GAMES:-100000}
SEED=${SEED:-1}
LEVEL=${LEVEL:-easy}
BOT=${BOT:-greedy}
OUT=${OUT:-out}
RESUME=${RESUME:-1}
shards=${SLURM_ARRAY_TASK_COUNT:?run this under sbatch as an array job}
shard=${SLURM_ARRAY_TASK_ID:?run this under sbatch as an array job}
mkdir -p "$OUT"
lines="$OUT/games-$shard.jsonl"
resume=()
if [ "$RESUME" = 1 ] && [ -s "$lines" ]; then resume=(--resume); fi

# exec: the simulator itself receives Slurm's signal.
exec "$MERGE_GAME" --simulate --games "$GAMES" --seed "$SEED" --level "$LEVEL" --bot "$BOT" \
  --jobs "${SLURM_CPUS_PER_TASK:-1}" --shard "$shard/$shards" --out "$lines" "${resume[@]}"
