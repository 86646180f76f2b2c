#!/usr/bin/env bash
# F1 shows the statistics panel in the top-left corner of the picture and F1
# again hides it; F2 toggles the console panel and the show goes on.
# Captured frames never contain a panel: the capture is written before the
# panels are drawn. The panel's white text turns whatever lies under it pure
# white, so the test looks for the glyph pixels of the word "fps" (line 2 of
# the panel) being pure white, whatever the show draws around them.
source "$E2E_LIB"
e2e_workdir
e2e_make_data 30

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

echo "== F1 shows the statistics panel, F1 again hides it"
e2e_start
id="$(e2e_wait_main_window '^TARN$' 90)" || e2e_fail "no window titled TARN appeared"
height="$(xwininfo -id "$id" | awk '/Height:/ {print $2}')"
# The 4:3 default shows a band of 3/4 of the height, centred; the panel is
# its top-left 128 x 128 pixels.
band_top=$(( (height - height * 3 / 4) / 2 ))
sleep 2
shot before.png
[ "$(white_glyph_pixels before.png "$band_top")" -lt "$glyphs" ] || e2e_fail "the panel is there before F1"

xdotool key --window "$id" F1
sleep 3
shot stats.png
[ "$(white_glyph_pixels stats.png "$band_top")" = "$glyphs" ] || e2e_fail "F1 did not show the statistics panel"
[ -n "${E2E_KEEP_SCREENSHOT:-}" ] && cp stats.png "$E2E_KEEP_SCREENSHOT"

xdotool key --window "$id" F1
sleep 3
shot hidden.png
[ "$(white_glyph_pixels hidden.png "$band_top")" -lt "$glyphs" ] || e2e_fail "the panel stays after the second F1"

xdotool key --window "$id" F2
sleep 2
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended after F2"
xdotool key --window "$id" Escape
e2e_wait_exit 60
[ "$E2E_EXIT" = 0 ] || e2e_fail "exit code $E2E_EXIT, expected 0"

echo "== captured frames do not contain the panel"
e2e_start dw
id="$(e2e_wait_main_window '^TARN$' 90)" || e2e_fail "no window titled TARN appeared"
xdotool key --window "$id" F1
sleep 4
shot capture_screen.png
[ "$(white_glyph_pixels capture_screen.png "$band_top")" = "$glyphs" ] ||
  e2e_fail "capture mode: the panel is not on the screen"
xdotool key --window "$id" Escape
e2e_wait_exit 120
[ "$E2E_EXIT" = 0 ] || e2e_fail "capture run: exit code $E2E_EXIT, expected 0"
frames=(pim*.bmp)
if [ -e "${frames[0]}" ]; then
  last="$(ls pim*.bmp | sort | tail -n 1)"
  [ "$(white_glyph_pixels "$last" "$band_top")" -lt "$glyphs" ] || e2e_fail "the captured frame $last contains the panel"
  echo "checked $last of ${#frames[@]} captured frames"
else
  echo "no captured frames written by this build: capture check not run"
fi
echo "PASS"
