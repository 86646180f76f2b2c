#!/usr/bin/env bash
# A sound server that takes the show's connection and never answers (here:
# a new server stopped with SIGSTOP, after the first one was killed) holds up
# the show's attempt to open its output again for as long as the sound
# library waits (libpulse: 30 s). Meanwhile the picture goes on, and Escape
# still ends the show at once, with exit code 0, leaving the attempt behind.
#
# Skips (exit 77) only when no PulseAudio server can run here.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/pulse_server.sh"
e2e_workdir
cleanup() {
  [ -n "$PULSE_PID" ] && kill -CONT "$PULSE_PID" 2>/dev/null
  pulse_stop KILL
  e2e_cleanup
}
trap cleanup EXIT

command -v pulseaudio >/dev/null && command -v pactl >/dev/null ||
  { echo "SKIP: pulseaudio or pactl is not installed"; exit 77; }
pulse_setup "$E2E_DIR/pulse"
pulse_start || { echo "SKIP: no PulseAudio server runs here:"; cat "$PULSE_DIR/server.log"; exit 77; }

e2e_own_xvfb 640x480x24
e2e_make_data 20

# Connections waiting on the stopped server's socket that nobody takes (the
# kernel knows the socket by the name it was made with).
waiting() {
  local count
  count="$(ss -xlH | awk -v path="$PULSE_DIR/later" '$5 == path {print $3}')"
  echo "${count:-0}"
}
screen_sum() {
  import -window root -depth 8 rgb:- 2>/dev/null | md5sum
}

SDL_AUDIODRIVER=pulseaudio e2e_launch --window --mode 640x480 --loop
e2e_await '[ "$(pulse_sink_inputs)" -ge 1 ]' 180 || e2e_fail "the show's stream never came to the sound server"
window="$(e2e_wait_window '^TARN$' 120)" || e2e_fail "the show's window did not show"

pulse_stop KILL
e2e_wait_stderr "TARN warning: the sound output was lost" 30 || e2e_fail "the lost output was not said"
# A new server, stopped before the show can reach it.
pulse_start "$PULSE_DIR/later" || e2e_fail "the second server did not start"
kill -STOP "$PULSE_PID"
mv "$PULSE_DIR/later" "$PULSE_DIR/native"
e2e_await '[ "$(waiting)" -ge 1 ]' 30 || e2e_fail "the show did not try the new server within 30 s"
echo "the show's attempt waits on the stopped server"

before="$(screen_sum)"
e2e_await '[ "$(screen_sum)" != "$before" ]' 30 || e2e_fail "the picture stood still while the attempt waited"
echo "the picture goes on"
[ "$(waiting)" -ge 1 ] || e2e_fail "the attempt no longer waits: the test did not test it"
xdotool key --window "$window" Escape
start=$SECONDS
e2e_wait_exit 15 "" "Escape during a waiting attempt: the show was still running 15 s later"
echo "Escape during the waiting attempt: ended within $((SECONDS - start)) s"
[ "$E2E_EXIT" = 0 ] || e2e_fail "exit code $E2E_EXIT, expected 0"
grep -q "sound output is back" "$E2E_DIR/stderr.txt" && e2e_fail "sound was said back from a stopped server"
echo "PASS"
