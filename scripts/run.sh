#!/usr/bin/env bash
# Installs what is missing, builds, and starts the show from the build
# folder, which holds the generated data/. On a machine without a display
# (no DISPLAY or WAYLAND_DISPLAY) it renders the show to velotrine.mp4 in the
# current folder instead, since a video is then the only way to see it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/install.sh"
"$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display here: rendering the show to a video instead." >&2
  video="$PWD/velotrine.mp4"
  cd "$build"
  exec ./velotrine --render "$video" "$@"
fi
cd "$build"
exec ./velotrine "$@"
