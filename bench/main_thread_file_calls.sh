#!/usr/bin/env bash
# Counts the file system calls the main thread makes during a scripted stretch of play (merges,
# a pause, a sound switch, a focus loss), with strace. (Waits for the writer are futex waits and
# do not show here: the scenario tests hold the disk to show those.) The goal
# is none: saves, settings and the event log go through the file writer's thread.
#   bench/main_thread_file_calls.sh [build/merge-game]
set -euo pipefail
game="$(realpath "${1:-build/merge-game}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"
echo '{"tutorial_complete": 1}' > "$work/data/settings.json"
cat > "$work/script.txt" <<'SCRIPT'
wait 2
tap MainPanel/buttonPlay
wait 3
dump out/start.json
drag 2 1 3 1
wait 1.5
drag 0 1 1 1
wait 1.5
tap GameplayPanel/buttonPause
wait 1
tap PausePanel/sfxToggle
wait 0.5
tap PausePanel/closeButton
wait 1
focus lost
wait 0.5
focus gained
wait 1
drag 3 1 4 1
wait 2
drag 1 1 2 1
wait 2
dump out/end.json
SCRIPT
cd "$work"
SDL_AUDIODRIVER=dummy strace -f -qq -o trace.txt -e trace=%file,%desc -s 40 "$game" --headless --script script.txt \
  --data-dir data --seed 8 --clock 2026-06-01T12:00:00Z --ads none >/dev/null 2>&1
python3 - trace.txt <<'PY'
import sys
lines = [l.rstrip('\n') for l in open(sys.argv[1])]
def split(l):
    tid, _, rest = l.partition(' ')
    return tid, rest.lstrip()
main = split(lines[0])[0]
i = next(k for k, l in enumerate(lines) if split(l)[0] == main and split(l)[1].startswith('rename("out/start.json'))
while not (split(lines[i])[0] == main and split(lines[i])[1].startswith('close(')): i += 1
calls = {}
for l in lines[i + 1:]:
    tid, call = split(l)
    if tid != main: continue
    if '"out' in call: break
    if call.startswith('<...') or call.startswith('write(1,') or call.startswith('write(2,'): continue
    name = call.split('(')[0]
    calls[name] = calls.get(name, 0) + 1
print('main-thread file system calls during play: %d (%s)'
      % (sum(calls.values()), ', '.join('%s %d' % kv for kv in sorted(calls.items())) or 'none'))
PY
