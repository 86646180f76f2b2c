#!/usr/bin/env bash
# Soundtracks that lie, through the program: a forged frame count in the Info
# header plays to the soundtrack's real end; so does one with a stretch of
# damage, said once; a WAV under the soundtrack's name ends the program with
# exit code 1 and a message box naming the file; a sound
# output lost during the show is said once and the show plays to its end.
source "$E2E_LIB"
e2e_workdir
e2e_make_data 3
track=data/kelmo-trovaskv4.mp3

# The frame count of the Info header set to 0xFFFFFFFF.
/usr/bin/python3 - "$track" <<'PY' || e2e_fail "no frame count in the test soundtrack"
import sys
b = bytearray(open(sys.argv[1], "rb").read())
for tag in (b"Info", b"Xing"):
    i = b.find(tag, 0, 4096)
    if i >= 0 and b[i + 7] & 1:
        b[i + 8:i + 12] = b"\xff\xff\xff\xff"
        break
else:
    sys.exit(1)
open(sys.argv[1], "wb").write(b)
PY
e2e_start
e2e_wait_window "^TARN$" 60 >/dev/null || e2e_fail "no window titled TARN with a forged frame count"
shown=$SECONDS
e2e_wait_exit 60
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "exit code $E2E_EXIT with a forged frame count, expected 0"
[ $((SECONDS - shown)) -ge 4 ] || e2e_fail "the show ended after $((SECONDS - shown)) s, before its soundtrack"

# 4 KB of zeros in the middle of the audio data, as a bad copy leaves them:
# the show plays to the soundtrack's end and says once where audio was skipped.
e2e_make_data 4
/usr/bin/python3 - "$track" <<'PY'
import sys
b = open(sys.argv[1], "rb").read()
half = len(b) // 2
open(sys.argv[1], "wb").write(b[:half] + bytes(4096) + b[half:])
PY
e2e_start
e2e_wait_window "^TARN$" 60 >/dev/null || e2e_fail "no window titled TARN with a damaged soundtrack"
shown=$SECONDS
e2e_wait_exit 60
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "exit code $E2E_EXIT with a damaged soundtrack, expected 0"
[ $((SECONDS - shown)) -ge 5 ] || e2e_fail "the show ended after $((SECONDS - shown)) s, before its damaged soundtrack's end"
said="$(grep -c "$track is damaged; audio was skipped at " "$E2E_DIR/stderr.txt")"
[ "$said" -eq 1 ] || e2e_fail "the damage was said $said times, expected once"

# A quiet dithered recording: its samples hold false frame starts.
sox -R -q -n -r 44100 -c 2 -b 16 -t wav "$track" synth 3 sine 440 vol 0.001 dither 2>/dev/null ||
  e2e_fail "sox could not make the WAV"
e2e_start
e2e_answer_box
e2e_wait_exit 60
[ "$E2E_EXIT" -eq 1 ] || e2e_fail "exit code $E2E_EXIT with a WAV as its soundtrack, expected 1"
e2e_expect_stderr "error decoding file: $track"

# The output is SDL's disk driver writing into a pipe whose reader leaves
# after a second of sound; writes into the pipe then fail (not a signal) and
# SDL counts the device as gone.
e2e_make_data 5
mkfifo device.pipe
(head -c 176400 device.pipe >/dev/null) &
reader=$!
trap '' PIPE
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$PWD/device.pipe"
e2e_start
e2e_wait_window "^TARN$" 60 >/dev/null || e2e_fail "no window titled TARN on the pipe output"
shown=$SECONDS
e2e_wait_exit 90 dismiss
kill "$reader" 2>/dev/null
wait "$reader" 2>/dev/null
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "exit code $E2E_EXIT after losing the output, expected 0"
[ $((SECONDS - shown)) -ge 6 ] || e2e_fail "the show ended after $((SECONDS - shown)) s, before its soundtrack"
said="$(grep -c "the sound output was lost" "$E2E_DIR/stderr.txt")"
[ "$said" -eq 1 ] || e2e_fail "the lost output was said $said times, expected once"
echo "PASS"
