#!/usr/bin/env bash
# Writes the gallery of the game's screens to docs/screens/<width>x<height>/ with the software
# renderer: every screen of the layout test at 540x960, 390x844 and 1080x2400 (and at 360x800 in
# both themes, where it measures targets and contrast), and the game in play (the board, the wheel,
# the daily bonus, the abilities aimed, the tutorial with the pause card) from the real executable,
# at those sizes and in a 1280x720 landscape window.
set -euo pipefail
build="${1:-build}"
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/docs/screens"
rm -rf "$out"
mkdir -p "$out"
MERGE_UI_SHOTS="$out" MERGE_LOG_LEVEL=none "$build/test_ui" --gtest_filter='LayoutTest.*' >/dev/null
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# 1280x720: a desktop window in landscape, the game's controls beside the board.
for size in 540x960 390x844 1080x2400 1280x720; do
  mkdir -p "$out/$size"
  for script in board wheel daily aim tutorial; do
    data="$scratch/data-$size-$script"
    mkdir -p "$data"
    # The tutorial is a first launch; the aims need the abilities unlocked and coins for the bomb.
    [ "$script" = tutorial ] || echo '{"tutorial_complete": 1}' > "$data/settings.json"
    [ "$script" = aim ] && echo '{"tutorialComplete": true, "coins": 500, "gamesPlayed": 5,
      "bonusTimeLocked": false, "scissorsLocked": false, "bombLocked": false}' > "$data/profile_save.json"
    # The star's charge comes from the studio's key (f5).
    dev=0
    [ "$script" = aim ] && dev=1
    (cd "$scratch" && MERGE_DEV_MENU=$dev MERGE_LOG_LEVEL=none "$root/$build/merge-game" --headless --offscreen --size "$size" \
      --script "$root/scripts/screens/$script.txt" --data-dir "$data" --seed 8 --clock 2026-06-01T12:00:00Z \
      --ads none >/dev/null)
    cp "$scratch"/shots/*.png "$out/$size/"
    rm -rf "$scratch/shots"
  done
done
echo "Screens written to docs/screens/"
