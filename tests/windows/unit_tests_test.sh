#!/usr/bin/env bash
# The unit tests built for Windows (tests/windows/CMakeLists.txt) pass under
# Wine: every case of every *_test.exe, none skipped, and there are as many
# test programs as the build lists.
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
echo "PASS: $total cases in ${#programs[@]} programs"
