#!/usr/bin/env bash
# Builds the libraries the Windows build links (SDL2, libmpg123,
# libjpeg-turbo, KissFFT, and GoogleTest for the tests) for
# x86_64-w64-mingw32 from Debian's own source packages, into the prefix
# scripts/windows-prefix.sh names. Does nothing when that prefix is complete
# already; prints its path last either way.
#
#   bash scripts/build-windows-deps.sh
#
# Adds deb-src entries for Debian's archive (taken from the machine's own apt
# sources) when apt has none. The compilers and nasm come from
# scripts/install.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/windows-prefix.sh"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
triplet=x86_64-w64-mingw32
jobs="${JOBS:-$(nproc)}"

debian_need_sources libsdl2

prefix="$(windows_prefix)"
debian_prefix_begin "$prefix" "the Windows libraries"
work="$prefix.build"

unpack() { debian_unpack "$1" "$work/$1"; }
installed() { debian_installed "$prefix" "$@" || exit 1; }

export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
export PKG_CONFIG_PATH=""
cmake_build() {
  local src="$1"; shift
  cmake -S "$src" -B "$src/build-win64" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DVELOTRINE_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    "$@" >"$src/configure.log"
  cmake --build "$src/build-win64" -j "$jobs" >"$src/build.log"
  cmake --install "$src/build-win64" >"$src/install.log"
}

# SDL2: the Win32, WGL and WASAPI backends, as SDL2.dll.
unpack libsdl2
cmake_build "$work/libsdl2" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
installed bin/SDL2.dll lib/libSDL2.dll.a lib/cmake/SDL2/SDL2Config.cmake

# libmpg123 alone (no player, no output modules). Without PKG_CONFIG_LIBDIR
# and a Windows audio choice its configure finds the host's libpulse.
unpack mpg123
(cd "$work/mpg123" && ./configure --host=$triplet --prefix="$prefix" \
   CC=$triplet-gcc-posix --with-audio=win32 --enable-shared --disable-static >configure.log 2>&1 &&
 make -j "$jobs" >build.log 2>&1 && make install >install.log 2>&1)
installed bin/libmpg123-0.dll lib/libmpg123.dll.a lib/pkgconfig/libmpg123.pc

# libjpeg-turbo with its SIMD code (nasm), the version-6 interface.
unpack libjpeg-turbo
cmake_build "$work/libjpeg-turbo" -DENABLE_SHARED=ON -DENABLE_STATIC=OFF -DWITH_TURBOJPEG=OFF -DREQUIRE_SIMD=ON
installed bin/libjpeg-62.dll lib/libjpeg.dll.a include/jpeglib.h

# KissFFT, float, as a static library (kissfft-float.pc). Its install dirs
# must be given, or it installs to /.
unpack kissfft
cmake_build "$work/kissfft" -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_INCLUDEDIR=include \
  -DCMAKE_INSTALL_BINDIR=bin -DKISSFFT_DATATYPE=float -DKISSFFT_STATIC=ON -DKISSFFT_TEST=OFF \
  -DKISSFFT_TOOLS=OFF -DKISSFFT_PKGCONFIG=ON -DKISSFFT_OPENMP=OFF
installed lib/libkissfft-float.a lib/pkgconfig/kissfft-float.pc include/kissfft/kiss_fftr.h

# GoogleTest (and GoogleMock) for the unit tests built for Windows.
unpack googletest
cmake_build "$work/googletest" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
installed lib/libgtest.a lib/libgtest_main.a lib/cmake/GTest/GTestConfig.cmake

debian_prefix_end "$prefix" "Windows libraries"
