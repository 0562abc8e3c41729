#!/usr/bin/env bash
# Installs the chart library the simulator's report page carries inline (vega, vega-lite and
# vega-embed at the versions pinned in tools/report/package-lock.json) from the npm registry.
# Nothing happens when the pinned versions are there already.
set -euo pipefail
cd "$(dirname "$0")/../tools/report"
if ! command -v npm >/dev/null 2>&1; then
  echo "install-report-libs.sh: npm is missing (scripts/install-deps.sh --test installs it)" >&2
  exit 1
fi
stamp=node_modules/.installed-from-lock
if [ -f "$stamp" ] && cmp -s package-lock.json "$stamp"; then exit 0; fi
npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
cp package-lock.json "$stamp"
