#!/usr/bin/env bash
# The whole show on a 640 x 480 screen: capture mode writes every frame as a
# numbered BMP whose header matches the format, two runs write the same
# frames, the show ends by itself at its soundtrack's end with code 0, and in
# a normal run Home and 17 Page Downs put the clock at exactly 17.0, from
# where it runs on in real time and past 17.24 shows the credits picture in
# the letterboxed band.
source "$E2E_LIB"
e2e_workdir

# A screen of our own, so the full-screen window is 640 x 480 whatever the
# suite's server is.
e2e_own_xvfb 640x480x24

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
# A soundtrack long enough to reach the credits with room to spare (420 s:
# demo time up to 26.16, so Escape on the credits is checked two minutes
# before the soundtrack would end the show by itself), and a credits picture
# of one clear colour.
sox -R -q -n -r 11025 -c 1 -b 16 long.wav synth 420 sine 440 vol 0.3 || e2e_fail "sox failed"
lame --quiet -b 16 long.wav data/kelmo-trovaskv4.mp3 || e2e_fail "lame failed"
rm -f long.wav
convert -size 256x128 xc:'rgb(230,40,160)' data/credits.jpg || e2e_fail "convert failed"
e2e_start
id="$(e2e_wait_main_window '^TARN$' 180)" || e2e_fail "no window titled TARN appeared"
# The clock is read through sync ticks: Insert records the demo time in rows
# (64 to a unit, a quarter of a second each) and Escape writes them out.
# Home goes to demo time 0 and Page Down to the start of the next whole
# unit, so Home and 17 presses reach exactly 17.0 however late each is
# handled. A lost or doubled press puts the tick a whole unit off.
now() { date +%s.%N; }
xdotool key --window "$id" --delay 100 Home $(printf 'Next %.0s' $(seq 1 17)) Insert
first_tick=$(now)
pixel() { convert screen.png -format "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info:; }
# The clock runs on from 17.0 and passes 17.24 3.84 s later: the credits.
shown=""
start=$SECONDS
while [ $((SECONDS - start)) -lt 120 ]; do
  kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the show ended before the credits"
  import -window root screen.png || e2e_fail "could not read the screen"
  read -r r g b <<<"$(pixel 320 240)"
  if [ "$r" -gt 200 ] && [ "$g" -lt 80 ] && [ "$b" -gt 120 ]; then shown=yes; break; fi
  sleep 0.2
done
[ -n "$shown" ] || e2e_fail "the credits picture did not appear; the centre is ($r, $g, $b)"
xdotool key --window "$id" Insert
second_tick=$(now)
# 4:3 screen: the 16:9 band is 360 rows high, 60 rows from the top.
read -r r g b <<<"$(pixel 20 65)"
[ "$r" -gt 200 ] && [ "$g" -lt 80 ] || e2e_fail "the band's top-left is ($r, $g, $b), not the credits picture"
for y in 10 55 425 470; do
  read -r r g b <<<"$(pixel 320 "$y")"
  [ $((r + g + b)) -eq 0 ] || e2e_fail "row $y outside the band is ($r, $g, $b), not black"
done
xdotool key --window "$id" Escape
e2e_expect_quit "Escape after the credits"
[ -f ticks.inc ] || e2e_fail "no ticks.inc written"
rows=($(sed -n 's/^ 64\*\(-\?[0-9]*\) + \([0-9]*\),$/\1 \2/p' ticks.inc | awk '{print $1 * 64 + $2}'))
[ "${#rows[@]}" = 2 ] || e2e_fail "expected two ticks: $(cat ticks.inc)"
apart=$(echo "$second_tick - $first_tick" | bc)
echo "ticks at rows ${rows[0]} and ${rows[1]}, pressed $apart s apart"
# Right after the presses: 17.0, plus at most a second of clock (4 rows) for
# frames drawn between the last Page Down and the Insert on a busy machine.
[ "${rows[0]}" -ge $((17 * 64)) ] && [ "${rows[0]}" -le $((17 * 64 + 4)) ] ||
  e2e_fail "after Home and 17 Page Downs the demo time is row ${rows[0]}, expected $((17 * 64)) (17.0)"
# Then the clock runs in real time from the seek: as many rows as quarter
# seconds passed between the two Inserts, less 2.5 s for keys that a busy
# machine handles late, and never more than real time.
awk -v d="$((rows[1] - rows[0]))" -v s="$apart" 'BEGIN { exit !(d >= (s - 2.5) * 4 && d <= (s + 1) * 4 + 1) }' ||
  e2e_fail "the clock ran $((rows[1] - rows[0])) rows in $apart s after the seeks, expected about $(echo "$apart * 4" | bc)"
echo "PASS"
