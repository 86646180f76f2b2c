#!/usr/bin/env bash
# Builds the show for 64-bit Windows on Debian, and its two packages:
#
#   bash scripts/build-windows.sh
#
# installs what is missing (scripts/install.sh), builds the Windows
# libraries once per machine (scripts/build-windows-deps.sh), makes the
# content with the native build's generator in build/ (or $BUILD_DIR), then
# cross-builds into build/windows/ (or $WINDOWS_BUILD_DIR):
#
#   velotrine.exe and its DLLs, data/     run as they are (under Wine too)
#   velotrine-<version>-win64.zip         the program's folder, zipped
#   velotrine-<version>-win64.exe         the installer
#   tests/*.exe                           unit tests of the plain logic
#
# Prints the two packages' paths last.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
windows="${WINDOWS_BUILD_DIR:-$build/windows}"

"$root/scripts/install.sh"
prefix="$("$root/scripts/build-windows-deps.sh" | tail -n 1)"

# The content generator is a native program; the Windows build takes its
# output (the same bytes on every run).
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target content >/dev/null

cmake -S "$root" -B "$windows" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DVELOTRINE_WINDOWS_PREFIX="$prefix" -DVELOTRINE_CONTENT_DIR="$build" >/dev/null
cmake --build "$windows"
(cd "$windows" && cpack -G ZIP >/dev/null && cpack -G NSIS >/dev/null)
ls "$windows"/velotrine-*-win64.zip "$windows"/velotrine-*-win64.exe
