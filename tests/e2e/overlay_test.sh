#!/usr/bin/env bash
# F1 shows the statistics panel in the top-left corner of the picture and F1
# again hides it; F2 toggles the console panel and the show goes on.
# Captured frames never contain a panel: the capture is written before the
# panels are drawn. The panel's white text turns whatever lies under it pure
# white, so the test looks for the glyph pixels of the word "fps" (line 2 of
# the panel) being pure white, whatever the show draws around them.
source "$E2E_LIB"
e2e_workdir
e2e_make_data "$E2E_LONG_TRACK"

# Glyph pixels of "fps" relative to the panel's top-left pixel.
FPS_PIXELS="2,10 1,11 1,12 2,12 1,13 1,14 1,15 6,12 5,13 7,13 5,14 6,14 5,15 11,12 12,12 11,13 10,14 11,14"

# How many of those pixels are pure white in the picture $1, the panel's top
# row being $2.
white_glyph_pixels() {
  local top="$2"
  convert "$1" -crop "16x8+0+$((top + 9))" +repage -depth 8 txt:- |
    awk -v want="$FPS_PIXELS" '
      BEGIN { n = split(want, p, " "); for (i = 1; i <= n; i++) { split(p[i], xy, ","); need[xy[1] "," (xy[2] - 9)] = 1 } }
      /^[0-9]+,[0-9]+:/ { split($1, xy, /[,:]/); key = xy[1] "," xy[2]
                          if ((key in need) && $0 ~ /#FFFFFF/) white++ }
      END { print white + 0 }'
}
shot() { import -window root "$1" || e2e_fail "import could not take a screenshot"; }
glyphs=$(echo "$FPS_PIXELS" | wc -w)

# Takes screenshots into $1 until the panel is there ($2 = shown) or not
# ($2 = hidden), for up to 60 s: a key takes effect at the next frame, and a
# frame can take seconds on a busy machine.
await_panel() {
  local file="$1" want="$2" start=$SECONDS count
  while :; do
    shot "$file"
    count="$(white_glyph_pixels "$file" "$band_top")"
    [ "$want" = shown ] && [ "$count" = "$glyphs" ] && return 0
    [ "$want" = hidden ] && [ "$count" -lt "$glyphs" ] && return 0
    [ $((SECONDS - start)) -lt 60 ] || return 1
    kill -0 "$E2E_PID" 2>/dev/null || return 1
    sleep 0.3
  done
}

echo "== F1 shows the statistics panel, F1 again hides it"
e2e_start
id="$(e2e_wait_main_window '^TARN$' 180)" || e2e_fail "no window titled TARN appeared"
height="$(xwininfo -id "$id" | awk '/Height:/ {print $2}')"
# The 4:3 default shows a band of 3/4 of the height, centred; the panel is
# its top-left 128 x 128 pixels.
band_top=$(( (height - height * 3 / 4) / 2 ))
shot before.png
[ "$(white_glyph_pixels before.png "$band_top")" -lt "$glyphs" ] || e2e_fail "the panel is there before F1"

xdotool key --window "$id" F1
await_panel stats.png shown || e2e_fail "F1 did not show the statistics panel"
[ -n "${E2E_KEEP_SCREENSHOT:-}" ] && cp stats.png "$E2E_KEEP_SCREENSHOT"

xdotool key --window "$id" F1
await_panel hidden.png hidden || e2e_fail "the panel stays after the second F1"

xdotool key --window "$id" F2
# F2 then F1: once the statistics panel shows again, F2 has been handled.
xdotool key --window "$id" F1
await_panel both.png shown || e2e_fail "the show did not go on after F2"
xdotool key --window "$id" Escape
e2e_expect_quit Escape

echo "== captured frames do not contain the panel"
e2e_start dw
id="$(e2e_wait_main_window '^TARN$' 180)" || e2e_fail "no window titled TARN appeared"
xdotool key --window "$id" F1
await_panel capture_screen.png shown || e2e_fail "capture mode: the panel is not on the screen"
# A frame captured after the panel showed on the screen.
shown_frames=$(ls pim*.bmp 2>/dev/null | wc -l)
start=$SECONDS
until [ "$(ls pim*.bmp 2>/dev/null | wc -l)" -gt $((shown_frames + 1)) ]; do
  [ $((SECONDS - start)) -lt 120 ] || e2e_fail "capture mode wrote no frame after the panel showed"
  kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the capture run ended before writing a frame with the panel on"
  sleep 0.3
done
xdotool key --window "$id" Escape
e2e_expect_quit "Escape in capture mode"
frames=(pim*.bmp)
[ -e "${frames[0]}" ] || e2e_fail "capture mode wrote no frames"
last="$(ls pim*.bmp | sort | tail -n 1)"
[ "$(white_glyph_pixels "$last" "$band_top")" -lt "$glyphs" ] || e2e_fail "the captured frame $last contains the panel"
echo "checked $last of ${#frames[@]} captured frames"
echo "PASS"
