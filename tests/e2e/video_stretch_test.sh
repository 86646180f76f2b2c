#!/usr/bin/env bash
# A stretch of the show: 3 seconds from the middle of an 8-second soundtrack
# rendered at 320x180 through scripts/render-video.sh. The video has exactly
# the stretch's frames; its sound is the soundtrack from the stretch's start
# and still lines up at its last frame; its first picture is the same frame
# of a whole render (the run-up before the stretch rebuilt the trail). At 50 frames per second the same
# stretch has twice the frames and its sound lines up at the last frame too,
# and so does it at 60 frames per second at the end of a 290-second
# soundtrack. Capture mode's own range settings write exactly the frames
# asked for.
source "$E2E_LIB"
e2e_workdir
e2e_make_data 8
render="$TARN_SOURCE_DIR/scripts/render-video.sh"
py=/usr/bin/python3
mkdir -p tmp
export TMPDIR="$E2E_DIR/tmp"

# Noise instead of e2e_make_data's two tones: a periodic sound would match
# itself every few milliseconds, noise only at the right position.
e2e_noise_soundtrack 8 data/kelmo-trovaskv4.mp3 192

# The stretch: soundtrack seconds 3.4 to 6.4, frames 50 to 124 at 25 per
# second (frame N is at 1.4 s + N / 25 s).
render_stretch() {   # fps output
  bash "$render" --size 320x180 --data "$E2E_DIR" --program "$VELOTRINE" --from 3.4 --to 6.4 --fps "$1" \
    -o "$E2E_DIR/$2" 2>"$2.txt" || { cat "$2.txt" >&2; e2e_fail "the $1 fps render failed"; }
  cat "$2.txt"
}

# Video frames, stream rate and duration, audio duration of a video.
check_streams() {   # file fps frames seconds
  local streams count video_duration audio_duration
  streams="$(ffprobe -v error -show_entries stream=codec_type,codec_name,width,height,r_frame_rate -of csv=p=0 "$1")"
  echo "$streams" | grep -q "^h264,video,320,180,$2/1" || e2e_fail "$1: not 320x180 H.264 at $2 fps: $streams"
  count="$(ffprobe -v error -select_streams v:0 -count_frames -show_entries stream=nb_read_frames -of csv=p=0 "$1")"
  video_duration="$(ffprobe -v error -select_streams v:0 -show_entries stream=duration -of csv=p=0 "$1")"
  audio_duration="$(ffprobe -v error -select_streams a:0 -show_entries stream=duration -of csv=p=0 "$1")"
  echo "$1: $count frames, video $video_duration s, audio $audio_duration s"
  [ "$count" = "$3" ] || e2e_fail "$1 has $count frames, expected $3"
  awk -v d="$video_duration" -v s="$4" 'BEGIN { exit !(d > s - 0.001 && d < s + 0.001) }' ||
    e2e_fail "$1: video lasts $video_duration s, expected $4"
  # AAC works in blocks of 1024 samples (23 ms): the sound ends within one.
  awk -v d="$audio_duration" -v s="$4" 'BEGIN { exit !(d > s - 0.03 && d < s + 0.03) }' ||
    e2e_fail "$1: sound lasts $audio_duration s, expected $4"
}

# Where in the soundtrack the video's sound is, at the start and at the last
# frame: half a second of the video's sound cross-correlated with the
# soundtrack over +-200 ms around the expected position (the stretch's
# start, in soundtrack seconds, plus the time into the video). Frames last
# 1/fps s.
check_sound() {   # file fps start seconds
  ffmpeg -v error -y -i "$1" -map 0:a -ac 1 -ar 44100 -f s16le video_audio.raw
  ffmpeg -v error -y -i data/kelmo-trovaskv4.mp3 -ac 1 -ar 44100 -f s16le track_audio.raw
  $py - "$2" "$3" "$4" <<'PY' || e2e_fail "$1: the sound is not the soundtrack at the pictures' positions"
import sys
import numpy as np
fps, start, seconds = int(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3])
rate = 44100
v = np.fromfile("video_audio.raw", np.int16).astype(float)
t = np.fromfile("track_audio.raw", np.int16).astype(float)
n = rate // 2
def lag_ms(video_at, track_at):
    seg = v[int(video_at * rate):int(video_at * rate) + n]
    assert seg.size == n and np.abs(seg).mean() > 100, "no sound in the video there"
    best, lag = -1.0, None
    for shift in range(-rate // 5, rate // 5 + 1):
        start = int(round(track_at * rate)) + shift
        ref = t[start:start + n]
        c = np.dot(seg, ref) / (np.linalg.norm(seg) * np.linalg.norm(ref) + 1e-9)
        if c > best:
            best, lag = c, shift
    return best, lag * 1000.0 / rate
frames = round(seconds * fps)
last = (frames - 1) / fps          # the last frame's time in the video
for name, video_at in (("first frame", 0.0), ("last frame", last - 0.5)):
    best, lag = lag_ms(video_at, start + video_at)
    print(f"{name}: correlation peak {best:.3f} at {lag:+.2f} ms (one frame is {1000 / fps:.0f} ms)")
    assert best > 0.9, "the sound does not match the soundtrack there"
    assert abs(lag) < 1000.0 / fps, "the sound is off by a frame or more"
PY
}

echo "== 25 frames per second"
render_stretch 25 stretch25.mp4
grep -q "frames 50 to 124" stretch25.mp4.txt || e2e_fail "the render did not name the stretch's frames"
check_streams stretch25.mp4 25 75 3
check_sound stretch25.mp4 25 3.4 3
[ -z "$(ls "$E2E_DIR/tmp")" ] || e2e_fail "the render's work folder was left behind"

echo "== 50 frames per second: twice the frames, the sound still in line at the end"
render_stretch 50 stretch50.mp4
grep -q "frames 100 to 249" stretch50.mp4.txt || e2e_fail "the 50 fps render did not name the stretch's frames"
check_streams stretch50.mp4 50 150 3
check_sound stretch50.mp4 50 3.4 3

echo "== the stretch's first picture is frame 50 of a whole render"
bash "$render" --size 320x180 --data "$E2E_DIR" --program "$VELOTRINE" --to 3.85 --crf 0 -o "$E2E_DIR/whole.mp4" \
  2>whole.txt || { cat whole.txt >&2; e2e_fail "the whole render failed"; }
ffmpeg -v error -y -i stretch25.mp4 -vf "select=eq(n\\,0)" -vsync 0 -pix_fmt rgb24 -f rawvideo first.rgb
ffmpeg -v error -y -i whole.mp4 -vf "select=eq(n\\,40)+eq(n\\,50)+eq(n\\,60)" -vsync 0 -pix_fmt rgb24 -f rawvideo whole.rgb
$py - <<'PY' || e2e_fail "the stretch's first picture is not the whole render's"
import numpy as np
def psnr(a, b):
    mse = ((a - b) ** 2).mean()
    return 99.0 if mse == 0 else 10 * np.log10(255.0 ** 2 / mse)
size = 320 * 180 * 3
first = np.fromfile("first.rgb", np.uint8).astype(float)
whole = np.fromfile("whole.rgb", np.uint8).astype(float).reshape(3, size)
assert first.size == size, first.size
scores = {n: psnr(whole[k], first) for k, n in enumerate((40, 50, 60))}
print("stretch's first picture against the whole render's frames:",
      ", ".join(f"{n}: {s:.1f} dB" for n, s in scores.items()))
# With this seeded soundtrack the same in every run (10 of 10): frame 50's
# spread 14.6 (a flat frame is near 0); 45.0 dB against 29.3 and 28.7 dB.
print(f"frame 50's spread: {whole[1].std():.1f}")
assert whole[1].std() > 5, "frame 50 shows too little to compare"
# Compression alone keeps the same frame far above 30 dB; its neighbours
# 10 frames away, or a picture without the trail's history, score lower.
assert scores[50] > 30
assert scores[50] > max(scores[40], scores[60]) + 1
PY

echo "== capture mode's own range settings"
# A whole run: plain capture mode from frame 0, without range settings.
# Then capture mode's own range: frames 60 and 61 only, drawn from frame 0
# on (a run that skipped its run-up would miss the trail's history); and a
# rate it does not offer, refused before the set-up dialog.
e2e_own_xvfb 640x480x24
capture_launch() {   # folder, then settings as NAME=VALUE
  local folder="$1"
  shift
  mkdir "$folder"
  (cd "$folder" && ln -s ../data data && exec env "$@" "$VELOTRINE" dw 2>stderr.txt) &
  E2E_PID=$!
}
capture_run() { capture_launch "$@"; e2e_pass_dialog; }
capture_run whole
for _ in $(seq 1 3000); do [ -f whole/pim00062.bmp ] && break; kill -0 "$E2E_PID" || break; sleep 0.1; done
kill -9 "$E2E_PID" 2>/dev/null
wait "$E2E_PID" 2>/dev/null
E2E_PID=""
[ -f whole/pim00062.bmp ] || e2e_fail "the whole run did not reach frame 62"
capture_run range VELOTRINE_CAPTURE_FIRST=60 VELOTRINE_CAPTURE_LAST=61 VELOTRINE_CAPTURE_RUNUP=60
e2e_wait_exit 600
[ "$E2E_EXIT" = 0 ] || e2e_fail "a capture of frames 60 to 61 exited with $E2E_EXIT"
[ "$(cd range && ls pim*.bmp | tr '\n' ' ')" = "pim00060.bmp pim00061.bmp " ] ||
  e2e_fail "a capture of frames 60 to 61 wrote: $(cd range && ls pim*.bmp | tr '\n' ' ')"
capture_launch refused VELOTRINE_CAPTURE_FPS=24
e2e_wait_exit 120 dismiss
[ "$E2E_EXIT" = 1 ] || e2e_fail "an unsupported rate was not refused (exit code $E2E_EXIT)"
grep -q "VELOTRINE_CAPTURE_FPS" refused/stderr.txt || e2e_fail "the refusal does not name the setting"
[ -z "$(ls refused | grep pim)" ] || e2e_fail "a refused capture wrote frames"
kill "$E2E_XVFB_PID" 2>/dev/null
wait "$E2E_XVFB_PID" 2>/dev/null
E2E_XVFB_PID=""

for n in 00060 00061; do
  ffmpeg -v error -y -i "range/pim$n.bmp" -pix_fmt rgb24 -f rawvideo "range$n.rgb"
  ffmpeg -v error -y -i "whole/pim$n.bmp" -pix_fmt rgb24 -f rawvideo "full$n.rgb"
done
$py - <<'PY' || e2e_fail "a ranged capture's pictures are not the whole run's"
import numpy as np
def load(name):
    return np.fromfile(name, np.uint8).astype(float)
for n in ("00060", "00061"):
    a, b = load(f"range{n}.rgb"), load(f"full{n}.rgb")
    d = np.abs(a - b)
    print(f"capture range frame {n}: {np.mean(d > 3) * 100:.3f}% of values more than 3 levels off, max {d.max():.0f}")
    assert np.mean(d > 3) < 0.001, "a ranged capture's frame differs from the whole run's"
PY

echo "== 60 frames per second at the end of a 290-second soundtrack"
# Frame 17136 at 60 per second is 285.6 s after the lead-in; a position
# summed from whole 16 ms steps would be 11.4 s early there.
e2e_noise_soundtrack 290
bash "$render" --size 320x180 --data "$E2E_DIR" --program "$VELOTRINE" --from 287 --to 289 --fps 60 \
  -o "$E2E_DIR/end60.mp4" 2>end60.txt || { cat end60.txt >&2; e2e_fail "the 60 fps render at the end failed"; }
cat end60.txt
grep -q "frames 17136 to 17255" end60.txt || e2e_fail "the 60 fps render did not name the stretch's frames"
check_streams end60.mp4 60 120 2
check_sound end60.mp4 60 287 2
echo "PASS"
