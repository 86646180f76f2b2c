#!/usr/bin/env bash
# Measures what a render costs with N processes side by side and T
# rasteriser threads each (Mesa's LP_NUM_THREADS): the table the render's
# default --jobs is derived from (app/render/render_split.cpp). Each row is
# one render of the same stretch, one after the other, timed by /usr/bin/time
# (wall, and processor time of the render and every process it started).
# Run it on a quiet machine: anything else running skews every row.
#
#   scripts/measure-jobs.sh [--from T] [--to T] [--size WxH] [--cpus LIST]
#                           [--program PATH] [--data DIR] [ROW]...
#
#   ROW        JxT: J processes (--jobs J), T rasteriser threads each; Jxd:
#              --jobs J with the threads the render shares out itself; d: the
#              render's own choice of both. Default: the full table below.
#   --from T, --to T  the stretch (default 100 to 130, the busy 30 s)
#   --size WxH        default 1280x720
#   --cpus LIST       run under taskset -c LIST (a machine with fewer cores)
#
# It prints one line a row: jobs, threads, wall s, processor s, cores busy
# (processor / wall), and wall against the first row's.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
program="$build/velotrine"
data_dir="$build"
from=100 to=130 size=1280x720 cpus=""
rows=()
while [ $# -gt 0 ]; do
  case "$1" in
    --from) from="$2"; shift 2 ;;
    --to) to="$2"; shift 2 ;;
    --size) size="$2"; shift 2 ;;
    --cpus) cpus="$2"; shift 2 ;;
    --program) program="$2"; shift 2 ;;
    --data) data_dir="$2"; shift 2 ;;
    -h|--help) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) rows+=("$1"); shift ;;
  esac
done
[ -x "$program" ] || { echo "measure-jobs: no program at $program" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "measure-jobs: needs /usr/bin/time (package time)" >&2; exit 2; }
program="$(cd "$(dirname "$program")" && pwd)/$(basename "$program")"
cores=$(if [ -n "$cpus" ]; then taskset -c "$cpus" nproc; else nproc; fi)
if [ ${#rows[@]} -eq 0 ]; then
  # One process with every thread; then the job counts a machine of this
  # size might want, each with the threads shared out evenly, fewer, and
  # more than the cores (the main threads leave the rasterisers idle at
  # times, so a few more than the cores may pay).
  rows=("1x$cores" "d")
  for jobs in 2 3 4 6 8; do
    [ "$jobs" -le "$cores" ] || continue
    even=$((cores / jobs))
    rows+=("${jobs}xd")
    for threads in $((even > 1 ? even - 1 : 1)) $even $((even + 1)) $((even * 3 / 2 + 1)); do
      rows+=("${jobs}x$threads")
    done
  done
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo "# $(date -u +%FT%TZ) $(uname -n), $cores cores${cpus:+ (taskset -c $cpus)}, --from $from --to $to --size $size"
echo "# load before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-6s %-8s %8s %10s %6s %7s\n' jobs threads wall_s cpu_s busy ratio
base=""
for row in "${rows[@]}"; do
  jobs="${row%%x*}" threads="${row#*x}"
  [ "$row" = d ] && jobs=d threads=d
  args=(--render "$work/out.mp4" --from "$from" --to "$to" --size "$size")
  [ "$jobs" = d ] || args+=(--jobs "$jobs")
  env=(env -u LP_NUM_THREADS)
  [ "$threads" = d ] || env=(env LP_NUM_THREADS="$threads")
  run=("${env[@]}" /usr/bin/time -f '%e %U %S' -o "$work/time" "$program" "${args[@]}")
  [ -z "$cpus" ] || run=(taskset -c "$cpus" "${run[@]}")
  (cd "$data_dir" && "${run[@]}") 2>"$work/log" || { tail -5 "$work/log" >&2; echo "measure-jobs: $row failed" >&2; exit 1; }
  read -r wall user sys <"$work/time"
  chose="$(grep -o 'in [0-9]* stretches' "$work/log" | grep -o '[0-9]*' || echo 1)"
  [ "$jobs" != d ] || jobs="d=$chose"
  rm -rf "$work/out.mp4" "$work/out.stretches"
  [ -n "$base" ] || base="$wall"
  awk -v j="$jobs" -v t="$threads" -v w="$wall" -v u="$user" -v s="$sys" -v b="$base" \
    'BEGIN { printf "%-6s %-8s %8.1f %10.1f %6.1f %7.3f\n", j, t, w, u + s, (u + s) / w, w / b }'
done
echo "# load after: $(cut -d' ' -f1-3 /proc/loadavg)"
