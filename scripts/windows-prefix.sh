#!/usr/bin/env bash
# Prints the folder that holds the Windows (x86_64-w64-mingw32) libraries
# the cross-build links: ${XDG_CACHE_HOME:-~/.cache}/velotrine/mingw64-<key>,
# where the key is a hash of the Debian source versions of the libraries,
# the cross-compiler's version and the recipe (scripts/build-windows-deps.sh
# and the toolchain file). A new source version or recipe gives a new folder,
# so a prefix is never half old and half new; the same ones reuse it.
#
#   bash scripts/windows-prefix.sh          # prints the folder
#   source scripts/windows-prefix.sh        # defines the functions only
#
# Needs deb-src entries in apt's sources (build-windows-deps.sh adds them).

# Debian source packages of the Windows libraries, in build order.
windows_source_packages=(libsdl2 mpg123 libjpeg-turbo kissfft googletest)

source "$(dirname "${BASH_SOURCE[0]}")/debian-sources.sh"

windows_prefix_key() {
  local here
  here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  debian_prefix_key windows_source_packages \
    "gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev" \
    "$here/build-windows-deps.sh" "$here/debian-sources.sh" "$here/../cmake/mingw-w64-x86_64.cmake"
}

windows_prefix() {
  local key
  key="$(windows_prefix_key)" || return 1
  echo "$(debian_cache_dir)/mingw64-$key"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  windows_prefix
fi
