#!/usr/bin/env bash
# A window the window system cannot make (here: SDL told to load its EGL
# library from a file that does not exist) is warned about in a box, with
# the window system's reason on standard error beside the warning. A stop
# signal while that warning waits ends the program with the signal's status,
# without waiting in the fatal error's box that follows; the fatal text still
# goes to standard error. Answered with Return instead, the warning leads to
# the fatal box, which waits as before and ends the program with code 1.
. "$E2E_LIB"
e2e_workdir
e2e_own_xvfb 640x480x24
e2e_make_data 3

launch_failing() {
  SDL_VIDEO_X11_FORCE_EGL=1 SDL_VIDEO_EGL_DRIVER=/nonexistent.so e2e_launch --window dw
}

# The warning's box is up, with the reason on the line before the warning.
expect_warning_box() {
  local box
  box="$(e2e_wait_box 120)" || exit 1
  grep -B1 -xF "TARN warning: RegisterClass failed" "$E2E_DIR/stderr.txt" | head -n 1 |
    grep -qE '^TARN: the window system could not make the window: .*EGL' ||
    e2e_fail "the window system's reason is not on standard error beside the warning"
  grep -qF "Error occured while creating a window!" "$E2E_DIR/stderr.txt" &&
    e2e_fail "the fatal error came while the warning was still up"
  echo "$box"
}

for signal in INT TERM; do
  echo "== SIG$signal while the warning waits"
  # Job control on: a script's background job would otherwise ignore SIGINT.
  set -m
  launch_failing
  set +m
  expect_warning_box >/dev/null
  kill -s "$signal" "$E2E_PID"
  e2e_wait_exit 60 "" "SIG$signal: the program was still running 60 s after the signal"
  expected=$((128 + $(kill -l "$signal")))
  [ "$E2E_EXIT" -eq "$expected" ] || e2e_fail "SIG$signal at the warning: exit status $E2E_EXIT, expected $expected"
  e2e_expect_stderr "TARN error: Error occured while creating a window!"
  [ -z "$(e2e_boxes)" ] || e2e_fail "a box stayed after SIG$signal"
done

echo "== the warning answered: the fatal box waits"
launch_failing
warning="$(expect_warning_box)"
e2e_close_box "$warning"
e2e_await 'grep -qF "TARN error: Error occured while creating a window!" "$E2E_DIR/stderr.txt"' 60 ||
  e2e_fail "no fatal error after the warning was answered"
fatal="$(e2e_wait_box 120)" || exit 1
e2e_running || e2e_fail "the program did not wait in the fatal error's box"
e2e_close_box "$fatal"
e2e_wait_exit 60
[ "$E2E_EXIT" = 1 ] || e2e_fail "exit code $E2E_EXIT after the fatal box was answered, expected 1"
echo "PASS"
