#!/usr/bin/env bash
# Starts the game in a window when a display is there; otherwise says how to play headless.
set -u
exe="$1"; shift
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: the window cannot open here. Run the headless runner instead:"
  echo "  $exe --headless --script examples/opening.txt"
  exit 0
fi
exec "$exe" "$@"
