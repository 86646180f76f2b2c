#!/usr/bin/env bash
# Builds the show for a web browser (WebAssembly on WebGL 2 and Web Audio):
#
#   bash scripts/build-web.sh
#
# installs what is missing (scripts/install.sh, with Debian's emscripten),
# builds the WebAssembly libraries once per machine
# (scripts/build-web-deps.sh), makes the content with the native build's
# generator in build/ (or $BUILD_DIR), then builds into build-web/ (or
# $WEB_BUILD_DIR). Its site/ folder is the page, static files any web server
# serves:
#
#   cd build-web/site && python3 -m http.server --bind 127.0.0.1
#
# Prints the site's folder last.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
web="${WEB_BUILD_DIR:-$root/build-web}"

"$root/scripts/install.sh" emscripten
prefix="$("$root/scripts/build-web-deps.sh" | tail -n 1)"
source "$root/scripts/web-prefix.sh"
web_emscripten_env "$prefix"

# The content generator is a native program; the web build takes its output
# (the same bytes on every run).
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target content >/dev/null

# Release: RelWithDebInfo's debugging information would make the download
# several times larger.
emcmake cmake -S "$root" -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVELOTRINE_WEB_PREFIX="$prefix" -DVELOTRINE_CONTENT_DIR="$build" >/dev/null
cmake --build "$web" ${JOBS:+-j "$JOBS"}
ls "$web"/site/index.html "$web"/site/velotrine.js "$web"/site/velotrine.wasm "$web"/site/velotrine.data >/dev/null
echo "$web/site"
