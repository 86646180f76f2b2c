#!/usr/bin/env bash
# The whole show on a 640 x 480 screen: capture mode writes every frame as a
# numbered BMP whose header matches the format, two runs write the same
# frames, the show ends by itself at its soundtrack's end with code 0, and in
# a normal run stepping the clock past 17.24 with Page Down shows the credits
# picture in the letterboxed band.
source "$E2E_LIB"
e2e_workdir

# A screen of our own, so the full-screen window is 640 x 480 whatever the
# suite's server is.
if declare -F e2e_own_xvfb >/dev/null; then
  e2e_own_xvfb 640x480x24
else
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$E2E_DIR/displayfd" 2>/dev/null &
  XVFB_PID=$!
  trap 'kill "$XVFB_PID" 2>/dev/null; e2e_cleanup' EXIT
  for _ in $(seq 1 100); do [ -s "$E2E_DIR/displayfd" ] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$E2E_DIR/displayfd")"
fi

e2e_make_data 5
# The generated pictures, when the build made them, are what viewers see.
if ls "$TARN_BUILD_DIR"/data/*.jpg >/dev/null 2>&1; then
  cp "$TARN_BUILD_DIR"/data/{credits,spyke_COLOR,spyke_NRM,spyke_DISP,stars4,cloudsprite}.jpg data/ ||
    e2e_fail "could not copy the generated pictures"
fi

# Field of a BMP file: $1 file, $2 offset, $3 size (2 or 4).
field() { od -An -tu"$3" -j "$2" -N "$3" "$1" | tr -d ' '; }

capture_run() {
  e2e_start dw
  e2e_wait_exit 600
  [ "$E2E_EXIT" -eq 0 ] || e2e_fail "capture run: exit code $E2E_EXIT at the soundtrack's end, expected 0"
}

echo "== capture mode writes every frame until the soundtrack ends"
mkdir first && cd first && ln -s ../data data
capture_run
count=$(ls pim*.bmp 2>/dev/null | wc -l)
# 3.6 s of soundtrack after the 1.4 s lead-in: 90 frames of 40 ms, however
# long each took to draw.
[ "$count" -eq 90 ] || e2e_fail "$count frames captured, expected 90"
last=$(printf 'pim%05d.bmp' $((count - 1)))
[ -f pim00000.bmp ] && [ -f pim00001.bmp ] && [ -f "$last" ] || e2e_fail "frames not numbered 00000 up to $last"
for f in pim*.bmp; do
  [ "$(stat -c %s "$f")" -eq 921654 ] || e2e_fail "$f has $(stat -c %s "$f") bytes, expected 921654"
done
for f in pim00000.bmp "$last"; do
  [ "$(head -c 2 "$f")" = "BM" ] || e2e_fail "$f does not start with BM"
  for check in "2 4 921654" "6 2 0" "8 2 0" "10 4 54" "14 4 40" "18 4 640" "22 4 480" "26 2 1" "28 2 24" \
               "30 4 0" "34 4 921600" "38 4 0" "42 4 0" "46 4 0" "50 4 0"; do
    set -- $check
    [ "$(field "$f" "$1" "$2")" = "$3" ] || e2e_fail "$f: field at $1 is $(field "$f" "$1" "$2"), expected $3"
  done
done
# The frames show something: the last one is not black all over.
[ "$(convert "$last" -format '%[fx:maxima]' info:)" != "0" ] || e2e_fail "the last captured frame is black"
cd ..

echo "== a second capture run writes the same frames"
mkdir second && cd second && ln -s ../data data
capture_run
count2=$(ls pim*.bmp | wc -l)
[ "$count2" -eq "$count" ] || e2e_fail "the second run captured $count2 frames, the first $count"
for n in $(seq 0 $((count - 1))); do
  f=$(printf 'pim%05d.bmp' "$n")
  cmp -s "$f" "../first/$f" || e2e_fail "$f differs between two capture runs"
done
cd ..
rm -rf first second

echo "== Page Down past demo time 17.24 shows the credits picture in the letterboxed band"
# A soundtrack long enough to reach the credits with room to spare (300 s:
# demo time up to 18.66), and a credits picture of one clear colour.
sox -q -n -r 44100 -c 2 -b 16 long.wav synth 300 sine 440 vol 0.3 || e2e_fail "sox failed"
lame --quiet -b 64 long.wav data/kelmo-trovaskv4.mp3 || e2e_fail "lame failed"
rm -f long.wav
convert -size 256x128 xc:'rgb(230,40,160)' data/credits.jpg || e2e_fail "convert failed"
e2e_start
id="$(e2e_wait_main_window '^TARN$' 120)" || e2e_fail "no window titled TARN appeared"
sleep 3   # past the 2-second pause: the soundtrack plays
# 17 units forward, then the clock itself passes 17.24 within a few seconds.
for _ in $(seq 1 17); do
  xdotool key --window "$id" Next
  sleep 0.2
done
pixel() { convert screen.png -format "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info:; }
shown=""
for _ in $(seq 1 60); do
  kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the show ended before the credits"
  import -window root screen.png || e2e_fail "could not read the screen"
  read -r r g b <<<"$(pixel 320 240)"
  if [ "$r" -gt 200 ] && [ "$g" -lt 80 ] && [ "$b" -gt 120 ]; then shown=yes; break; fi
  sleep 1
done
[ -n "$shown" ] || e2e_fail "the credits picture did not appear; the centre is ($r, $g, $b)"
# 4:3 screen: the 16:9 band is 360 rows high, 60 rows from the top.
read -r r g b <<<"$(pixel 20 65)"
[ "$r" -gt 200 ] && [ "$g" -lt 80 ] || e2e_fail "the band's top-left is ($r, $g, $b), not the credits picture"
for y in 10 55 425 470; do
  read -r r g b <<<"$(pixel 320 "$y")"
  [ $((r + g + b)) -eq 0 ] || e2e_fail "row $y outside the band is ($r, $g, $b), not black"
done
xdotool key --window "$id" Escape
e2e_wait_exit 60
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "Escape after the credits: exit code $E2E_EXIT"
echo "PASS"
