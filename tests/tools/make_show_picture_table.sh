#!/usr/bin/env bash
# Makes tests/gl/show_picture_table.txt again from the built show, the way
# the test measures it (Mesa's software rasteriser on a virtual X server),
# and keeps the measured frames for a look before the table is committed.
#
#   bash tests/tools/make_show_picture_table.sh [build folder]
#
# Run it only after a deliberate change of the picture, and look at the
# frames it names: the table is what the picture test holds the show to.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
program="$build/tests/gl_show_picture_test"
[ -x "$program" ] || { echo "no $program: build first (bash scripts/build.sh)" >&2; exit 1; }
frames="$(mktemp -d /tmp/show-picture-frames.XXXXXX)"
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
export SHOW_PICTURE_WRITE_TABLE="$root/tests/gl/show_picture_table.txt" SHOW_PICTURE_KEEP_FRAMES="$frames"
export TARN_BUILD_DIR="$build"
cd "$build/tests"
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$program" --gtest_filter='ShowPicture.*' >/dev/null || true
[ -s "$SHOW_PICTURE_WRITE_TABLE" ] || { echo "the table was not written" >&2; exit 1; }
echo "wrote $SHOW_PICTURE_WRITE_TABLE; the frames it was measured on are in $frames"
