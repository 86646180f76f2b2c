#!/usr/bin/env bash
# The video command: a 5-second soundtrack rendered at a small size gives one
# H.264 stream at 25 fps and one AAC stream, as long as the soundtrack after
# its 1400 ms lead-in; its first picture and its picture 2 s in are the
# captured frames' 16:9 band, its sound is the soundtrack from 1400 ms, and
# no frame file is left. A fatal error of the program ends the render with
# the program's message and exit code 1. Stopping a render midway leaves no
# program or X server running.
source "$E2E_LIB"
e2e_workdir
e2e_make_data 5
# Noise, not the usual two tones: a sum of tones repeats every few
# milliseconds, so the sound check's correlation would peak at a wrong lag as
# well as at the right one and pick between them by chance.
sox -q -n -r 44100 -c 2 -b 16 noise.wav synth 5 pinknoise vol 0.6 2>/dev/null || e2e_fail "sox could not make noise"
lame --quiet -b 128 noise.wav data/kelmo-trovaskv4.mp3 || e2e_fail "lame failed"
rm -f noise.wav
render="$TARN_SOURCE_DIR/scripts/render-video.sh"
py=/usr/bin/python3
mkdir -p tmp
export TMPDIR="$E2E_DIR/tmp"

echo "== render a 5-second soundtrack at 640x480, with the encoder stalled for 8 s midway"
bash "$render" --screen 640x480 --data "$E2E_DIR" --program "$VELOTRINE" -o "$E2E_DIR/show.mp4" 2>render.txt &
render_pid=$!
# Once frames flow, stop ffmpeg for a while: the program must be held
# rather than fill the disk with frames nobody takes.
encoder=""
for _ in $(seq 1 6000); do
  if grep -qE '\] ([5-9]|[1-9][0-9])/' render.txt 2>/dev/null; then
    encoder="$(pgrep -f "^ffmpeg .*$E2E_DIR/show.mp4")"
    break
  fi
  kill -0 "$render_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$encoder" ] || { cat render.txt >&2; e2e_fail "the render made no frames"; }
kill -STOP $encoder
most_queued=0
shopt -s nullglob
for _ in $(seq 1 80); do
  queued=("$E2E_DIR"/tmp/velotrine-render.*/pim*.bmp)
  [ "${#queued[@]}" -gt "$most_queued" ] && most_queued=${#queued[@]}
  sleep 0.1
done
shopt -u nullglob
kill -CONT $encoder
wait "$render_pid" || { cat render.txt >&2; e2e_fail "the render failed"; }
echo "frames on disk during the stall: at most $most_queued"
[ "$most_queued" -le 5 ] || e2e_fail "$most_queued frames piled up on disk while the encoder stalled"
[ -f show.mp4 ] || e2e_fail "no video written"
grep -q "Wrote $E2E_DIR/show.mp4" render.txt || e2e_fail "the render did not say where the video is"
grep -q "frames" render.txt || e2e_fail "no progress shown"

streams="$(ffprobe -v error -show_entries stream=codec_type,codec_name,width,height,r_frame_rate,pix_fmt -of csv=p=0 show.mp4)"
echo "$streams"
[ "$(echo "$streams" | grep -c ',video,')" = 1 ] || e2e_fail "expected one video stream: $streams"
[ "$(echo "$streams" | grep -c ',audio,')" = 1 ] || e2e_fail "expected one audio stream: $streams"
echo "$streams" | grep -q '^h264,video,640,360,yuv420p,25/1' || e2e_fail "video stream is not H.264 640x360 yuv420p 25 fps"
echo "$streams" | grep -q '^aac,audio' || e2e_fail "audio stream is not AAC"
video_duration="$(ffprobe -v error -select_streams v:0 -show_entries stream=duration -of csv=p=0 show.mp4)"
frames="$(ffprobe -v error -select_streams v:0 -count_frames -show_entries stream=nb_read_frames -of csv=p=0 show.mp4)"
echo "video: $video_duration s, $frames frames"
# 5000 ms - 1400 ms of soundtrack at 40 ms a frame: 90 frames, within one.
awk -v d="$video_duration" 'BEGIN { exit !(d >= 3.56 - 0.001 && d <= 3.64 + 0.001) }' ||
  e2e_fail "video lasts $video_duration s, expected 3.6 s within a frame"
[ -z "$(find "$E2E_DIR/tmp" -name '*.bmp')" ] || e2e_fail "frame files were left behind"
[ -z "$(ls "$E2E_DIR/tmp")" ] || e2e_fail "the render's work folder was left behind"

echo "== the first picture and a later one are the captured frames' band"
# The first frame of the show is nearly black, so a later one (2 s in, with
# the scene on screen) is compared as well: it shows the crop and the timing.
outer_display="${DISPLAY:-}"
e2e_own_xvfb 640x480x24
mkdir capture
(cd capture && ln -s ../data data && exec "$VELOTRINE" dw 2>stderr.txt) &
E2E_PID=$!
e2e_pass_dialog
for _ in $(seq 1 6000); do [ -f capture/pim00051.bmp ] && break; sleep 0.1; done
kill -9 "$E2E_PID" 2>/dev/null
wait "$E2E_PID" 2>/dev/null
E2E_PID=""
kill "$E2E_XVFB_PID" 2>/dev/null
wait "$E2E_XVFB_PID" 2>/dev/null
E2E_XVFB_PID=""
export DISPLAY="$outer_display"
for n in 00000 00050; do
  [ -f "capture/pim$n.bmp" ] || e2e_fail "capture mode did not write frame $n"
  ffmpeg -v error -y -i "capture/pim$n.bmp" -vf "crop=640:360:0:60" -pix_fmt rgb24 -f rawvideo "captured$n.rgb"
done
ffmpeg -v error -y -i show.mp4 -vf "select=eq(n\\,0)+eq(n\\,50)" -vsync 0 -pix_fmt rgb24 -f rawvideo video.rgb
$py - <<'PY' || e2e_fail "the video's pictures differ from the captured frames"
import numpy as np
size = 640 * 360 * 3
video = np.fromfile("video.rgb", np.uint8).astype(float)
assert video.size == 2 * size, video.size
def psnr(a, b):
    mse = ((a - b) ** 2).mean()
    return 99.0 if mse == 0 else 10 * np.log10(255.0 ** 2 / mse)
for index, (name, frame) in enumerate([("00000", 0), ("00050", 50)]):
    a = np.fromfile(f"captured{name}.rgb", np.uint8).astype(float)
    b = video[index * size:(index + 1) * size]
    # A band taken 8 rows off the letterbox's edge: what a wrong crop gives.
    shifted = np.roll(a.reshape(360, 640, 3), 8, axis=0).reshape(-1)
    print(f"video frame {frame}: PSNR {psnr(a, b):.1f} dB against the captured band "
          f"(mean level {a.mean():.1f}, spread {a.std():.1f}), {psnr(shifted, b):.1f} dB shifted by 8 rows")
    # Compression alone keeps this far above 30 dB; a shifted band or another frame does not.
    assert psnr(a, b) > 30
    if frame == 50:
        assert a.std() > 5, "frame 50 shows too little to compare"
        assert psnr(a, b) > psnr(shifted, b) + 3
PY

echo "== the sound is the soundtrack from 1400 ms"
ffmpeg -v error -y -i show.mp4 -map 0:a -t 1 -ac 1 -ar 44100 -f s16le video_audio.raw
ffmpeg -v error -y -ss 1.4 -i data/kelmo-trovaskv4.mp3 -t 1.2 -ac 1 -ar 44100 -f s16le track_audio.raw
$py - <<'PY' || e2e_fail "the video's sound is not the soundtrack from 1400 ms"
import numpy as np
v = np.fromfile("video_audio.raw", np.int16).astype(float)
t = np.fromfile("track_audio.raw", np.int16).astype(float)
n = 22050                       # half a second, searched over +-100 ms
seg = v[2205:2205 + n]
best, lag = -1, None
for shift in range(-4410, 4411):
    start = 2205 + shift
    if start < 0 or start + n > len(t):
        continue
    ref = t[start:start + n]
    c = np.dot(seg, ref) / (np.linalg.norm(seg) * np.linalg.norm(ref) + 1e-9)
    if c > best:
        best, lag = c, shift
print(f"cross-correlation peak {best:.3f} at lag {lag / 44.1:.2f} ms")
assert best > 0.9 and abs(lag) <= 5 * 44.1
PY

echo "== the program's fatal errors end the render with its message"
# A missing picture and a missing GL extension: each fails after the dialog,
# behind a message box the render must answer rather than wait on.
mv data/stars4.jpg stars4.jpg
while IFS='|' read -r case_name override expected; do
  echo "-- $case_name"
  start=$SECONDS
  MESA_EXTENSION_OVERRIDE="$override" timeout 120 bash "$render" --screen 640x480 --data "$E2E_DIR" \
    --program "$VELOTRINE" -o "$E2E_DIR/failed.mp4" 2>failed.txt
  code=$?
  tr '\r' '\n' <failed.txt | tail -n 3
  [ "$code" = 1 ] || e2e_fail "$case_name: the render exited with $code, expected 1"
  grep -qF "$expected" failed.txt || e2e_fail "$case_name: the program's message is not reported"
  [ ! -e failed.mp4 ] || e2e_fail "$case_name: a video was left although no frame was made"
  [ -z "$(ls "$E2E_DIR/tmp")" ] || e2e_fail "$case_name: the render's work folder was left behind"
  echo "ended in $((SECONDS - start)) s"
done <<'CASES'
missing picture||TARN error: error opening file: data/stars4.jpg
missing extension|-GL_ARB_multitexture|TARN error: Your display adapter does not support the required extension GL_ARB_multitexture!
CASES
mv stars4.jpg data/stars4.jpg

echo "== stopping a render midway keeps the video made so far and leaves nothing running"
e2e_make_data 60
# Run in the background, a shell ignores Ctrl-C's signal in what it starts;
# timeout's child gets it back, and timeout passes on the INT it is sent.
timeout --preserve-status -s INT 900 bash "$render" --screen 640x480 --data "$E2E_DIR" --program "$VELOTRINE" \
  -o "$E2E_DIR/part.mp4" 2>part.txt &
render_pid=$!
# Ctrl-C once a few frames are in the video.
start=$SECONDS
until grep -qE '\] ([5-9]|[1-9][0-9]+)/' part.txt 2>/dev/null; do
  kill -0 "$render_pid" 2>/dev/null || { cat part.txt >&2; e2e_fail "the render ended before making 5 frames"; }
  [ $((SECONDS - start)) -lt 600 ] || { kill -9 "$render_pid"; e2e_fail "the render made no 5 frames in 600 s"; }
  sleep 0.2
done
# Everything the render started (its X server, ffmpeg, the program), as
# process ids with their names; other X servers on the machine are not ours.
descendants() { local p; for p in $(pgrep -P "$1"); do echo "$p $(cat "/proc/$p/comm" 2>/dev/null)"; descendants "$p"; done; }
started="$(descendants "$render_pid")"
echo "the render runs:" $(echo "$started" | awk 'NF == 2 {print $2}' | sort -u)
echo "$started" | grep -q ' Xvfb$' || e2e_fail "the render's X server was not found among its processes"
kill -INT "$render_pid"
wait "$render_pid"
code=$?
tail -c 300 part.txt | tr '\r' '\n' | tail -n 3
# The render's own status for an interruption: 128 + SIGINT.
[ "$code" = 130 ] || e2e_fail "an interrupted render exited with $code, expected 130"
grep -q "Interrupted after" part.txt || e2e_fail "the interruption was not reported"
done_frames="$(sed -n 's/.*Interrupted after \([0-9]*\) frames.*/\1/p' part.txt)"
[ "${done_frames:-0}" -ge 5 ] || e2e_fail "the render reports $done_frames frames, expected at least 5"
[ -f part.mp4 ] || e2e_fail "no partial video was kept"
ffprobe -v error part.mp4 >/dev/null || e2e_fail "the partial video is not playable"
part_frames="$(ffprobe -v error -select_streams v:0 -count_frames -show_entries stream=nb_read_frames -of csv=p=0 part.mp4)"
echo "partial video: $part_frames frames, the render said $done_frames"
[ "$part_frames" = "$done_frames" ] || e2e_fail "the partial video holds $part_frames frames, the render made $done_frames"
# What the render started goes with it: wait for that, with a generous limit.
start=$SECONDS
leftover() {
  local pid name
  while read -r pid name; do
    [ -n "$name" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$name" ] && { echo "$name (process $pid)"; return; }
  done <<<"$started"
  pgrep -f "$E2E_DIR/tmp/" >/dev/null && { echo "a process of the render"; return; }
  for pid in $(pgrep -x velotrine); do
    case "$(readlink "/proc/$pid/cwd" 2>/dev/null)" in "$E2E_DIR"*) echo "the program"; return ;; esac
  done
  [ -n "$(ls "$E2E_DIR/tmp")" ] && { echo "the render's work folder"; return; }
}
while [ -n "$(leftover)" ]; do
  [ $((SECONDS - start)) -lt 60 ] || e2e_fail "$(leftover) was left behind"
  sleep 0.3
done
echo "PASS"
