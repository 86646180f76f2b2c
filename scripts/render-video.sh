#!/usr/bin/env bash
# Renders the show to an H.264/AAC MP4 with the program's render mode (no
# display, X server or dialog needed). A thin wrapper that finds the program
# and its data/ in the build folder:
#
#   scripts/render-video.sh [-o FILE] [--data DIR] [--program PATH]
#                           [--size WxH] [--from T] [--to T] [--fps N]
#                           [--crf N] [--jobs N]
#
#   -o, --output FILE  the video to write (default: velotrine.mp4)
#   --data DIR         folder holding data/ (default: the build folder)
#   --program PATH     the show's program (default: velotrine in the build folder)
#   --screen WxH       the old way of giving the size: a 4:3 screen whose
#                      16:9 band was the video (1280x960 gives 1280x720)
#   anything else      passed on to "velotrine --render FILE" (see README,
#                      "Rendering a video")
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
output="velotrine.mp4"
data_dir="$build"
program="$build/velotrine"
pass=()

die() { echo "render-video: $*" >&2; exit 2; }

while [ $# -gt 0 ]; do
  case "$1" in
    -o|--output) output="${2:?-o wants a file name}"; shift 2 ;;
    --data) data_dir="${2:?--data wants a folder}"; shift 2 ;;
    --program) program="${2:?--program wants a path}"; shift 2 ;;
    --screen)
      [[ "${2:-}" =~ ^([0-9]+)x([0-9]+)$ ]] || die "--screen wants WIDTHxHEIGHT, got '${2:-}'"
      pass+=(--size "$(( BASH_REMATCH[1] / 2 * 2 ))x$(( BASH_REMATCH[2] * 3 / 4 / 2 * 2 ))")
      shift 2 ;;
    -h|--help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) pass+=("$1"); shift ;;
  esac
done

[ -x "$program" ] || die "no program at $program (build first: bash scripts/build.sh)"
[ -d "$data_dir/data" ] || die "no data/ in $data_dir"
case "$output" in /*) ;; *) output="$PWD/$output" ;; esac
program="$(cd "$(dirname "$program")" && pwd)/$(basename "$program")"
cd "$data_dir"
exec "$program" --render "$output" "${pass[@]}"
