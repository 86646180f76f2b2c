#!/usr/bin/env bash
# Ctrl-C (SIGINT) or SIGTERM while the set-up dialog waits ends the program
# at once, killed by that signal, with no window of the show ever opened. Once
# the show runs, SIGTERM ends it like Escape: normal shut-down, code 0. While
# a fatal error's box waits for OK, either signal closes it and ends the
# program with the signal's status.
. "$E2E_LIB"
e2e_workdir
e2e_own_xvfb 640x480x24
e2e_make_data 30

# Polls until the program ends, failing when a TARN window shows meanwhile or
# the program is still there after $1 seconds; sets E2E_EXIT.
ends_without_window() {
  local limit="$1" start=$SECONDS
  while kill -0 "$E2E_PID" 2>/dev/null; do
    [ -z "$(xdotool search --name '^TARN' 2>/dev/null)" ] || e2e_fail "a TARN window opened after the signal"
    [ $((SECONDS - start)) -lt "$limit" ] || e2e_fail "the program was still running $limit s after the signal"
    sleep 0.1
  done
  e2e_wait_exit 5
}

for signal in INT TERM; do
  echo "== SIG$signal while the dialog is up"
  # Job control on: a script's background job would otherwise ignore SIGINT,
  # which a terminal's Ctrl-C sends to the foreground program.
  set -m
  e2e_launch
  set +m
  e2e_wait_dialog 60 >/dev/null || e2e_fail "no set-up dialog appeared"
  kill -s "$signal" "$E2E_PID"
  ends_without_window 30
  expected=$((128 + $(kill -l "$signal")))
  [ "$E2E_EXIT" -eq "$expected" ] || e2e_fail "SIG$signal in the dialog: exit status $E2E_EXIT, expected $expected"
done

for signal in INT TERM; do
  echo "== SIG$signal while a fatal error's box waits"
  # A first capture frame past the soundtrack's end is fatal once the
  # soundtrack is open, with the show's window up and its signals caught.
  set -m
  export VELOTRINE_CAPTURE_FIRST=3000000
  e2e_launch --window dw
  unset VELOTRINE_CAPTURE_FIRST
  set +m
  e2e_wait_box 180 >/dev/null || exit 1
  kill -s "$signal" "$E2E_PID"
  e2e_wait_exit 60 "" "SIG$signal: the program was still running 60 s after the signal"
  expected=$((128 + $(kill -l "$signal")))
  [ "$E2E_EXIT" -eq "$expected" ] || e2e_fail "SIG$signal at the box: exit status $E2E_EXIT, expected $expected"
  e2e_expect_stderr "VELOTRINE_CAPTURE_FIRST is 3000000, past the soundtrack's end"
  [ -z "$(e2e_boxes)" ] || e2e_fail "the box stayed after SIG$signal"
done

echo "== SIGTERM while the show runs"
e2e_start
id="$(e2e_wait_main_window '^TARN$' 180)" || e2e_fail "no window titled TARN appeared"
kill -s TERM "$E2E_PID"
e2e_wait_exit 120
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "SIGTERM during the show: exit code $E2E_EXIT, expected 0"
echo "PASS"
