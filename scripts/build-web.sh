#!/usr/bin/env bash
# `make web`: the browser build. Installs what is missing, builds the WebAssembly libraries once
# (cached under build-web/), packs the resources, builds the game and writes the static site to
# build-web/site/: index.html, merge-game.js, merge-game.wasm, merge-game.data, the offline worker
# sw.js, the web app manifest and its icons, and a .gz and .br copy of each large file. Any static
# web host can serve that folder (the README says which headers make it fast).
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
cp web/manifest.webmanifest web/icons/*.png "$site/"
# The page learns each file's size (its loading bar counts every byte), and the offline worker
# names its cache after the build, so a new build replaces the old copy.
sizes=$(cd "$site" && printf '{"merge-game.js": %d, "merge-game.wasm": %d, "merge-game.data": %d}' \
  "$(stat -c %s merge-game.js)" "$(stat -c %s merge-game.wasm)" "$(stat -c %s merge-game.data)")
sed "s|/\*SITE_SIZES\*/null|$sizes|" web/index.html >"$site/index.html"
build_id=$(cd "$site" && cat index.html merge-game.js merge-game.wasm merge-game.data manifest.webmanifest | sha256sum | cut -c1-16)
sed "s|'/\*BUILD\*/dev'|'$build_id'|" web/sw.js >"$site/sw.js"
# Precompressed copies for hosts that send them as they are (make serve-web does; see the README).
for f in index.html merge-game.js merge-game.wasm merge-game.data sw.js manifest.webmanifest; do
  if [ ! -f "$site/$f.gz" ] || [ "$site/$f" -nt "$site/$f.gz" ]; then
    gzip -9 -n -c "$site/$f" >"$site/$f.gz"
    brotli -q 11 -f -o "$site/$f.br" "$site/$f"
  fi
done
echo "The site is in $site (build $build_id):"
for f in index.html merge-game.js merge-game.wasm merge-game.data sw.js; do
  printf '  %-16s %9d bytes, %9d gzipped, %9d brotli\n' "$f" "$(stat -c %s "$site/$f")" \
    "$(stat -c %s "$site/$f.gz")" "$(stat -c %s "$site/$f.br")"
done
