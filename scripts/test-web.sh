#!/usr/bin/env bash
# `make test-web`: the built site in Debian's headless Chromium as a phone (tests/web/phone-test.mjs,
# and what a phone keeps: saves, offline start, installability, tests/web/keep-test.mjs; the live
# services through the page's fetch and beacon against a local operator server, tests/web/live-test.mjs;
# every control at least 44 x 44 CSS pixels on a 360 x 800 phone's first screens, tests/web/targets-test.mjs).
#   scripts/test-web.sh             the test
#   scripts/test-web.sh --figures   download size, first frame, CPU per frame and memory figures
set -euo pipefail
cd "$(dirname "$0")/.."
WEB_DIR=${WEB_DIR:-build-web}
export NODE_PATH=$PWD/$WEB_DIR/node/node_modules
export MERGE_WEB_SITE=$PWD/$WEB_DIR/site
export MERGE_WEB_OUT=$PWD/$WEB_DIR/test-out
export MERGE_SOURCE_DIR=$PWD
mkdir -p "$MERGE_WEB_OUT"
# Node's ES modules ignore NODE_PATH: hand the driver over by its path.
export MERGE_PLAYWRIGHT=$NODE_PATH/playwright-core/index.js
if [ "${1:-}" = "--figures" ]; then
  timeout 600 node tests/web/figures.mjs
  exit
fi
timeout 600 node tests/web/phone-test.mjs
timeout 600 node tests/web/targets-test.mjs
timeout 600 node tests/web/keep-test.mjs
timeout 600 node tests/web/live-test.mjs
