#!/usr/bin/env bash
# The sound through Wine's own audio driver, not SDL's silent one: a
# PulseAudio null sink of the test's own stands in for the sound card, and
# what reaches it is recorded from its monitor. The sound layer built for
# Windows (tests/windows/sound_device_test.cpp) plays a pink-noise soundtrack
# on SDL's Windows driver, pauses and resumes; the position it held at the
# pause (the show's clock) must be where the sink's sound stopped, less what
# was still on its way (at most 3 device buffers, 70 ms, and 20 ms to
# spare), and playing must go on from there.
source "$TARN_SOURCE_DIR/tests/windows/lib.sh"
e2e_workdir
windows_wine
export WINEPATH="$(windows_path "$WINDOWS_BUILD")"
check="$WINDOWS_BUILD/tests/windows/sound_device_check.exe"
[ -f "$check" ] || e2e_fail "no $check in the Windows build"

PULSE_PID="" RECORD_PID=""
sound_cleanup() {
  [ -n "$RECORD_PID" ] && kill "$RECORD_PID" 2>/dev/null
  [ -n "$PULSE_PID" ] && kill "$PULSE_PID" 2>/dev/null
  windows_cleanup
}
trap sound_cleanup EXIT

mkdir -p pulse/home pulse/run
HOME="$E2E_DIR/pulse/home" XDG_RUNTIME_DIR="$E2E_DIR/pulse/run" \
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=stderr \
    -L "module-native-protocol-unix socket=$E2E_DIR/pulse/native auth-anonymous=1" \
    -L module-null-sink 2>pulse.txt &
PULSE_PID=$!
export PULSE_SERVER="unix:$E2E_DIR/pulse/native"
start=$SECONDS
until pactl list short sinks 2>/dev/null | grep -q null; do
  kill -0 "$PULSE_PID" 2>/dev/null || e2e_fail "PulseAudio did not start: $(cat pulse.txt)"
  [ $((SECONDS - start)) -lt 30 ] || e2e_fail "PulseAudio's null sink did not appear within 30 s"
  sleep 0.1
done

e2e_noise_soundtrack 8 noise.mp3
ffmpeg -v error -i noise.mp3 -f s16le -ac 1 -ar 44100 track.raw || e2e_fail "ffmpeg could not decode the soundtrack"

parec -d null.monitor --raw --format=s16le --rate=44100 --channels=2 --latency-msec=20 >heard.raw 2>parec.txt &
RECORD_PID=$!
# SDL's own choice of driver (the test command sets SDL_AUDIODRIVER=dummy
# for everything else).
VELOTRINE_SOUND_MP3="$(windows_path "$E2E_DIR/noise.mp3")" DISPLAY= timeout 120 \
  env -u SDL_AUDIODRIVER wine "$check" >check.crlf 2>&1
status=$?
tr -d '\r' <check.crlf >check.txt
cat check.txt
[ "$status" = 0 ] || e2e_fail "the sound layer's checks under Wine exited with $status"
grep -q '^\[  PASSED  \] 1 test' check.txt || e2e_fail "the sound layer's check did not pass"
paused="$(sed -n 's/^paused at \([0-9.]*\) ms$/\1/p' check.txt)"
[ -n "$paused" ] || e2e_fail "the check printed no pause position"

# The sink's monitor goes on with silence after the program ends: once half
# a second more of it is in the file, everything the program played is too.
ended="$(stat -c %s heard.raw)" start=$SECONDS
until [ "$(stat -c %s heard.raw)" -ge $((ended + 88200)) ]; do
  kill -0 "$RECORD_PID" 2>/dev/null || e2e_fail "parec stopped: $(cat parec.txt)"
  [ $((SECONDS - start)) -lt 30 ] || e2e_fail "the sink's recording did not go on after the program ended"
  sleep 0.1
done
kill "$RECORD_PID" 2>/dev/null; RECORD_PID=""
/usr/bin/python3 "$TARN_SOURCE_DIR/tests/windows/sound_check.py" heard.raw track.raw "$paused" 90 ||
  e2e_fail "the clock at the pause is not where the sink's sound was"
echo "PASS"
