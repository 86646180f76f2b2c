#!/usr/bin/env bash
# The sound comes back when the sound server restarts. A looping show plays
# on a PulseAudio server of the test's own (a null sink); the server is
# killed as a crash would and started again. The show says the output was
# lost, its stream is on the new server within a few seconds, it says sound
# is back, and what the new server hears is the soundtrack where the show's
# clock is: the null sink's monitor, recorded before and after, sits at the
# same wall time minus soundtrack position (the clock of a looping show
# follows the wall clock, lost output or not).
#
# Skips (exit 77) only when no PulseAudio server can run here.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/pulse_server.sh"
check="$(dirname "$E2E_LIB")/sound_return_check.py"
e2e_workdir

RECORDER_PID=""
cleanup() {
  [ -n "$RECORDER_PID" ] && kill "$RECORDER_PID" 2>/dev/null
  pulse_stop KILL
  e2e_cleanup
}
trap cleanup EXIT

command -v pulseaudio >/dev/null && command -v pactl >/dev/null && command -v parec >/dev/null ||
  { echo "SKIP: pulseaudio, pactl or parec is not installed"; exit 77; }
pulse_setup "$E2E_DIR/pulse"
pulse_start || { echo "SKIP: no PulseAudio server runs here:"; cat "$PULSE_DIR/server.log"; exit 77; }

e2e_own_xvfb 640x480x24
e2e_make_data 4
# Seeded noise: it matches itself at one lag only.
sox -R -q -n -r 44100 -c 2 -b 16 noise.wav synth 30 pinknoise vol 0.6 || e2e_fail "sox could not make noise"
lame --quiet -b 128 noise.wav data/kelmo-trovaskv4.mp3 || e2e_fail "lame failed"
ffmpeg -v error -y -i data/kelmo-trovaskv4.mp3 -f s16le -ac 2 -ar 44100 track.raw || e2e_fail "ffmpeg failed"

# Records the server's monitor into $1.raw / $1.times in the background.
start_recorder() {
  /usr/bin/python3 "$check" record "$1.raw" "$1.times" 2>>"$E2E_DIR/recorder.txt" &
  RECORDER_PID=$!
}
recorded_seconds() {
  local bytes
  bytes="$(tail -n 1 "$1.times" 2>/dev/null | awk '{print $2}')"
  echo $(( ${bytes:-0} / 176400 ))
}

SDL_AUDIODRIVER=pulseaudio e2e_launch --window --mode 640x480 --loop
e2e_await '[ "$(pulse_sink_inputs)" -ge 1 ]' 180 || e2e_fail "the show's stream never came to the sound server"
e2e_wait_window '^TARN$' 120 >/dev/null || e2e_fail "the show's window did not show"

echo "== the first server hears the show"
start_recorder before
e2e_await '[ "$(recorded_seconds before)" -ge 3 ]' 60 || e2e_fail "the first server's monitor recorded less than 3 s"

echo "== the server crashes"
pulse_stop KILL
wait "$RECORDER_PID" 2>/dev/null
RECORDER_PID=""
e2e_wait_stderr "TARN warning: the sound output was lost" 30 || e2e_fail "the lost output was not said"

echo "== and starts again, out of the show's reach for 2 s (longer than a retry)"
pulse_start "$PULSE_DIR/later" || e2e_fail "the server did not start again: $(tail -n 5 "$PULSE_DIR/server.log")"
PULSE_SERVER="unix:$PULSE_DIR/later" start_recorder after
e2e_await '[ "$(recorded_seconds after)" -ge 2 ]' 60 || e2e_fail "the new server's monitor recorded nothing"
[ "$(PULSE_SERVER="unix:$PULSE_DIR/later" pulse_sink_inputs)" = 0 ] || e2e_fail "a stream reached the hidden server"
reachable_at="$(/usr/bin/python3 -c 'import time; print(f"{time.monotonic():.3f}")')"
mv "$PULSE_DIR/later" "$PULSE_DIR/native"
reachable=$SECONDS
e2e_await '[ "$(pulse_sink_inputs)" -ge 1 ]' 30 || e2e_fail "no stream on the new server within 30 s"
echo "the show's stream was back $((SECONDS - reachable)) s after the server could be reached"
[ $((SECONDS - reachable)) -le 10 ] || e2e_fail "the stream took more than 10 s to come back"
e2e_wait_stderr "TARN: the sound output is back" 30 || e2e_fail "the sound's return was not said"
back_at="$(recorded_seconds after)"
e2e_await '[ "$(recorded_seconds after)" -ge $((back_at + 4)) ]' 60 || e2e_fail "the new server's monitor recorded too little"
kill "$RECORDER_PID"
wait "$RECORDER_PID" 2>/dev/null
RECORDER_PID=""

xdotool key --window "$(e2e_wait_window '^TARN$' 10)" Escape
e2e_expect_quit "Escape after the sound came back"
[ "$(grep -c "the sound output was lost" "$E2E_DIR/stderr.txt")" = 1 ] || e2e_fail "the loss was not said exactly once"
[ "$(grep -c "the sound output is back" "$E2E_DIR/stderr.txt")" = 1 ] || e2e_fail "the return was not said exactly once"

/usr/bin/python3 "$check" check track.raw before after "$reachable_at" ||
  e2e_fail "the sound after the restart is not where the show's clock is"
echo "PASS"
