#!/usr/bin/env bash
# CPU time from launch to the first frames with a profile padded by N unknown members (a
# hand-edited or hostile file), for N = 0, 10,000 and 100,000. The load must stay linear: the
# 100,000 figure within a few times the 10,000 one, both near the plain start-up.
#   bench/startup_with_padded_profile.sh [build/merge-game]
set -euo pipefail
game="${1:-build/merge-game}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'wait 0.1\n' > "$work/script.txt"
for n in 0 10000 100000; do
  data="$work/data-$n"
  mkdir -p "$data"
  "$game" --headless --script "$work/script.txt" --data-dir "$data" --seed 1 --clock 2026-06-01T12:00:00Z >/dev/null 2>&1
  python3 - "$data/profile_save.json" "$n" <<'PY'
import sys
path, n = sys.argv[1], int(sys.argv[2])
text = open(path).read()
close = text.rstrip().rfind('}')
extra = ''.join(',\n  "extra%d": %d' % (i, i) for i in range(n))
open(path + '.padded', 'w').write(text[:close].rstrip() + extra + '\n' + text[close:])
PY
  best=""
  for _ in 1 2 3; do
    cp "$data/profile_save.json.padded" "$data/profile_save.json"  # the game rewrites it without them
    /usr/bin/time -o "$work/time" -f '%U %S' "$game" --headless --script "$work/script.txt" --data-dir "$data" \
      --seed 1 --clock 2026-06-01T12:00:00Z >/dev/null 2>&1
    cpu=$(awk '{print $1 + $2}' "$work/time")
    if [ -z "$best" ] || awk -v a="$cpu" -v b="$best" 'BEGIN{exit !(a < b)}'; then best="$cpu"; fi
  done
  echo "members=$n cpu_seconds=$best"
done
