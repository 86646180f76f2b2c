#!/usr/bin/env bash
# The show drawn through OpenGL ES 3.0 (--gl es) against desktop GL, on the
# show's own content at 640x480, each frame after the capture run-up the
# render mode uses (68 frames; frame n is demo time n / 400), the figures of
# every frame printed. Every frame holds both rules: the viewer's (cells'
# means within 3 levels, the luma's SSIM at least 0.88) and at least 99 %
# of the colour values within 2 levels. Measured: 0.5, 2 and 17.5
# byte-identical (the emboss pass turns single levels of rasterisation into
# tens, so a level anywhere would show); 6, 10 and 14, where the lines
# crackle out of the box 4 pixels wide and the ES backend draws them as
# quads (ES promises no width but 1), 99.994, 99.962 and 99.967 % of values
# within 2, the largest cell mean 0.21 and the luma's SSIM 0.9999 or more:
# a few pixels of the lines' ends and turns, which the emboss spreads.
source "$E2E_LIB"
e2e_workdir
e2e_own_xvfb 1024x768x24
[ -d "$TARN_BUILD_DIR/data" ] || e2e_fail "no show content in $TARN_BUILD_DIR/data"
ln -s "$TARN_BUILD_DIR/data" data

# Captures frame $2 with backend $1 into $1/; the program ends after it.
capture() {   # backend frame
  mkdir -p "$1"
  (cd "$1" && ln -sfn ../data data &&
    exec env VELOTRINE_CAPTURE_FIRST="$2" VELOTRINE_CAPTURE_LAST="$2" VELOTRINE_CAPTURE_RUNUP=68 \
      SDL_AUDIODRIVER=dummy "$VELOTRINE" --gl "$1" --window --mode 640x480 dw >"stdout-$2.txt" 2>"stderr-$2.txt")
}

# frame | rules | what the frame shows
rows=(
  "200|viewer levels|the clouds at demo time 0.5"
  "800|viewer levels|the clouds at demo time 2"
  "2400|viewer levels|the clouds at demo time 6"
  "4000|viewer levels|the clouds at demo time 10"
  "5600|viewer levels|the relief box at demo time 14"
  "7000|viewer levels|the credits at demo time 17.5"
)
failures=0
for row in "${rows[@]}"; do
  IFS='|' read -r frame rules what <<<"$row"
  capture desktop "$frame" & desktop=$!
  capture es "$frame" & es=$!
  wait "$desktop" || e2e_fail "the desktop capture of frame $frame failed: $(cat "desktop/stderr-$frame.txt")"
  wait "$es" || e2e_fail "the ES capture of frame $frame failed: $(cat "es/stderr-$frame.txt")"
  name="pim$(printf %05d "$frame").bmp"
  [ -f "desktop/$name" ] && [ -f "es/$name" ] || e2e_fail "frame $frame was not written"
  for rule in $rules; do
    if figures="$("$COMPARE_PICTURES" "$rule" "desktop/$name" "es/$name")"; then
      echo "ok: frame $frame, $what ($rule): $figures"
    else
      echo "FAIL: frame $frame, $what ($rule): $figures" >&2
      failures=$((failures + 1))
    fi
  done
done
[ "$failures" = 0 ] || e2e_fail "$failures frames of the ES path out of the rule"
echo "PASS: ${#rows[@]} frames of the ES path within the rule"
