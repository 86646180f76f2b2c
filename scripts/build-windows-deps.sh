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

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
apt_wait=(-o DPkg::Lock::Timeout=300)

# deb-src entries mirroring the deb ones of Debian's archive, written beside
# them: deb822 stanzas (*.sources) with Types: deb-src, and the one-line
# format (sources.list) with deb-src lines. Third-party repositories are left
# out: most publish no sources, and apt-get update would fail on them.
add_deb_src() {
  local out=/etc/apt/sources.list.d/velotrine-deb-src.sources
  local list=/etc/apt/sources.list.d/velotrine-deb-src.list
  local tmp
  tmp="$(mktemp)"
  shopt -s nullglob
  local sources=(/etc/apt/sources.list.d/*.sources)
  shopt -u nullglob
  for file in "${sources[@]}"; do
    [ "$file" = "$out" ] && continue
    awk 'BEGIN { RS = ""; FS = "\n" }
         { types = 0; debian = 0; off = 0; out = ""
           for (i = 1; i <= NF; i++) {
             line = $i
             if (line ~ /^Types:/) {
               if (line ~ /[: ]deb( |$)/) types = 1
               line = "Types: deb-src"
             }
             if (line ~ /^URIs:.*debian\.org/) debian = 1
             if (line ~ /^Enabled: *no/) off = 1
             out = out line "\n"
           }
           if (types && debian && !off) printf "%s\n", out }' "$file" >>"$tmp"
  done
  if [ -s "$tmp" ]; then
    $sudo install -m 644 "$tmp" "$out"
    echo "Added deb-src entries: $out"
  fi
  : >"$tmp"
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed -n -E 's/^deb[[:space:]]+(.*debian\.org.*)$/deb-src \1/p' >>"$tmp" || true
  if [ -s "$tmp" ]; then
    $sudo install -m 644 "$tmp" "$list"
    echo "Added deb-src entries: $list"
  fi
  rm -f "$tmp"
}

if ! windows_source_dsc libsdl2 >/dev/null; then
  add_deb_src
  $sudo apt-get "${apt_wait[@]}" update -qq
  windows_source_dsc libsdl2 >/dev/null || { echo "apt has no Debian sources even after adding deb-src entries" >&2; exit 1; }
fi

prefix="$(windows_prefix)"
cache="$(windows_cache_dir)"
mkdir -p "$cache"
# One build at a time per prefix: two builds (two worktrees) asking at once
# would install into the same folder.
exec 9>"$prefix.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

echo "Building the Windows libraries into $prefix" >&2
rm -rf "$prefix"
work="$prefix.build"
rm -rf "$work"
mkdir -p "$work" "$cache/sources" "$prefix"
start=$(date +%s)

# The source package, unpacked with Debian's patches applied. apt checks
# every file it downloads against the signed Sources index. mpg123's source
# lists an upstream signature (.asc) the archive does not serve, so apt-get
# exits non-zero although the tarball is there: accepted when only .asc
# files are missing, and dpkg-source then skips its own check (--no-check)
# of files apt has verified.
unpack() {
  local package="$1" dsc file
  dsc="$(windows_source_dsc "$package")"
  if ! (cd "$cache/sources" && apt-get source --download-only -qq "$package" >"$work/$package.fetch.log" 2>&1); then
    for file in $(apt-get source --print-uris "$package" | awk '/^'"'"'/ { print $2 }'); do
      case "$file" in *.asc) continue ;; esac
      [ -f "$cache/sources/$file" ] || { cat "$work/$package.fetch.log" >&2; return 1; }
    done
  fi
  dpkg-source --no-check -x "$cache/sources/$dsc" "$work/$package" >/dev/null 2>&1
}

# Fails unless each file given exists in the prefix: a library whose build
# quietly installed elsewhere (or nothing) stops here, not in the show's link.
installed() {
  local file
  for file in "$@"; do
    [ -e "$prefix/$file" ] || { echo "missing after the build: $prefix/$file" >&2; exit 1; }
  done
}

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

rm -rf "$work"
touch "$prefix/.complete"
echo "Windows libraries built in $(( $(date +%s) - start )) s" >&2
echo "$prefix"
