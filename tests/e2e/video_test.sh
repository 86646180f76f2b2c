#!/usr/bin/env bash
# The render mode: `velotrine --render` on a machine without a display. A
# 4-second soundtrack rendered losslessly at 320x180 gives one H.264 stream at
# 25 fps with exactly the show's frames and one AAC stream that is the
# soundtrack from 1400 ms on. The same range drawn in three processes
# (--jobs 3), and as two stretches made by hand (--frames) and joined
# (--join), decodes to the very same frames, and its sound is the soundtrack
# at the start, at each join and at the end. Bad command lines, a start past
# the end, a missing ffmpeg, an unwritable output and a fatal error of the
# show each end with one line on stderr and a non-zero exit and leave no
# video. Ctrl-C midway keeps a playable video of the frames made so far,
# exits 130 and leaves no process behind; so does a render with --jobs.
source "$E2E_LIB"
e2e_workdir
e2e_make_data 4
# Noise, not the usual two tones: a sum of tones repeats every few
# milliseconds, so the sound check's correlation would peak at a wrong lag too.
e2e_noise_soundtrack 4
py=/usr/bin/python3
# No display at all: the render must not need one. A DISPLAY naming a
# server that does not exist shows that it does not even try one.
unset WAYLAND_DISPLAY
export DISPLAY=:987
mkdir -p tmp
export TMPDIR="$E2E_DIR/tmp"

render() {   # output, then options
  local output="$1"
  shift
  "$VELOTRINE" --render "$output" --size 320x180 --crf 0 "$@" 2>"$output.txt" ||
    { cat "$output.txt" >&2; e2e_fail "the render of $output failed"; }
  tail -n 2 "$output.txt"
}
frames_of() { ffprobe -v error -select_streams v:0 -count_frames -show_entries stream=nb_read_frames -of csv=p=0 "$1"; }
decode() { ffmpeg -v error -y -i "$1" -map 0:v -f rawvideo -pix_fmt yuv420p "$2"; }
sound_of() { ffmpeg -v error -y -i "$1" -map 0:a -ac 1 -ar 44100 -f s16le "$2"; }
ffmpeg -v error -y -i data/kelmo-trovaskv4.mp3 -ac 1 -ar 44100 -f s16le track.raw

echo "== the whole show: 4000 - 1400 ms at 40 ms a frame is 65 frames"
render whole.mp4
grep -q "Rendering 65 frames at 320x180, 25 per second" whole.mp4.txt || e2e_fail "the render did not say what it renders"
grep -q "65/65 frames" whole.mp4.txt || e2e_fail "no progress shown"
grep -q "Wrote whole.mp4 (65 frames" whole.mp4.txt || e2e_fail "the render did not say where the video is"
streams="$(ffprobe -v error -show_entries stream=codec_type,codec_name,width,height,r_frame_rate,pix_fmt -of csv=p=0 whole.mp4)"
echo "$streams"
[ "$(echo "$streams" | grep -c ',video,')" = 1 ] || e2e_fail "expected one video stream: $streams"
[ "$(echo "$streams" | grep -c ',audio,')" = 1 ] || e2e_fail "expected one audio stream: $streams"
echo "$streams" | grep -q '^h264,video,320,180,yuv420p,25/1' || e2e_fail "video stream is not H.264 320x180 yuv420p 25 fps"
echo "$streams" | grep -q '^aac,audio' || e2e_fail "audio stream is not AAC"
[ "$(frames_of whole.mp4)" = 65 ] || e2e_fail "whole.mp4 has $(frames_of whole.mp4) frames, expected 65"
[ -z "$(ls tmp)" ] || e2e_fail "the render left files behind: $(ls tmp)"
sound_of whole.mp4 whole.raw
$py "$TARN_SOURCE_DIR/tests/e2e/sound_position_check.py" whole.raw track.raw 1.4 25 0 1.3 2.0 ||
  e2e_fail "the video's sound is not the soundtrack from 1400 ms"
decode whole.mp4 whole.yuv

echo "== --jobs 3: the same frames, the sound in place at each join"
render jobs.mp4 --jobs 3
# Balanced by cost: every stretch this early draws from frame 0, so the
# last costs all 65 frames however it is cut; the even cut of the whole,
# then of the costlier half (app/render/render_split.h).
grep -q "in 3 stretches side by side: 0-32 33-48 49-64" jobs.mp4.txt || e2e_fail "the stretches are not the expected ones"
grep -q "Wrote jobs.mp4 (65 frames" jobs.mp4.txt || e2e_fail "the joined video was not reported"
{ [ ! -e jobs.stretches ] && [ -z "$(ls -A . | grep velotrine-join)" ]; } ||
  e2e_fail "the stretches' folder or the join's list was left behind: $(ls -A)"
decode jobs.mp4 jobs.yuv
sound_of jobs.mp4 jobs.raw
# Joins after frames 32 and 48 (1.32 s and 1.96 s into the video): half a
# second of sound across each, and the start and the end.
$py "$TARN_SOURCE_DIR/tests/e2e/sound_position_check.py" jobs.raw track.raw 1.4 25 0 1.1 1.7 2.05 ||
  e2e_fail "the joined video's sound is not the soundtrack at its frames' positions"

echo "== stretches made by hand and joined"
"$VELOTRINE" --split 2 >split.txt 2>split.err || { cat split.err >&2; e2e_fail "--split failed"; }
[ "$(tr '\n' ' ' <split.txt)" = "0-32 33-64 " ] || e2e_fail "--split 2 printed: $(cat split.txt)"
render part2.mp4 --frames 33-64
render part1.mp4 --frames 0-32
[ "$(ffprobe -v error -show_entries stream=codec_type -of csv=p=0 part1.mp4)" = video ] ||
  e2e_fail "a stretch should hold pictures only"
for order in "part2.mp4 part1.mp4" "part1.mp4 part1.mp4" "part1.mp4 whole.mp4"; do
  # shellcheck disable=SC2086
  if "$VELOTRINE" --join bad.mp4 $order 2>bad.txt; then e2e_fail "--join $order was accepted"; fi
  echo "--join $order: $(cat bad.txt)"
  [ "$(wc -l <bad.txt)" = 1 ] || e2e_fail "--join $order: expected one line on stderr"
  [ ! -e bad.mp4 ] || e2e_fail "--join $order left a video"
done
"$VELOTRINE" --join joined.mp4 part1.mp4 part2.mp4 2>join.txt || { cat join.txt >&2; e2e_fail "--join failed"; }
decode joined.mp4 joined.yuv
sound_of joined.mp4 joined.raw
$py "$TARN_SOURCE_DIR/tests/e2e/sound_position_check.py" joined.raw track.raw 1.4 25 0 1.1 2.05 ||
  e2e_fail "the hand-joined video's sound is not the soundtrack at its frames' positions"
$py - <<'PY' || e2e_fail "a joined video's frames differ from the whole render's"
import numpy as np
size = 320 * 180 * 3 // 2
whole = np.fromfile("whole.yuv", np.uint8).reshape(-1, size)
assert whole.shape[0] == 65, whole.shape
# Frames that change: a wrong, lost or doubled frame would show.
# 51 of 64 with this seeded soundtrack, in each of 10 runs.
changing = (np.abs(np.diff(whole.astype(int), axis=0)).mean(axis=1) > 0).sum()
print(f"{changing} of 64 frames differ from the one before")
assert changing > 30
for name in ("jobs", "joined"):
    other = np.fromfile(f"{name}.yuv", np.uint8).reshape(-1, size)
    assert other.shape == whole.shape, (name, other.shape)
    differing = [n for n in range(65) if not np.array_equal(whole[n], other[n])]
    print(f"{name}: {65 - len(differing)} of 65 frames equal the whole render's")
    assert not differing, f"{name}: frames {differing} differ"
PY

echo "== bad command lines: one line naming the option, exit code 2"
while IFS='|' read -r arguments expected; do
  # shellcheck disable=SC2086
  "$VELOTRINE" $arguments 2>bad.txt
  code=$?
  echo "$arguments -> $code: $(cat bad.txt)"
  [ "$code" = 2 ] || e2e_fail "$arguments: exit code $code, expected 2"
  [ "$(wc -l <bad.txt)" = 1 ] || e2e_fail "$arguments: expected one line on stderr"
  grep -qF -- "$expected" bad.txt || e2e_fail "$arguments: the message does not name $expected"
  [ ! -e bad.mp4 ] || e2e_fail "$arguments: a video was written"
done <<'CASES'
--render bad.mp4 --size 321x180|--size
--render bad.mp4 --size 320|--size
--render bad.mp4 --fps 24|--fps
--render bad.mp4 --crf 52|--crf
--render bad.mp4 --from 1.5x|--from
--render bad.mp4 --jobs 0|--jobs
--render bad.mp4 --frames 9-3|--frames
--render bad.mp4 --frames 0-3 --from 2|--frames
--render bad.mp4 --colour red|--colour
--render|--render
--join bad.mp4|--join
CASES

echo "== clear errors: exit code 1, one line, no video"
mkdir nothing
while IFS='|' read -r name path arguments expected; do
  # shellcheck disable=SC2086
  PATH="$path" "$VELOTRINE" $arguments 2>bad.txt
  code=$?
  echo "$name -> $code: $(cat bad.txt)"
  [ "$code" = 1 ] || e2e_fail "$name: exit code $code, expected 1"
  [ "$(wc -l <bad.txt)" = 1 ] || e2e_fail "$name: expected one line on stderr"
  grep -qF -- "$expected" bad.txt || e2e_fail "$name: the message does not say '$expected'"
  [ -z "$(find . -name bad.mp4)" ] || e2e_fail "$name: a video was written"
done <<CASES
--from past the end|$PATH|--render bad.mp4 --from 4.1|after the soundtrack's end
--to before --from|$PATH|--render bad.mp4 --from 3 --to 2|leaves no frame
--frames past the end|$PATH|--render bad.mp4 --frames 60-70|ends after the show's last frame
no ffmpeg|$E2E_DIR/nothing|--render bad.mp4|ffmpeg is missing
no such folder|$PATH|--render $E2E_DIR/gone/bad.mp4|no folder
a folder as the output|$PATH|--render $E2E_DIR/nothing|is a folder
CASES

echo "== a fatal error of the show: its message, exit code 1, no video"
mv data/stars4.jpg stars4.jpg
"$VELOTRINE" --render failed.mp4 --size 320x180 2>failed.txt
code=$?
cat failed.txt
mv stars4.jpg data/stars4.jpg
[ "$code" = 1 ] || e2e_fail "a missing picture ended the render with $code, expected 1"
grep -qF "TARN error: error opening file: data/stars4.jpg" failed.txt || e2e_fail "the show's message is not on stderr"
[ ! -e failed.mp4 ] || e2e_fail "a video was left although no frame was made"

echo "== Ctrl-C midway keeps the video made so far and leaves nothing running"
e2e_make_data 60
interrupt() {   # output, the video that holds the frames made, then options
  local output="$1" kept="$2" start=$SECONDS pid code done_frames part_frames
  shift 2
  # Run in the background, a shell ignores Ctrl-C's signal in what it starts
  # (and the render keeps an ignored signal ignored): env gives it back, as
  # at a terminal; setsid gives the render a process group of its own.
  env --default-signal=INT setsid "$VELOTRINE" --render "$E2E_DIR/$output" --size 320x180 "$@" 2>"$output.txt" &
  pid=$!
  until grep -qE '\] ([5-9]|[1-9][0-9]+)/' "$output.txt" 2>/dev/null; do
    kill -0 "$pid" 2>/dev/null || { cat "$output.txt" >&2; e2e_fail "$output: the render ended before 5 frames"; }
    [ $((SECONDS - start)) -lt 600 ] || { kill -9 -- "-$pid"; e2e_fail "$output: no 5 frames in 600 s"; }
    sleep 0.2
  done
  # Ctrl-C at a terminal signals the whole foreground process group.
  kill -INT -- "-$pid"
  wait "$pid"
  code=$?
  tail -n 3 "$output.txt"
  [ "$code" = 130 ] || e2e_fail "$output: an interrupted render exited with $code, expected 130"
  done_frames="$(sed -n 's/.*Interrupted after \([0-9]*\) frames.*/\1/p' "$output.txt")"
  [ "${done_frames:-0}" -ge 5 ] || e2e_fail "$output: the render reports ${done_frames:-no} frames, expected 5 or more"
  part_frames="$(frames_of "$kept")"
  echo "$kept: $part_frames frames in the video, the render said $done_frames"
  [ "$part_frames" = "$done_frames" ] || e2e_fail "$kept holds $part_frames frames, the render made $done_frames"
  [ "$(ffprobe -v error -show_entries stream=codec_type -of csv=p=0 "$kept" | sort | tr '\n' ' ')" = "audio video " ] ||
    e2e_fail "$kept: the partial video lacks its picture or its sound"
  # What the render started (ffmpeg, stretches) goes with it.
  start=$SECONDS
  # (The stretches stay in NAME.stretches/ for the next run; the join's list goes.)
  while pgrep -f -- "$E2E_DIR" >/dev/null || [ -n "$(ls -A | grep velotrine-join)" ]; do
    [ $((SECONDS - start)) -lt 60 ] || e2e_fail "$output: left behind: $(pgrep -af -- "$E2E_DIR") $(ls -A | grep velotrine-join)"
    sleep 0.3
  done
}
# An interrupted render leaves the output alone and keeps its frames beside it.
interrupt part.mp4 part.partial.mp4
[ ! -e part.mp4 ] || e2e_fail "an interrupted render wrote part.mp4"
interrupt partjobs.mp4 partjobs.partial.mp4 --jobs 2
[ ! -e partjobs.mp4 ] || e2e_fail "an interrupted render with --jobs wrote partjobs.mp4"
echo "PASS"
