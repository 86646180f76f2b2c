#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit, GL and
# end-to-end) on a virtual X server with Mesa's software rasteriser and SDL's
# silent audio driver. Ends with CTest's summary; fails when any test fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/install.sh"
"$root/scripts/build.sh"
# The Windows program and its tests, run under Wine (tests/windows/).
"$root/scripts/build-windows.sh"
# The web page (build-web/site: the show as WebAssembly), which the browser
# tests serve.
"$root/scripts/build-web.sh" >/dev/null

export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export LIBGL_ALWAYS_SOFTWARE=1
export GALLIUM_DRIVER=llvmpipe
cd "$build"
# -noreset: tests connect and disconnect all the time, two at once; a server
# that resets whenever its last client leaves drops a connection that arrives
# during the reset, and the test dies of SIGPIPE before it has begun.
exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j2 "$@"
