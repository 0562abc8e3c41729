#!/usr/bin/env bash
# Builds the C libraries of the browser build (zlib, libpng, freetype, SDL2, SDL2_ttf, libsodium) for
# WebAssembly from Debian's source tarballs into one prefix, once: a library whose stamp file
# matches its tarball and these build options is not built again.
#
#   scripts/build-web-libs.sh [WEB_DIR]      (default build-web; the prefix is WEB_DIR/prefix)
set -euo pipefail
cd "$(dirname "$0")/.."

WEB_DIR=${1:-build-web}
SOURCES_DIR=${MERGE_WEB_SOURCES:-$WEB_DIR/sources}
WORK=$PWD/$WEB_DIR/libs
PREFIX=$PWD/$WEB_DIR/prefix
JOBS=${JOBS:-$(nproc)}
export NODE_PATH=/usr/share/nodejs
# The flags every library is built with; changing them rebuilds everything.
export CFLAGS="-O2"
OPTIONS_KEY="v1 $CFLAGS"
mkdir -p "$WORK" "$PREFIX"

tarball() { ls "$SOURCES_DIR/${1}_"*.orig.tar.* 2>/dev/null | head -n 1; }
stamp_for() { echo "$OPTIONS_KEY $(basename "$(tarball "$1")")"; }
is_built() { [ -f "$WORK/$1.stamp" ] && [ "$(cat "$WORK/$1.stamp")" = "$(stamp_for "$1")" ]; }
unpack() {
  local src; src=$(tarball "$1")
  [ -n "$src" ] || { echo "build-web-libs: no source tarball for $1 in $SOURCES_DIR" >&2; exit 1; }
  rm -rf "$WORK/$1"
  mkdir -p "$WORK/$1"
  tar -xf "$src" -C "$WORK/$1" --strip-components=1
}
log_of() { echo "$WORK/$1.log"; }
run_logged() {
  local name=$1; shift
  if ! "$@" >>"$(log_of "$name")" 2>&1; then
    echo "build-web-libs: building $name failed; the end of $(log_of "$name"):" >&2
    tail -n 30 "$(log_of "$name")" >&2
    return 1
  fi
}
cmake_lib() {  # name, extra cmake arguments...
  local name=$1; shift
  run_logged "$name" emcmake cmake -S "$WORK/$name" -B "$WORK/$name/build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DCMAKE_FIND_ROOT_PATH="$PREFIX" "$@"
  run_logged "$name" cmake --build "$WORK/$name/build" -j "$JOBS"
  run_logged "$name" cmake --install "$WORK/$name/build"
}

build_zlib() {
  unpack zlib
  # Its CMake build wants win32/zlib1.rc, which Debian's tarball leaves out.
  (cd "$WORK/zlib" && run_logged zlib emconfigure ./configure --static --prefix="$PREFIX" &&
     run_logged zlib emmake make -j "$JOBS" libz.a && run_logged zlib emmake make install)
}
build_libpng() {
  unpack libpng1.6
  cmake_lib libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include"
}
build_freetype() {
  unpack freetype
  # Against our zlib: its own copy clashes with libz at link time.
  cmake_lib freetype -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON \
    -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include"
}
build_sdl2() {
  unpack libsdl2
  cmake_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
}
build_sdl2_ttf() {
  unpack libsdl2-ttf
  # One C file; its build system would look for a freetype of the host.
  run_logged libsdl2-ttf emcc $CFLAGS -c "$WORK/libsdl2-ttf/SDL_ttf.c" -o "$WORK/libsdl2-ttf/SDL_ttf.o" \
    -I"$PREFIX/include/SDL2" -I"$PREFIX/include/freetype2" -I"$PREFIX/include"
  run_logged libsdl2-ttf emar rcs "$PREFIX/lib/libSDL2_ttf.a" "$WORK/libsdl2-ttf/SDL_ttf.o"
  cp "$WORK/libsdl2-ttf/SDL_ttf.h" "$PREFIX/include/SDL2/"
}

build_libsodium() {
  unpack libsodium
  # Debian's tarball has no configure script (it is made by autotools, which the build does not
  # need otherwise), so the portable C code is compiled as it is: no assembly, no threads; the
  # game only checks Ed25519 signatures and reads hexadecimal and base64. The linker keeps what
  # is used.
  local dir=$WORK/libsodium
  sed -e 's/@VERSION@/1.0.18/' -e 's/@SODIUM_LIBRARY_VERSION_MAJOR@/10/' -e 's/@SODIUM_LIBRARY_VERSION_MINOR@/3/' \
    -e 's/@SODIUM_LIBRARY_MINIMAL_DEF@/#define SODIUM_LIBRARY_MINIMAL 1/' \
    "$dir/src/libsodium/include/sodium/version.h.in" >"$dir/src/libsodium/include/sodium/version.h"
  mkdir -p "$dir/objects"
  (cd "$dir" && find src/libsodium -name '*.c' | sort >sources.txt)
  run_logged libsodium xargs -a "$dir/sources.txt" -P "$JOBS" -I{} sh -c \
    'emcc $CFLAGS -DNATIVE_LITTLE_ENDIAN=1 -DCONFIGURED=1 -DSODIUM_STATIC=1 -I"$0/src/libsodium/include" \
       -I"$0/src/libsodium/include/sodium" -c "$0/{}" -o "$0/objects/$(echo {} | tr / _).o"' "$dir"
  rm -f "$PREFIX/lib/libsodium.a"
  run_logged libsodium emar rcs "$PREFIX/lib/libsodium.a" "$dir"/objects/*.o
  mkdir -p "$PREFIX/include"
  cp -r "$dir/src/libsodium/include/sodium" "$dir/src/libsodium/include/sodium.h" "$PREFIX/include/"
}

# name, builder; libraries that others need come first in their group.
build() {
  local name=$1 fn=$2
  if is_built "$name"; then return 0; fi
  : >"$(log_of "$name")"
  echo "  building $name for WebAssembly (log: $(log_of "$name"))"
  # Called in a list (&&), where `set -e` does not stop at a failed step.
  "$fn" || return 1
  stamp_for "$name" >"$WORK/$name.stamp"
}

# SDL2's configure step is slow (every check is a link), so it runs beside the other chain.
build libsdl2 build_sdl2 &
sdl_pid=$!
status=0
{ build zlib build_zlib && build libpng1.6 build_libpng && build freetype build_freetype &&
  build libsodium build_libsodium; } || status=1
wait $sdl_pid || status=1
[ $status -eq 0 ] || exit 1
build libsdl2-ttf build_sdl2_ttf
