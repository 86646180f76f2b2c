#!/usr/bin/env bash
# Builds what the web build links, as WebAssembly with Debian's emscripten,
# from Debian's own source packages, into the prefix scripts/web-prefix.sh
# names:
#
#   emcache/       emscripten's cache: its system libraries (links to the
#                  frozen ones Debian ships) and SDL2's port built from
#                  Debian's SDL2 source (-sUSE_SDL=2 finds it there)
#   lib/, include/ libmpg123, libjpeg-turbo and KissFFT, static, with their
#                  pkg-config files
#
# Does nothing when that prefix is complete already; prints its path last
# either way.
#
#   bash scripts/build-web-deps.sh
#
# Adds deb-src entries for Debian's archive when apt has none. emscripten
# comes from scripts/install.sh (scripts/build-web.sh asks for it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/web-prefix.sh"
jobs="${JOBS:-$(nproc)}"

debian_need_sources libsdl2

prefix="$(web_prefix)"
debian_prefix_begin "$prefix" "the WebAssembly libraries"
work="$prefix.build"

unpack() { debian_unpack "$1" "$work/$1"; }
installed() { debian_installed "$prefix" "$@" || exit 1; }

web_emscripten_env "$prefix"
export EMCC_CORES="$jobs"
# emscripten's cache of its own: Debian's frozen one by links (its system
# libraries, 750 MB, are only read), the headers copied, as a port installs
# its own beside them and must not write through a link into /usr/share.
system_cache=/usr/share/emscripten/cache
mkdir -p "$EM_CACHE"
cp -r "$system_cache/sysroot" "$EM_CACHE/" 2>/dev/null || true
rm -rf "$EM_CACHE/sysroot/lib"
cp -rs "$system_cache/sysroot/lib" "$EM_CACHE/sysroot/lib"
cp "$system_cache/sysroot_install.stamp" "$EM_CACHE/"
: >"$EM_CACHE/cache.lock"

# SDL2 as emscripten's port, from Debian's SDL2 source in place of the
# release the port names. The port's list of files is 2.0.20's: five that
# later SDL2 versions call from the listed ones (GUIDs, a list, CRC-16, the
# controller types, the window title helpers) are compiled with the port's
# own flags and added to its library. The port's download marker then names
# the port's own address, so later builds take the copy as it is and never
# reach for the network.
unpack libsdl2
EMCC_LOCAL_PORTS="sdl2=$work/libsdl2" embuilder build sdl2 >"$work/sdl2.log" 2>&1 ||
  { tail -n 30 "$work/sdl2.log" >&2; exit 1; }
sdl_lib="$EM_CACHE/sysroot/lib/wasm32-emscripten/libSDL2.a"
[ -f "$sdl_lib" ] || { echo "SDL2's port built no $sdl_lib" >&2; exit 1; }
extras=()
for source in SDL_guid.c SDL_list.c stdlib/SDL_crc16.c joystick/controller_type.c SDL_utils.c; do
  object="$work/sdl2-extra-$(basename "$source" .c).o"
  emcc -c "$work/libsdl2/src/$source" -o "$object" -I"$EM_CACHE/sysroot/include/SDL2" -O2 -w
  extras+=("$object")
done
emar rs "$sdl_lib" "${extras[@]}"
sdl_port="$(python3 -c 'import sys; sys.path.insert(0, "/usr/share/emscripten"); from tools.ports import sdl2; print(sdl2.SUBDIR)')"
python3 - "$EM_CACHE/ports/sdl2/.emscripten_url" <<'PY'
import sys
sys.path.insert(0, "/usr/share/emscripten")
from tools.ports import sdl2
with open(sys.argv[1], "w") as marker:
    marker.write("https://github.com/libsdl-org/SDL/archive/" + sdl2.TAG + ".zip\n")
PY
installed emcache/sysroot/lib/wasm32-emscripten/libSDL2.a emcache/sysroot/include/SDL2/SDL.h "emcache/ports/sdl2/$sdl_port"

export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
export PKG_CONFIG_PATH=""
cmake_build() {
  local src="$1"; shift
  emcmake cmake -S "$src" -B "$src/build-web" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    "$@" >"$src/configure.log" 2>&1 || { tail -n 30 "$src/configure.log" >&2; exit 1; }
  cmake --build "$src/build-web" -j "$jobs" >"$src/build.log" 2>&1 || { tail -n 30 "$src/build.log" >&2; exit 1; }
  cmake --install "$src/build-web" >"$src/install.log"
}

# libmpg123 alone, with the generic floating-point decoder (no assembly in
# WebAssembly), no output modules, no network; only its library is built
# and installed.
unpack mpg123
(cd "$work/mpg123" &&
 emconfigure ./configure --host=wasm32-unknown-none --prefix="$prefix" --with-cpu=generic_fpu \
   --with-audio=dummy --enable-modules=no --enable-network=no --enable-static --disable-shared \
   >configure.log 2>&1 &&
 emmake make -j "$jobs" src/libmpg123/libmpg123.la >build.log 2>&1) ||
  { tail -n 30 "$work/mpg123/configure.log" "$work/mpg123/build.log" >&2; exit 1; }
mkdir -p "$prefix/lib/pkgconfig" "$prefix/include"
cp "$work/mpg123/src/libmpg123/.libs/libmpg123.a" "$prefix/lib/"
cp "$work/mpg123/src/libmpg123/mpg123.h" "$work/mpg123/src/libmpg123/fmt123.h" "$prefix/include/"
cp "$work/mpg123/libmpg123.pc" "$prefix/lib/pkgconfig/"
installed lib/libmpg123.a include/mpg123.h lib/pkgconfig/libmpg123.pc

# libjpeg-turbo, the version-6 interface, plain C (no SIMD for WebAssembly).
# Its configure step measures size_t and unsigned long by running a test
# program, which under emscripten reads back 9; both are 4 bytes in wasm32.
# Its install dirs are made absolute against the working folder, so they are
# given whole.
unpack libjpeg-turbo
cmake_build "$work/libjpeg-turbo" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF \
  -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DCMAKE_INSTALL_INCLUDEDIR="$prefix/include" \
  -DCMAKE_INSTALL_BINDIR="$work/libjpeg-turbo/unused-bin" -DCMAKE_INSTALL_DATAROOTDIR="$work/libjpeg-turbo/unused-share" \
  -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4
installed lib/libjpeg.a include/jpeglib.h

# KissFFT, float, as a static library (kissfft-float.pc). Its install dirs
# must be given, or it installs to /.
unpack kissfft
cmake_build "$work/kissfft" -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_INCLUDEDIR=include \
  -DCMAKE_INSTALL_BINDIR=bin -DKISSFFT_DATATYPE=float -DKISSFFT_STATIC=ON -DKISSFFT_TEST=OFF \
  -DKISSFFT_TOOLS=OFF -DKISSFFT_PKGCONFIG=ON -DKISSFFT_OPENMP=OFF
installed lib/libkissfft-float.a lib/pkgconfig/kissfft-float.pc include/kissfft/kiss_fftr.h

debian_prefix_end "$prefix" "WebAssembly libraries"
