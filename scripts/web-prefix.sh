#!/usr/bin/env bash
# Prints the folder that holds the WebAssembly libraries the web build links
# and emscripten's own cache with SDL2's port in it:
# ${XDG_CACHE_HOME:-~/.cache}/velotrine/emscripten-<key>, where the key is a
# hash of the Debian source versions of the libraries, emscripten's version
# and the recipe (scripts/build-web-deps.sh and the helpers it shares). A new
# source version or recipe gives a new folder, so a prefix is never half old
# and half new; the same ones reuse it.
#
#   bash scripts/web-prefix.sh          # prints the folder
#   source scripts/web-prefix.sh        # defines the functions only
#
# Needs deb-src entries in apt's sources (build-web-deps.sh adds them).
source "$(dirname "${BASH_SOURCE[0]}")/debian-sources.sh"

# Debian source packages of the web build's libraries, in build order.
web_source_packages=(libsdl2 mpg123 libjpeg-turbo kissfft)

web_prefix_key() {
  local here
  here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  debian_prefix_key web_source_packages emscripten \
    "$here/build-web-deps.sh" "$here/web-prefix.sh" "$here/debian-sources.sh"
}

web_prefix() {
  local key
  key="$(web_prefix_key)" || return 1
  echo "$(debian_cache_dir)/emscripten-$key"
}

# web_emscripten_env PREFIX: what every emscripten call of the web build
# needs. Debian's emscripten finds its JavaScript modules in Debian's node
# folder, and its cache is frozen (read-only system libraries): the prefix
# holds a cache of its own beside them, into which SDL2's port is built.
web_emscripten_env() {
  export NODE_PATH=/usr/share/nodejs
  export EM_CACHE="$1/emcache"
  export EM_FROZEN_CACHE=""   # read as a flag: empty is false
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  web_prefix
fi
