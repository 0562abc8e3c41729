#!/usr/bin/env bash
# A few seconds of each fuzz target, starting from its seed inputs in fuzz/corpus/<loader>/:
# enough to show that every loader still takes hostile input, not a fuzzing campaign.
# Usage: fuzz-smoke.sh BUILD_DIR fuzz_profile fuzz_table_save ...
set -euo pipefail
cd "$(dirname "$0")/.."
build="$1"
shift
seconds="${FUZZ_SECONDS:-4}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for target in "$@"; do
  corpus="fuzz/corpus/${target#fuzz_}"
  mkdir -p "$work/$target"
  echo "== $target (${seconds}s from $corpus)"
  # New inputs go to the scratch folder, never into the tree; a crash is written there too and
  # the run fails with libFuzzer's report.
  (cd "$work" && ASAN_OPTIONS=detect_leaks=1 "$OLDPWD/$build/$target" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 "$work/$target" "$OLDPWD/$corpus" 2>"$work/$target.log") || {
    tail -60 "$work/$target.log"
    exit 1
  }
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$work/$target.log" | tr '\n' ' '
  echo
done
