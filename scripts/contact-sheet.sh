#!/usr/bin/env bash
# Renders the show's frames at a set of demo times into one contact sheet: a
# PNG of small pictures in rows, the demo time under each.
#
#   scripts/contact-sheet.sh [-o FILE] [--times "T T ..."] [--screen WxH]
#                            [--tile W] [--columns N] [--data DIR] [--program PATH]
#
#   -o, --output FILE  the sheet to write (default: contact-sheet.png)
#   --times "T ..."    demo times (units; the credits start at 17.24)
#                      (default: "1 3 5 7 9 11 13 15 16.5 17.5")
#   --screen WxH       the virtual screen each frame is drawn on (default
#                      640x480, a 640x360 picture)
#   --tile W           width of each picture on the sheet (default 200)
#   --columns N        pictures per row (default 5)
#   --data DIR, --program PATH  as for render-video.sh
#
# Each frame is one frame long stretch of scripts/render-video.sh (with the
# run-up that makes it the frame a whole-show video has), so a time early in
# the show takes longer than a late one.
set -uo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
output="contact-sheet.png"
times="1 3 5 7 9 11 13 15 16.5 17.5"
screen="640x480"
tile=200
columns=5
pass=()

die() { echo "contact-sheet: $*" >&2; exit 1; }

while [ $# -gt 0 ]; do
  case "$1" in
    -o|--output) output="${2:?}"; shift 2 ;;
    --times) times="${2:?}"; shift 2 ;;
    --screen) screen="${2:?}"; shift 2 ;;
    --tile) tile="${2:?}"; shift 2 ;;
    --columns) columns="${2:?}"; shift 2 ;;
    --data|--program) pass+=("$1" "${2:?}"); shift 2 ;;
    -h|--help) sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) die "unknown option: $1 (see --help)" ;;
  esac
done
[[ "$tile" =~ ^[0-9]+$ ]] && [ "$tile" -ge 16 ] || die "--tile wants a width of 16 pixels or more, got '$tile'"
[[ "$columns" =~ ^[0-9]+$ ]] && [ "$columns" -ge 1 ] || die "--columns wants a whole number, got '$columns'"
for tool in ffmpeg montage; do
  command -v "$tool" >/dev/null || die "$tool is missing (bash scripts/install.sh installs it)"
done
case "$output" in /*) ;; *) output="$PWD/$output" ;; esac

work="$(mktemp -d "${TMPDIR:-/tmp}/velotrine-sheet.XXXXXX")"
trap 'rm -rf "$work"' EXIT

tiles=()
count=0
for t in $times; do
  [[ "$t" =~ ^[0-9]+(\.[0-9]+)?$ ]] || die "a demo time is a number of units, got '$t'"
  count=$((count + 1))
  # One frame at 25 per second: from the time to 40 ms of soundtrack later.
  to="$(awk -v t="$t" 'BEGIN { printf "%.4fu", t + 0.0025 }')"
  echo "contact-sheet: demo time $t ($count of $(echo $times | wc -w))" >&2
  bash "$root/scripts/render-video.sh" --screen "$screen" --from "${t}u" --to "$to" "${pass[@]}" \
    -o "$work/$count.mp4" 2>"$work/render.log" || { cat "$work/render.log" >&2; die "the frame at $t did not render"; }
  ffmpeg -v error -y -i "$work/$count.mp4" -frames:v 1 -vf "scale=${tile}:-2:flags=area" "$work/$count.png" ||
    die "could not take the frame at $t from its video"
  tiles+=(-label "t = $t" "$work/$count.png")
done
[ "$count" -gt 0 ] || die "no demo time given"

montage "${tiles[@]}" -tile "${columns}x" -geometry +3+3 -background black -fill gray80 \
  -font DejaVu-Sans -pointsize 12 -depth 8 "$output" || die "montage could not make the sheet"
echo "Wrote $output ($count frames)." >&2
