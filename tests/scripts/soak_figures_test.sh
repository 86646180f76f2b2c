#!/usr/bin/env bash
# scripts/soak_figures.py's verdict on a soak's samples: flat figures pass
# (allocator noise, a warm-up and passing spikes included), anything that
# keeps a thread, a file or memory fails, and a run too short to tell says
# so. The samples are made up here, one a minute for an hour unless said.
set -u
root="${TARN_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
work="$(mktemp -d /tmp/soak-figures-test.XXXXXX)"
trap 'rm -rf "$work"' EXIT
failures=0

# samples NAME COUNT AWK_EXPRESSIONS: one line per sample i (0 ..COUNT-1),
# t = 60 i seconds; the expressions give rss_kib, threads, fds, maps, xvfb_rss_kib.
samples() {
  awk -v n="$2" "BEGIN { print \"seconds,rss_kib,threads,fds,maps,xvfb_rss_kib\";
    for (i = 0; i < n; i++) { t = 60 * i; print t \",\" $3 } }" >"$work/$1.csv"
}
noise='(i * 7919 % 13) * 40'   # up to 480 KiB either way of the allocator, no trend
flat="180000 + $noise \",\" 34 \",\" 17 \",\" 900 \",\" 68000"
# A sample now and then catches a retry's passing thread and connection.
spiky="180000 + $noise \",\" 34 + (i % 7 == 3) \",\" 17 + (i % 7 == 3) \",\" 900 \",\" 68000"

# name | samples | figures | expected exit status | text expected in the verdict
cases=(
  "flat|60|$flat|0|rss_kib: .*: flat"
  "warm-up|60|(i < 8 ? 150000 + 3000 * i : 180000) + $noise \",\" (i < 8 ? 30 : 34) \",\" 17 \",\" (i < 8 ? 880 : 900) \",\" 68000|0|threads: .*: flat"
  "passing spikes|60|$spiky|0|fds: .*: flat"
  "a thread kept|60|180000 \",\" (i >= 40 ? 35 : 34) \",\" 17 \",\" 900 \",\" 68000|1|threads: .*GROWS"
  "a file kept at each restart|60|180000 \",\" 34 \",\" 17 + int(i / 12) \",\" 900 \",\" 68000|1|fds: .*GROWS"
  "memory creeping 20 MiB an hour|60|180000 + 340 * i + $noise \",\" 34 \",\" 17 \",\" 900 \",\" 68000|1|rss_kib: .*GROWS"
  "the X server's memory creeping|60|180000 \",\" 34 \",\" 17 \",\" 900 \",\" 68000 + 100 * i|1|xvfb_rss_kib: .*GROWS"
  "a short run|10|$flat|2|too short a run to tell"
)

for entry in "${cases[@]}"; do
  IFS='|' read -r name count figures expected text <<<"$entry"
  samples case "$count" "$figures"
  said="$(/usr/bin/python3 "$root/scripts/soak_figures.py" "$work/case.csv")"
  status=$?
  if [ "$status" != "$expected" ]; then
    echo "FAIL: $name: exit status $status, expected $expected:" >&2
    echo "$said" >&2
    failures=$((failures + 1))
  elif ! grep -qE -- "$text" <<<"$said"; then
    echo "FAIL: $name: the verdict lacks /$text/:" >&2
    echo "$said" >&2
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
done
[ "$failures" = 0 ] || exit 1
echo "PASS"
