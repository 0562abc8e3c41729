#!/usr/bin/env bash
# Installs what the browser build needs on Debian 12: emscripten, the tools that shrink the
# assets, Chromium for the browser test, and the sources of the C libraries the game links
# (SDL2, SDL2_ttf, freetype, libpng, zlib), which are rebuilt for WebAssembly from Debian's
# own source packages. Only what is missing is installed or fetched.
#
#   scripts/install-web-deps.sh            toolchain and library sources
#   scripts/install-web-deps.sh --test     also Chromium and playwright-core for `make test-web`
set -euo pipefail
cd "$(dirname "$0")/.."

SOURCES_DIR=${MERGE_WEB_SOURCES:-build-web/sources}
PLAYWRIGHT_VERSION=1.56.1
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
apt_get() { $sudo apt-get -o DPkg::Lock::Timeout=600 "$@"; }

packages=(emscripten node-acorn fonttools python3-fonttools cmake ninja-build brotli
          fonts-dejavu-core dpkg-dev nlohmann-json3-dev libfmt-dev)
command -v node >/dev/null || packages+=(nodejs)
if [ "${1:-}" = "--test" ]; then
  packages+=(chromium)
  # npm comes with Debian's nodejs as its own package; a node from elsewhere brings its own.
  command -v npm >/dev/null || packages+=(npm)
fi
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
updated=0
if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  apt_get update -qq
  updated=1
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The library sources: a deb-src entry beside the binary one, then the .orig tarballs.
libraries=(libsdl2 libsdl2-ttf freetype libpng1.6 zlib libsodium)
have_all=1
for lib in "${libraries[@]}"; do
  ls "$SOURCES_DIR/${lib}_"*.orig.tar.* >/dev/null 2>&1 || have_all=0
done
if [ $have_all -eq 0 ]; then
  src_list=/etc/apt/sources.list.d/merge-game-deb-src.sources
  # An active entry only: a commented "# deb-src" line does not count.
  if ! grep -rqsE '^(deb-src[[:space:]]|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "Adding a deb-src entry ($src_list)"
    $sudo tee "$src_list" >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    updated=0
  fi
  [ $updated -eq 1 ] || apt_get update -qq
  mkdir -p "$SOURCES_DIR"
  (cd "$SOURCES_DIR" && apt-get source --download-only "${libraries[@]}")
fi

# The browser test drives Chromium through playwright-core (the driver only: it downloads no
# browser). Kept under build-web/ so the source tree stays clean.
NODE_DIR=${MERGE_WEB_NODE:-build-web/node}
if [ "${1:-}" = "--test" ] && [ ! -d "$NODE_DIR/node_modules/playwright-core" ]; then
  echo "Installing playwright-core into $NODE_DIR"
  mkdir -p "$NODE_DIR"
  npm install --prefix "$NODE_DIR" --no-audit --no-fund --no-save --silent "playwright-core@$PLAYWRIGHT_VERSION"
fi
