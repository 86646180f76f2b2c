#!/usr/bin/env bash
# scripts/fuzz.sh's verdict: a run whose targets found something fails, a
# clean run (a slow input alone included) succeeds. The compiler, the build
# and the fuzz targets are stand-ins on PATH and in the build folder, so the
# script's own logic runs as it is, in a second, without clang.
set -u
root="${TARN_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
work="$(mktemp -d /tmp/fuzz-findings-test.XXXXXX)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

stubs="$work/bin"
mkdir -p "$stubs"
# Every package counts as installed; clang++ only has to exist.
printf '#!/bin/sh\nprintf "install ok installed"\n' >"$stubs/dpkg-query"
printf '#!/bin/sh\nexit 0\n' >"$stubs/clang++"
# The configure step leaves a cache that says libFuzzer links; the build step
# writes each asked-for target as a stand-in that behaves as $FAKE_OUTCOME says.
cat >"$stubs/cmake" <<'STUB'
#!/usr/bin/env bash
set -eu
if [ "$1" = "--build" ]; then
  build="$2"; shift 2
  mkdir -p "$build/tests/fuzz"
  while [ $# -gt 0 ]; do
    if [ "$1" = "--target" ]; then
      shift
      while [ $# -gt 0 ]; do cp "$FAKE_TARGET" "$build/tests/fuzz/$1"; chmod +x "$build/tests/fuzz/$1"; shift; done
    else shift; fi
  done
else
  while [ $# -gt 0 ]; do
    [ "$1" = "-B" ] && { mkdir -p "$2"; echo "TARN_HAVE_LIBFUZZER:INTERNAL=1" >"$2/CMakeCache.txt"; }
    shift
  done
fi
STUB
# What a libFuzzer target does for each outcome: its statistics, an artifact
# under -artifact_prefix and its exit status.
cat >"$work/fake_target" <<'STUB'
#!/usr/bin/env bash
prefix=""
for argument in "$@"; do case "$argument" in -artifact_prefix=*) prefix="${argument#-artifact_prefix=}" ;; esac; done
echo "#2 INITED cov: 10 ft: 12 corp: 1/1b"
case "$FAKE_OUTCOME" in
  clean) echo "stat::number_of_executed_units: 100"; exit 0 ;;
  slow) echo "Slowest unit: 11 s"; echo x >"${prefix}slow-unit-0a1b"; echo "stat::number_of_executed_units: 100"; exit 0 ;;
  crash) echo "==1==ERROR: AddressSanitizer: heap-buffer-overflow"; echo x >"${prefix}crash-0a1b"; exit 1 ;;
  leak) echo "==1==ERROR: LeakSanitizer: detected memory leaks"; echo x >"${prefix}leak-0a1b"; exit 1 ;;
  died) echo "==1== ERROR: libFuzzer: out-of-memory"; exit 1 ;;
esac
STUB
chmod +x "$stubs"/* "$work/fake_target"

# outcome | exit status fuzz.sh must end with | text its summary must hold
cases=(
  "clean|0|no finding"
  "slow|0|slow input"
  "crash|1|reproduce: "
  "leak|1|reproduce: "
  "died|1|FINDING (exit 1)"
)
for row in "${cases[@]}"; do
  IFS='|' read -r outcome want text <<<"$row"
  build="$work/build-$outcome"
  mkdir -p "$build/fuzz-seeds/decode" "$build/fuzz-seeds/tags"
  output="$(PATH="$stubs:$PATH" FAKE_TARGET="$work/fake_target" FAKE_OUTCOME="$outcome" FUZZ_BUILD_DIR="$build" \
    bash "$root/scripts/fuzz.sh" -t 1 tags 2>&1)"
  status=$?
  [ "$status" -eq "$want" ] || fail "$outcome: fuzz.sh exited $status, not $want:
$output"
  grep -qF -- "$text" <<<"$output" || fail "$outcome: the summary does not say \"$text\":
$output"
done

# A crash saved by an earlier run (kept for reproducing) does not fail a
# clean run; a new one still does.
build="$work/build-earlier"
mkdir -p "$build/fuzz-seeds/decode" "$build/fuzz-findings/tags"
echo x >"$build/fuzz-findings/tags/crash-earlier"
for row in "clean|0" "crash|1"; do
  IFS='|' read -r outcome want <<<"$row"
  output="$(PATH="$stubs:$PATH" FAKE_TARGET="$work/fake_target" FAKE_OUTCOME="$outcome" FUZZ_BUILD_DIR="$build" \
    bash "$root/scripts/fuzz.sh" -t 1 tags 2>&1)"
  status=$?
  [ "$status" -eq "$want" ] || fail "$outcome after an earlier crash: fuzz.sh exited $status, not $want:
$output"
  rm -f "$build/fuzz-findings/tags/crash-0a1b"
done

# Two targets, one of which finds something: the run fails and says which.
build="$work/build-two"
mkdir -p "$build/fuzz-seeds/decode"
cat >"$work/mixed_target" <<STUB
#!/usr/bin/env bash
case "\$0" in *fuzz_decode) FAKE_OUTCOME=crash ;; *) FAKE_OUTCOME=clean ;; esac
export FAKE_OUTCOME
exec "$work/fake_target" "\$@"
STUB
chmod +x "$work/mixed_target"
output="$(PATH="$stubs:$PATH" FAKE_TARGET="$work/mixed_target" FUZZ_BUILD_DIR="$build" \
  bash "$root/scripts/fuzz.sh" -t 1 tags decode 2>&1)"
status=$?
[ "$status" -eq 1 ] || fail "one finding of two targets: fuzz.sh exited $status:
$output"
grep -q "^tags: .*no finding" <<<"$output" || fail "the clean target is not reported clean:
$output"
grep -q "^decode: .*FINDING" <<<"$output" || fail "the finding is not reported:
$output"

[ "$failures" -eq 0 ] || exit 1
echo "fuzz.sh verdicts as expected"
