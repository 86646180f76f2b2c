#!/usr/bin/env bash
# What the commands say when things go wrong. A command that prints on
# standard output (--split, --help, --version) fails, with one line, when
# its output cannot be written (a full disk: /dev/full) instead of ending as
# a success with nothing written. --split names its real limit; a missing
# ffmpeg names the package to install.
source "$E2E_LIB"
e2e_workdir
e2e_make_data 4
unset WAYLAND_DISPLAY DISPLAY

echo "== standard output that cannot be written"
for args in "--split 4" "--help" "--version" "--split 2 --fps 50"; do
  # shellcheck disable=SC2086
  "$VELOTRINE" $args >out.txt 2>err.txt || e2e_fail "$args failed: $(cat err.txt)"
  [ -s out.txt ] || e2e_fail "$args printed nothing"
  # shellcheck disable=SC2086
  "$VELOTRINE" $args >/dev/full 2>err.txt
  code=$?
  echo "$args > /dev/full -> $code: $(cat err.txt)"
  [ "$code" != 0 ] || e2e_fail "$args > /dev/full: exit code 0, its output lost"
  [ "$(wc -l <err.txt)" = 1 ] || e2e_fail "$args > /dev/full: expected one line on stderr"
  grep -q "standard output.*No space left on device" err.txt || e2e_fail "$args > /dev/full: the message does not say why"
done

echo "== limits and missing tools, named"
mkdir nothing
while IFS='|' read -r path args code expected; do
  # shellcheck disable=SC2086
  PATH="$path" "$VELOTRINE" $args >/dev/null 2>err.txt
  got=$?
  echo "$args -> $got: $(cat err.txt)"
  [ "$got" = "$code" ] || e2e_fail "$args: exit code $got, expected $code"
  [ "$(wc -l <err.txt)" = 1 ] || e2e_fail "$args: expected one line on stderr"
  grep -qF -- "$expected" err.txt || e2e_fail "$args: the message does not say '$expected'"
done <<CASES
$PATH|--split 100000|2|1 to 64000
$PATH|--split 0|2|1 to 64000
$E2E_DIR/nothing|--render bad.mp4 --size 160x90|1|install the package ffmpeg
CASES
[ ! -e bad.mp4 ] || e2e_fail "a video was written"
echo "PASS"
