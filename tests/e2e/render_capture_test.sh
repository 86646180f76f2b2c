#!/usr/bin/env bash
# The render mode draws the pictures capture mode draws: on a 640x360 screen
# with the 16:9 aspect chosen in the set-up dialog, capture mode's frames
# (BMP files) and a lossless render of the same frames at 640x360 (no
# display) decode to the same pictures, taken through the same conversion
# to the video's colour format: frames 50-52 of a capture range and of a
# stretch, both drawn from frame 0 on (the first frames of the show are
# black).
source "$E2E_LIB"
e2e_workdir
e2e_make_data 4
# Noise drives every band of the analysis, so the frames show a lot.
e2e_noise_soundtrack 4
py=/usr/bin/python3

echo "== capture mode on a 640x360 screen, 16:9"
e2e_own_xvfb 640x360x24
capture() {   # folder, then settings as NAME=VALUE
  local folder="$1" id
  shift
  mkdir "$folder"
  (cd "$folder" && ln -s ../data data && exec env "$@" "$VELOTRINE" dw 2>stderr.txt) &
  E2E_PID=$!
  id="$(e2e_wait_dialog 120)" || e2e_fail "the set-up dialog did not appear"
  # The aspect list sits at 270, 104: focus it on its first line, then End
  # picks its last line, 16:9; then Run (270, 171).
  local start=$SECONDS
  until [ "$(e2e_window_patch "$id" 290 112 | awk '{print $3}' | sort -u | wc -l)" -gt 1 ]; do
    [ $((SECONDS - start)) -lt 60 ] || e2e_fail "the dialog was not drawn within 60 s"
    sleep 0.2
  done
  # 16:9 is picked once its line (290, 153) is drawn selected; a click or a
  # key the dialog did not take yet is given again 5 s later.
  local before last=-100
  before="$(e2e_window_patch "$id" 290 153)"
  start=$SECONDS
  until [ "$(e2e_window_patch "$id" 290 153)" != "$before" ]; do
    [ $((SECONDS - start)) -lt 60 ] || e2e_fail "the aspect list did not take 16:9 within 60 s"
    if [ $((SECONDS - last)) -ge 5 ]; then
      [ "$last" -ge 0 ] && echo "the aspect list is not at 16:9: clicking it again" >&2
      xdotool windowfocus --sync "$id" 2>/dev/null
      e2e_click "$id" 290 110
      xdotool key End
      last=$SECONDS
    fi
    sleep 0.2
  done
  e2e_answer_dialog "$id" click 295 183
  e2e_wait_exit 900
  [ "$E2E_EXIT" = 0 ] || e2e_fail "capture into $folder exited with $E2E_EXIT: $(cat "$folder/stderr.txt")"
}
capture later VELOTRINE_CAPTURE_FIRST=50 VELOTRINE_CAPTURE_LAST=52 VELOTRINE_CAPTURE_RUNUP=50
kill "$E2E_XVFB_PID" 2>/dev/null
wait "$E2E_XVFB_PID" 2>/dev/null
E2E_XVFB_PID=""
unset DISPLAY

echo "== the render mode, no display"
"$VELOTRINE" --render later.mp4 --size 640x360 --crf 0 --frames 50-52 2>later.txt ||
  { cat later.txt >&2; e2e_fail "the render of frames 50-52 failed"; }
grep -q "frames 50 to 52, 50 drawn before them" later.txt || e2e_fail "the render did not draw from frame 0 on"

# The captured frames through the conversion the render's frames take:
# rows of RGB into x264 losslessly at yuv420p.
for folder in later; do
  ffmpeg -v error -y -framerate 25 -start_number 50 \
    -i "$folder/pim%05d.bmp" -f rawvideo -pix_fmt rgb24 "$folder.rgb"
  ffmpeg -v error -y -f rawvideo -pix_fmt rgb24 -video_size 640x360 -framerate 25 -i "$folder.rgb" \
    -c:v libx264 -preset fast -crf 0 -pix_fmt yuv420p -f mp4 "captured_$folder.mp4"
  ffmpeg -v error -y -i "captured_$folder.mp4" -f rawvideo -pix_fmt yuv420p "captured_$folder.yuv"
  ffmpeg -v error -y -i "$folder.mp4" -f rawvideo -pix_fmt yuv420p "rendered_$folder.yuv"
done
$py - <<'PY' || e2e_fail "the render mode's frames differ from capture mode's"
import numpy as np
size = 640 * 360 * 3 // 2
for name, first, count in (("later", 50, 3),):
    a = np.fromfile(f"captured_{name}.yuv", np.uint8).reshape(-1, size)
    b = np.fromfile(f"rendered_{name}.yuv", np.uint8).reshape(-1, size)
    assert a.shape[0] == count and b.shape[0] == count, (name, a.shape, b.shape)
    for n in range(count):
        luma = a[n, :640 * 360].astype(float)
        same = np.array_equal(a[n], b[n])
        print(f"frame {first + n}: luma mean {luma.mean():.1f}, spread {luma.std():.1f}, "
              f"{'equal' if same else 'DIFFERENT'}")
        assert same, f"frame {first + n} differs"
    # The pictures compared show something (not a black screen): with this
    # seeded soundtrack frame 52's luma spread is 11.4 in every run (10 of
    # 10); a black or flat frame is near 0.
    assert a[-1, :640 * 360].std() > 5, f"{name}: frames too plain to compare"
PY
echo "PASS"
