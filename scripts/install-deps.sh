#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, play and test.
# Only what is missing is installed; nothing happens when everything is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config python3
  libsdl2-dev libsdl2-ttf-dev libpng-dev fonts-dejavu-core
  nlohmann-json3-dev libfmt-dev libcurl4-openssl-dev libsodium-dev zlib1g-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
)
# --test: what the tests need besides (a display server, image tools, clang-format for the style check); --clang: the second compiler;
# --fuzz: clang with its libFuzzer and sanitizer runtimes.
for option in "$@"; do
  case "$option" in
    --test) packages+=(xvfb xauth imagemagick clickhouse-server openssl curl strace clang-format) ;;
    --clang) packages+=(clang) ;;
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    *) echo "install-deps.sh: unknown option $option" >&2; exit 2 ;;
  esac
done
# The simulator's report page is opened in a headless browser by its test; its chart library
# comes from npm (scripts/install-report-libs.sh), and its shards run under GNU parallel.
for option in "$@"; do
  if [ "$option" = "--test" ]; then
    packages+=(chromium parallel)
    # A machine may have its own Node.js (with its npm); Debian's npm would clash with it.
    command -v node >/dev/null 2>&1 || packages+=(nodejs)
    command -v npm >/dev/null 2>&1 || packages+=(npm)
  fi
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
