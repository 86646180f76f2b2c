#!/usr/bin/env bash
# The unit tests built for Windows (tests/windows/CMakeLists.txt) pass under
# Wine: every case of every *_test.exe, none skipped, and there are as many
# test programs as the build lists. And velotrine.exe's own command line
# where it differs from Linux's: the video render options are known but
# refused in one line with exit code 2, and --help does not offer them.
source "$TARN_SOURCE_DIR/tests/windows/lib.sh"
e2e_workdir
windows_wine
export WINEPATH="$(windows_path "$WINDOWS_BUILD")"   # the DLLs beside velotrine.exe

expected="$(sed -n '/^set(WINDOWS_UNIT_TESTS/,/)/p' "$TARN_SOURCE_DIR/tests/windows/CMakeLists.txt" |
  tr ' ()' '\n\n\n' | grep -v -e '^set$' -e '^WINDOWS_UNIT_TESTS$' -e '^$' | wc -l)"
programs=("$WINDOWS_BUILD"/tests/windows/*_test.exe)
[ "${#programs[@]}" = "$expected" ] || e2e_fail "${#programs[@]} Windows test programs built, $expected listed"
total=0
for program in "${programs[@]}"; do
  name="$(basename "$program")"
  # No display: the plain logic needs none, and Wine runs a console program without.
  DISPLAY= wine "$program" --gtest_brief=1 >"$name.crlf" 2>&1
  status=$?
  tr -d '\r' <"$name.crlf" >"$name.txt"   # a Windows program's line ends
  cases="$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\.$/\1/p' "$name.txt")"
  if [ "$status" != 0 ] || [ -z "$cases" ] || grep -q '^\[  SKIPPED \]' "$name.txt"; then
    cat "$name.txt" >&2
    e2e_fail "$name under Wine: exit $status"
  fi
  echo "$name: $cases cases passed under Wine"
  total=$((total + cases))
done

# The render options: one line on standard error naming the first one given,
# exit code 2, nothing on standard output, and nothing drawn or written.
# args | the option the line names
refused=(
  "--render x.mp4|--render"
  "--split 4|--split"
  "--join a.mp4 b.mp4|--join"
  "--size 640x480 --render x.mp4|--size"
)
for row in "${refused[@]}"; do
  IFS='|' read -r args option <<<"$row"
  # shellcheck disable=SC2086
  DISPLAY= wine "$VELOTRINE_EXE" $args >stdout.crlf 2>stderr.crlf
  status=$?
  tr -d '\r' <stderr.crlf >stderr.txt
  expected="velotrine: $option is not available on Windows (the video render mode is a Linux feature) (try 'velotrine --help')"
  [ "$status" = 2 ] || e2e_fail "velotrine.exe $args: exit $status, expected 2; stderr: $(cat stderr.txt)"
  [ "$(cat stderr.txt)" = "$expected" ] || e2e_fail "velotrine.exe $args said, not the one line expected: $(cat stderr.txt)"
  [ ! -s stdout.crlf ] || e2e_fail "velotrine.exe $args wrote to standard output: $(cat stdout.crlf)"
  [ ! -e x.mp4 ] && [ ! -e pim00000.bmp ] || e2e_fail "velotrine.exe $args made a file"
  echo "ok: velotrine.exe $args -> 2: $(cat stderr.txt)"
done

# --help lists the set-up options but none of the render's, no render usage
# line, and no render exit codes.
DISPLAY= wine "$VELOTRINE_EXE" --help >help.crlf 2>stderr.txt
status=$?
tr -d '\r' <help.crlf >help.txt
[ "$status" = 0 ] || e2e_fail "velotrine.exe --help: exit $status; stderr: $(cat stderr.txt)"
grep -q -- '^  -m, --mode WxH' help.txt || e2e_fail "velotrine.exe --help lacks the set-up options: $(cat help.txt)"
offered="$(grep -E -e '--(render|size|fps|from|to|crf|jobs|frames|split|join|progress-fd)\b' -e '^  or:' -e '[Rr]endering' help.txt)"
[ -z "$offered" ] || e2e_fail "velotrine.exe --help offers the render mode: $offered"
grep -qx 'error, 2 for a wrong command line\.' help.txt ||
  e2e_fail "velotrine.exe --help's exit codes are not the show's alone: $(tail -n 3 help.txt)"
echo "ok: velotrine.exe --help offers no render option"
echo "PASS: $total cases in ${#programs[@]} programs"
