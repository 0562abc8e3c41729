#!/usr/bin/env bash
# `make web`: the browser build. Installs what is missing, builds the WebAssembly libraries once
# (cached under build-web/), packs the resources, builds the game and writes the static site to
# build-web/site/: index.html, merge-game.js, merge-game.wasm, merge-game.data. Any static web
# host can serve that folder; no special headers are needed.
set -euo pipefail
cd "$(dirname "$0")/.."

WEB_DIR=${WEB_DIR:-build-web}
JOBS=${JOBS:-$(nproc)}
export NODE_PATH=/usr/share/nodejs
bash scripts/install-web-deps.sh "$@"
JOBS=$JOBS bash scripts/build-web-libs.sh "$WEB_DIR"

echo "Packing the resources for the browser"
/usr/bin/python3 scripts/pack-web-assets.py "$WEB_DIR/assets"
# The packed data is made at link time, and CMake does not see the resources change: relink
# when they did.
assets_key=$(cd "$WEB_DIR/assets" && find . -type f -printf '%p %s %T@\n' | sort | md5sum)
if [ "$(cat "$WEB_DIR/assets.key" 2>/dev/null)" != "$assets_key" ]; then
  rm -f "$WEB_DIR/game/merge-game.js"
  echo "$assets_key" >"$WEB_DIR/assets.key"
fi

if [ ! -f "$WEB_DIR/game/build.ninja" ]; then
  emcmake cmake -S . -B "$WEB_DIR/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DMERGE_WEB_PREFIX="$PWD/$WEB_DIR/prefix" -DMERGE_WEB_ASSETS="$PWD/$WEB_DIR/assets"
fi
cmake --build "$WEB_DIR/game" -j "$JOBS"

site=$WEB_DIR/site
mkdir -p "$site"
for f in merge-game.js merge-game.wasm merge-game.data; do
  cmp -s "$WEB_DIR/game/$f" "$site/$f" || cp "$WEB_DIR/game/$f" "$site/$f"
done
cp web/index.html "$site/index.html"
echo "The site is in $site:"
for f in index.html merge-game.js merge-game.wasm merge-game.data; do
  printf '  %-16s %9d bytes, %9d gzipped\n' "$f" "$(stat -c %s "$site/$f")" "$(gzip -9 -c "$site/$f" | wc -c)"
done
