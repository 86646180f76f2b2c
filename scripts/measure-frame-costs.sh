#!/usr/bin/env bash
# Measures what a drawn frame costs at each demo unit of the show: the
# table the render's split weighs its stretches by (kShowFrameCosts in
# app/render/render_split.cpp). For each unit it renders a few frames at a
# quarter and at three quarters into it as a stretch of their own (--frames,
# one process with every rasteriser thread), and times each frame by the
# byte the render writes per finished frame (--progress-fd): the first
# frame's time holds the run-up and start-up and is left out. Run it on a
# quiet machine.
#
#   scripts/measure-frame-costs.sh [--size WxH] [--frames N] [--skip K] [--units N] [--program PATH] [--data DIR]
#
# The encoder takes the first few dozen frames into its look-ahead without
# making the render wait, so few frames (the default 10) time the drawing
# alone, which run-up frames cost as well; --frames 70 --skip 45 times only
# frames past the look-ahead, the encoding included.
#
# Prints one line a unit: the unit, the median seconds of a frame at each of
# its two points, their mean, and that mean in thousandths of the costliest
# unit's (the table's values).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
program="$build/velotrine"
data_dir="$build"
size=1280x720 frames=10 skip=0 units=18
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size="$2"; shift 2 ;;
    --frames) frames="$2"; shift 2 ;;
    --skip) skip="$2"; shift 2 ;;
    --units) units="$2"; shift 2 ;;
    --program) program="$2"; shift 2 ;;
    --data) data_dir="$2"; shift 2 ;;
    -h|--help) sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "measure-frame-costs: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -x "$program" ] || { echo "measure-frame-costs: no program at $program" >&2; exit 2; }
program="$(cd "$(dirname "$program")" && pwd)/$(basename "$program")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo "# $(date -u +%FT%TZ) $(uname -n), $(nproc) cores, --size $size, $frames frames a point, load $(cut -d' ' -f1-3 /proc/loadavg)"

# Seconds between the bytes of the progress descriptor, one a frame, read
# by a timer of its own (python's clock, not the render's).
time_frames() {   # first last
  (cd "$data_dir" && "$program" --render "$work/s.mp4" --frames "$1-$2" --size "$size" --progress-fd 3 \
     3>&1 >/dev/null 2>"$work/log") | SKIP="$skip" python3 -c '
import os, sys, time, statistics
times = []
while sys.stdin.buffer.read(1):
    times.append(time.monotonic())
gaps = [b - a for a, b in zip(times, times[1:])][int(os.environ["SKIP"]):]
print(f"{statistics.median(gaps):.4f}" if gaps else "nan")'
  rm -f "$work/s.mp4"
}

# 25 frames a second: a unit (16 s) is 400 frames.
results=()
for ((unit = 0; unit < units; unit++)); do
  line="$unit"
  for quarter in 1 3; do
    first=$((unit * 400 + quarter * 100))
    line+=" $(time_frames "$first" $((first + frames)))"
  done
  results+=("$line")
done
printf '%s\n' "${results[@]}" | awk '
  { unit[NR] = $1; a[NR] = $2; b[NR] = $3; m[NR] = ($2 + $3) / 2; if (m[NR] > top) top = m[NR] }
  END {
    printf "%-5s %8s %8s %8s %6s\n", "unit", "at_1/4", "at_3/4", "mean", "table"
    for (i = 1; i <= NR; i++) printf "%-5d %8.4f %8.4f %8.4f %6d\n", unit[i], a[i], b[i], m[i], m[i] / top * 1000 + 0.5
  }'
echo "# load after: $(cut -d' ' -f1-3 /proc/loadavg)"
