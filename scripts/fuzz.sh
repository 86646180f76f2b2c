#!/usr/bin/env bash
# Fuzzes the readers of outside bytes (soundtrack tags, soundtrack decode,
# pictures, the settings file) with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer.
#
#   bash scripts/fuzz.sh [-t SECONDS] [tags] [decode] [picture] [key_file]
#
# Builds the targets with clang into build-fuzz/ (or $FUZZ_BUILD_DIR), makes
# the seed corpus, then runs each target named (default: all four) for
# SECONDS (default 600) at low priority, one after another, keeping what it
# learns in build-fuzz/fuzz-corpus/<target>/. At the end it prints, for each,
# the inputs run, the coverage reached and any finding with the command that
# reproduces it, and exits 1 when any target found something. Needs clang
# and its libFuzzer runtime (Debian: clang and libclang-rt-14-dev), which it
# installs when they are missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds=600
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    -t) seconds="$2"; shift 2 ;;
    tags|decode|picture|key_file) targets+=("$1"); shift ;;
    *) echo "usage: $0 [-t SECONDS] [tags] [decode] [picture] [key_file]" >&2; exit 2 ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(tags decode picture key_file)

# Only fuzzing needs these, so the default install leaves them out.
bash "$root/scripts/install.sh" clang libclang-rt-14-dev
command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is needed" >&2; exit 1; }
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if ! grep -q '^TARN_HAVE_LIBFUZZER:INTERNAL=1' "$build/CMakeCache.txt"; then
  echo "fuzz.sh: clang here cannot link -fsanitize=fuzzer (install its libFuzzer runtime)" >&2
  exit 1
fi
nice -n 10 cmake --build "$build" -j 2 --target "${targets[@]/#/fuzz_}"

seeds="$build/fuzz-seeds"
[ -d "$seeds/key_file" ] || bash "$root/tests/fuzz/make_seeds.sh" "$seeds" >/dev/null
summary=()
findings_total=0
for target in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$target"
  findings="$build/fuzz-findings/$target"
  log="$build/fuzz-$target.log"
  mkdir -p "$corpus" "$findings"
  echo "fuzzing $target for $seconds s (log: $log)"
  # Inputs saved by earlier runs stay for reproducing; only this run's count.
  earlier=" $(cd "$findings" && echo *) "
  # A finding stops the run; the log and the saved input tell what it was.
  status=0
  ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="print_stacktrace=1" \
    nice -n 10 "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$seeds/$target" >"$log" 2>&1 || status=$?
  runs="$(grep -o '^stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)"
  coverage="$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1 || true)"
  line="$target: ${runs:-?} inputs in $seconds s, ${coverage:-no coverage line}, corpus $(ls "$corpus" | wc -l) files"
  # crash-, leak-, timeout- and oom- files are findings; a slow-unit- file
  # only says one input took over 10 s, which a busy machine can cause too.
  found=() slow=()
  for file in "$findings"/*; do
    case "$earlier" in *" $(basename "$file") "*) continue ;; esac
    case "$(basename "$file")" in
      slow-unit-*) slow+=("$file") ;;
      *) [ -e "$file" ] && found+=("$file") ;;
    esac
  done
  if [ $status -ne 0 ] || [ ${#found[@]} -gt 0 ]; then
    findings_total=$((findings_total + 1))
    line="$line; FINDING (exit $status):"
    for file in "${found[@]}"; do
      line="$line
    reproduce: $build/tests/fuzz/fuzz_$target $file"
    done
    line="$line
    report: $(grep -m1 -E 'ERROR|runtime error|SUMMARY' "$log" || echo "see $log")"
  else
    line="$line; no finding"
  fi
  for file in "${slow[@]}"; do
    line="$line
    slow input (time it again: $build/tests/fuzz/fuzz_$target $file)"
  done
  summary+=("$line")
done
echo
printf '%s\n' "${summary[@]}"
# A finding fails the run, so a script or CI job that fuzzes notices it.
if [ $findings_total -gt 0 ]; then
  echo "fuzz.sh: $findings_total of ${#targets[@]} targets found something" >&2
  exit 1
fi
