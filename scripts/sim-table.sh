#!/usr/bin/env bash
# Plays GAMES games of every level with every bot in the simulator and rewrites the table of
# results in README.md between the "sim-table" markers: score, turns, minutes, coins, ads per
# hour, the share of games that reach 10, 15 and 20, and for infinity each milestone.
#
#   scripts/sim-table.sh [--games N] [--jobs J] [--exe PATH] [--keep DIR] [--levels "easy ..."]
#
# Defaults: 10000 games a cell, as many jobs as cores, build/merge-game, all four levels. The
# JSON lines of each cell are kept in DIR when given (else in a temporary folder that goes at
# the end); a cell whose lines are already there in full is not played again.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
games=10000
jobs="$(nproc)"
exe="$here/build/merge-game"
keep=""
levels=(easy medium hard infinity)
while [[ $# -gt 0 ]]; do
  case "$1" in
    --games) games="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --exe) exe="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    --levels) read -r -a levels <<< "$2"; shift 2 ;;
    *) echo "usage: $0 [--games N] [--jobs J] [--exe PATH] [--keep DIR] [--levels \"easy ...\"]" >&2; exit 2 ;;
  esac
done
[[ -x "$exe" ]] || { echo "no simulator at $exe (build first, or give --exe)" >&2; exit 2; }

if [[ -n "$keep" ]]; then
  out="$keep"
  mkdir -p "$out"
else
  out="$(mktemp -d)"
  trap 'rm -rf "$out"' EXIT
fi

bots=(random greedy lookahead)
for level in "${levels[@]}"; do
  for bot in "${bots[@]}"; do
    lines="$out/$level-$bot.jsonl"
    if [[ -f "$lines" && "$(wc -l < "$lines")" -eq "$games" ]]; then
      echo "$level $bot: $games games kept from before" >&2
      continue
    fi
    echo "$level $bot: $games games" >&2
    "$exe" --simulate --games "$games" --seed 1 --jobs "$jobs" --level "$level" --bot "$bot" \
           --out "$out/$level-$bot.jsonl" > "$out/$level-$bot.txt"
  done
done

python3 - "$here" "$out" "$games" "${levels[*]}" "${bots[*]}" <<'PY'
import json, os, re, sys
here, out, games, levels, bots = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4].split(), sys.argv[5].split()
milestones = [m["numberToTrigger"] for m in json.load(open(os.path.join(here, "assets", "target_number_merges.json")))]

def cell(path):
    lines = [json.loads(l) for l in open(path) if l.strip()]
    n = len(lines)
    hours = sum(l["gameSeconds"] for l in lines) / 3600.0
    mean = lambda key: sum(l[key] for l in lines) / n
    reach = lambda k: 100.0 * sum(1 for l in lines if l["highestNumber"] >= k) / n
    ended = sum(1 for l in lines if l["end"] != "game_over")
    return n, mean, reach, hours, ended, lines

rows = ["| level | bot | games | score | turns | minutes | coins in / out | ads per hour | reach 10 / 15 / 20 | not ended by game over |",
        "|---|---|---|---|---|---|---|---|---|---|"]
infinity = []
for level in levels:
    for bot in bots:
        n, mean, reach, hours, ended, lines = cell(os.path.join(out, f"{level}-{bot}.jsonl"))
        played = sorted({l["level"] for l in lines})
        label = level if played == [level] else f"{level} (played {', '.join(played)})"
        rows.append(f"| {label} | {bot} | {n} | {mean('score'):.0f} | {mean('turns'):.1f} | {mean('gameSeconds') / 60:.1f} | "
                    f"{mean('coinsEarned'):.1f} / {mean('coinsSpent'):.1f} | {sum(l['adsShown'] for l in lines) / hours:.1f} | "
                    f"{reach(10):.1f} % / {reach(15):.1f} % / {reach(20):.1f} % | {ended} |")
        if level == "infinity":
            infinity.append((bot, [reach(m) for m in milestones]))

table = "\n".join(rows)
table += "\n\nInfinity, the share of games that reach each milestone:\n\n"
table += "| bot | " + " | ".join(str(m) for m in milestones) + " |\n"
table += "|---|" + "---|" * len(milestones) + "\n"
for bot, shares in infinity:
    table += f"| {bot} | " + " | ".join(f"{s:.1f} %" for s in shares) + " |\n"

readme = os.path.join(here, "README.md")
text = open(readme).read()
begin, end = "<!-- sim-table:begin -->", "<!-- sim-table:end -->"
if begin not in text or end not in text:
    sys.exit("README.md has no sim-table markers")
head, rest = text.split(begin, 1)
_, tail = rest.split(end, 1)
note = f"\n`scripts/sim-table.sh --games {games}`: seeds 1 to {games} for each cell.\n\n"
open(readme, "w").write(head + begin + note + table + end + tail)
print(table)
PY
