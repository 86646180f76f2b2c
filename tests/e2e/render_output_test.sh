#!/usr/bin/env bash
# What a render does to the file it is given. An existing output survives an
# interrupted render, whose frames are kept beside it as NAME.partial.mp4, a
# video that plays (and one stopped before its first frame makes nothing); a render that completes replaces the output; nothing of
# the render's own is left behind. A file the show reads (in data/, by any
# spelling or link), a device and a FIFO are refused with one line, at once,
# and left as they were. SIGTERM ends a render whose ffmpeg is suspended and
# takes nothing; a SIGHUP ignored when the render starts (nohup) stays
# ignored, in its stretches too. A full disk is reported with ffmpeg's own
# words, and the render's sound being the video's says nothing of a silent
# output.
source "$E2E_LIB"
e2e_workdir
e2e_make_data 60
unset WAYLAND_DISPLAY
export DISPLAY=:987
# As the test command runs it: the render must not say that it plays on a
# silent output because of this.
export SDL_AUDIODRIVER=dummy
mkdir -p tmp
export TMPDIR="$E2E_DIR/tmp"
LIMIT=120

frames_of() { ffprobe -v error -select_streams v:0 -count_frames -show_entries stream=nb_read_frames -of csv=p=0 "$1"; }
streams_of() { ffprobe -v error -show_entries stream=codec_type -of csv=p=0 "$1" | sort | tr '\n' ' '; }
# The render's own temporary files (hidden, beside the output).
leftovers() { find . -maxdepth 2 -name '.*.part' | tr '\n' ' '; }

# Starts a render in the background ($1: its log, then env's signal options
# up to "--", then the render's arguments) in a session of its own, with
# SIGINT and SIGTERM at their defaults as at a terminal (a shell's
# background job ignores SIGINT); sets PID once 5 frames are done.
start_render() {
  local log="$1" start=$SECONDS
  shift
  local signals=()
  while [ "$1" != -- ]; do signals+=("$1"); shift; done
  shift
  env --default-signal=INT,TERM "${signals[@]}" setsid "$VELOTRINE" --render "$@" 2>"$log" &
  PID=$!
  until grep -qE '\] ([5-9]|[1-9][0-9]+)/' "$log" 2>/dev/null; do
    kill -0 "$PID" 2>/dev/null || { cat "$log" >&2; e2e_fail "$log: the render ended before 5 frames"; }
    [ $((SECONDS - start)) -lt 600 ] || { kill -9 -- "-$PID"; e2e_fail "$log: no 5 frames in 600 s"; }
    sleep 0.2
  done
}
# Waits up to LIMIT seconds for the render PID to end; sets CODE.
wait_render() {
  local what="$1" start=$SECONDS
  while kill -0 "$PID" 2>/dev/null; do
    [ $((SECONDS - start)) -lt "$LIMIT" ] || { kill -9 -- "-$PID" 2>/dev/null; e2e_fail "$what: still running $LIMIT s later"; }
    sleep 0.2
  done
  wait "$PID"
  CODE=$?
}
# The partial video $1 plays, with picture and sound, and holds the frames
# that log $2 says were made.
expect_partial() {
  local partial="$1" log="$2" made held
  made="$(sed -n 's/.*Interrupted after \([0-9]*\) frames.*/\1/p' "$log")"
  [ "${made:-0}" -ge 5 ] || e2e_fail "$log: the render reports ${made:-no} frames, expected 5 or more"
  grep -qF "Kept the $made frames made as $partial" "$log" || e2e_fail "$log: the render did not say where its frames are"
  [ -f "$partial" ] || e2e_fail "no partial video $partial"
  held="$(frames_of "$partial")"
  echo "$partial: $held frames, the render made $made"
  [ "$held" = "$made" ] || e2e_fail "$partial holds $held frames, the render made $made"
  [ "$(streams_of "$partial")" = "audio video " ] || e2e_fail "$partial lacks its picture or its sound"
}

echo "== an existing output survives an interrupted render"
printf 'the previous video\n' >old.mp4
cp old.mp4 old.copy
start_render old.txt -- "$E2E_DIR/old.mp4" --size 160x90 --from 10 --to 50
kill -TERM "$PID"
wait_render "an interrupted render"
tail -n 2 old.txt
[ "$CODE" = 143 ] || e2e_fail "an interrupted render exited with $CODE, expected 143"
cmp -s old.mp4 old.copy || e2e_fail "the interrupted render changed old.mp4"
expect_partial "$E2E_DIR/old.partial.mp4" old.txt
[ -z "$(leftovers)" ] || e2e_fail "left behind: $(leftovers)"
! grep -q "silent output" old.txt || e2e_fail "a render says it plays on a silent output: $(grep 'silent output' old.txt)"

echo "== interrupted before its first frame: the output is left alone, nothing is made"
# Stopped as soon as it says what it renders, while it starts up and draws
# the run-up before 40 s (some 160 frames at 1280x720): no frame is made.
printf 'the previous video\n' >early.mp4
cp early.mp4 early.copy
env --default-signal=INT,TERM setsid "$VELOTRINE" --render "$E2E_DIR/early.mp4" --size 1280x720 --from 40 --to 50 2>early.txt &
PID=$!
start=$SECONDS
until grep -q '^Rendering' early.txt 2>/dev/null; do
  kill -0 "$PID" 2>/dev/null || { cat early.txt >&2; e2e_fail "the render ended before it began"; }
  [ $((SECONDS - start)) -lt 120 ] || e2e_fail "the render said nothing within 120 s"
  sleep 0.1
done
kill -INT "$PID"
wait_render "a render interrupted before its first frame"
tail -n 2 early.txt
[ "$CODE" = 130 ] || e2e_fail "a render interrupted before its first frame exited with $CODE, expected 130"
grep -q '\] [1-9][0-9]*/' early.txt && e2e_fail "the render made frames before the interrupt; the test needs it earlier"
grep -q "no frame was rendered" early.txt || e2e_fail "the render did not say that it made no frame"
cmp -s early.mp4 early.copy || e2e_fail "the render interrupted before its first frame changed early.mp4"
[ ! -e early.partial.mp4 ] || e2e_fail "a render with no frame kept a partial video"
[ -z "$(leftovers)" ] || e2e_fail "left behind: $(leftovers)"

echo "== a render that completes replaces the output"
"$VELOTRINE" --render old.mp4 --size 160x90 --from 10 --to 11 2>again.txt || { cat again.txt >&2; e2e_fail "the render failed"; }
[ "$(frames_of old.mp4)" = 25 ] || e2e_fail "old.mp4 holds $(frames_of old.mp4) frames, expected 25"
grep -qF "Wrote old.mp4 (25 frames, 1.00 s)." again.txt || e2e_fail "the render did not say what it wrote"
[ -z "$(leftovers)" ] || e2e_fail "left behind: $(leftovers)"
! grep -q "silent output" again.txt || e2e_fail "a render says it plays on a silent output"

echo "== outputs that are files the show reads, a device, a FIFO: refused, left alone"
ln -s data/kelmo-trovaskv4.mp3 track-link.mp4
ln data/kelmo-trovaskv4.mp3 track-hard.mp4
mkfifo fifo.mp4
(cd data && md5sum ./*) >data.md5
ls -A data >data.before
while IFS='|' read -r output expected; do
  start=$SECONDS
  timeout -s KILL "$LIMIT" "$VELOTRINE" --render "$output" --size 160x90 --from 10 --to 11 2>bad.txt
  code=$?
  echo "$output -> $code in $((SECONDS - start)) s: $(cat bad.txt)"
  [ "$code" != 137 ] || e2e_fail "$output: the render hung"
  [ "$code" = 1 ] || e2e_fail "$output: exit code $code, expected 1"
  [ "$(wc -l <bad.txt)" = 1 ] || e2e_fail "$output: expected one line on stderr"
  grep -qF -- "$expected" bad.txt || e2e_fail "$output: the message does not say '$expected'"
  (cd data && md5sum -c --quiet ../data.md5) || e2e_fail "$output: a file of data/ changed"
  [ "$(ls -A data)" = "$(cat data.before)" ] || e2e_fail "$output: data/ now holds $(ls -A data)"
  [ -p fifo.mp4 ] || e2e_fail "$output: fifo.mp4 is no longer a FIFO"
  [ -c /dev/null ] || e2e_fail "$output: /dev/null is no longer a device"
  [ -z "$(leftovers)" ] || e2e_fail "$output: left behind: $(leftovers)"
done <<'CASES'
./data/kelmo-trovaskv4.mp3|data folder
data/kelmo-trovaskv4.mp3|data folder
data/new.mp4|data folder
track-link.mp4|data folder
track-hard.mp4|data folder
fifo.mp4|not a regular file
/dev/null|not a regular file
CASES

echo "== SIGTERM while ffmpeg is suspended and takes nothing"
# 100 frames: a progress line every 5 of them.
start_render stopped.txt -- "$E2E_DIR/stopped.mp4" --size 160x90 --from 10 --to 14
ffmpeg_pid="$(pgrep -P "$PID" -x ffmpeg)"
[ -n "$ffmpeg_pid" ] || e2e_fail "no ffmpeg under the render"
kill -STOP "$ffmpeg_pid"
start=$SECONDS
until [ "$(awk '{print $3}' "/proc/$ffmpeg_pid/stat" 2>/dev/null)" = T ]; do
  [ $((SECONDS - start)) -lt "$LIMIT" ] || e2e_fail "ffmpeg was not suspended"
  sleep 0.1
done
# The render goes on until the pipe to ffmpeg is full, then waits on it: its
# progress stands still (or it would end, which fails below).
last=""
for _ in $(seq 1 20); do
  now="$(grep -oE '[0-9]+/100 frames' stopped.txt | tail -n 1)"
  [ -n "$last" ] && [ "$now" = "$last" ] && break
  last="$now"
  sleep 1
done
echo "the render waits on ffmpeg at $now"
kill -TERM "$PID"
start=$SECONDS
while kill -0 "$PID" 2>/dev/null && [ $((SECONDS - start)) -lt "$LIMIT" ]; do sleep 0.2; done
if kill -0 "$PID" 2>/dev/null; then
  kill -CONT "$ffmpeg_pid" 2>/dev/null
  kill -9 -- "-$PID" 2>/dev/null
  e2e_fail "SIGTERM did not end a render whose ffmpeg takes nothing within $LIMIT s"
fi
kill -CONT "$ffmpeg_pid" 2>/dev/null
wait "$PID"
CODE=$?
echo "ended $((SECONDS - start)) s after SIGTERM with $CODE"
[ "$CODE" = 143 ] || e2e_fail "the render exited with $CODE, expected 143"
expect_partial "$E2E_DIR/stopped.partial.mp4" stopped.txt
[ ! -e stopped.mp4 ] || e2e_fail "an interrupted render wrote stopped.mp4"

echo "== SIGHUP ignored as nohup ignores it: the render and its stretches go on"
start_render hup.txt --ignore-signal=HUP -- "$E2E_DIR/hup.mp4" --size 160x90 --from 10 --to 12 --jobs 2
# A terminal that closes sends SIGHUP to the whole session.
kill -HUP -- "-$PID"
wait_render "a render under nohup"
tail -n 1 hup.txt
[ "$CODE" = 0 ] || e2e_fail "SIGHUP ended a render that ignores it: exit code $CODE"
[ "$(frames_of hup.mp4)" = 50 ] || e2e_fail "hup.mp4 holds $(frames_of hup.mp4) frames, expected 50"
# Not ignored, SIGHUP stops a render like SIGTERM.
start_render hup2.txt --default-signal=HUP -- "$E2E_DIR/hup2.mp4" --size 160x90 --from 10 --to 50
kill -HUP "$PID"
wait_render "a render given SIGHUP"
[ "$CODE" = 129 ] || e2e_fail "SIGHUP: exit code $CODE, expected 129"
expect_partial "$E2E_DIR/hup2.partial.mp4" hup2.txt

echo "== a full disk: ffmpeg's own words, the output left alone"
if unshare -rm true 2>/dev/null; then
  mkdir small
  unshare -rm sh -c 'mount -t tmpfs -o size=300k tmpfs small && printf "the previous video\n" >small/video.mp4 &&
    "$0" --render small/video.mp4 --size 160x90 --from 10 --to 20 --crf 0 2>full.txt; echo $? >full.code;
    cmp -s small/video.mp4 old.copy && echo same >full.same; ls -A small >full.left' "$VELOTRINE"
  grep -v '^\[' full.txt
  [ "$(cat full.code)" = 1 ] || e2e_fail "a render onto a full disk exited with $(cat full.code), expected 1"
  grep -q "No space left on device" full.txt || e2e_fail "the render did not say that the disk is full"
  [ -f full.same ] || e2e_fail "the render onto a full disk changed the output"
  [ "$(cat full.left)" = video.mp4 ] || e2e_fail "the render onto a full disk left: $(cat full.left)"
else
  echo "SKIP: no user namespace here (unshare -rm) to give the render a small disk"
fi
echo "PASS"
