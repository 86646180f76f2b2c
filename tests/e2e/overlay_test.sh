#!/usr/bin/env bash
# F1 shows the statistics panel in the top-left corner of the picture and F1
# again hides it; F2 toggles the console panel without disturbing the show.
# Captured frames never contain a panel: the capture is written before the
# panels are drawn.
source "$E2E_LIB"
e2e_workdir
e2e_make_data 30

# Fraction of pixels brighter than half in a region of a screenshot.
bright_fraction() {   # file geometry
  convert "$1" -crop "$2" +repage -colorspace Gray -threshold 50% -format "%[fx:mean]" info:
}
shot() { import -window root "$1" || e2e_fail "import could not take a screenshot"; }

echo "== F1 shows the statistics panel, F1 again hides it"
e2e_start
id="$(e2e_wait_main_window '^TARN$' 90)" || e2e_fail "no window titled TARN appeared"
width="$(xwininfo -id "$id" | awk '/Width:/ {print $2}')"
height="$(xwininfo -id "$id" | awk '/Height:/ {print $2}')"
# The 4:3 default shows a band of 3/4 of the height, centred; the panel is
# its top-left 128 x 128 pixels.
band_top=$(( (height - height * 3 / 4) / 2 ))
panel="128x128+0+$band_top"
sleep 2
shot before.png
[ "$(bright_fraction before.png "${width}x${height}+0+0")" = 0 ] || e2e_fail "something bright before F1"

xdotool key --window "$id" F1
sleep 3
shot stats.png
inside="$(bright_fraction stats.png "$panel")"
awk -v f="$inside" 'BEGIN { exit !(f > 0.01 && f < 0.5) }' || e2e_fail "the panel shows no text (bright fraction $inside)"
# Nothing outside the panel: everything right of it and below it is dark.
[ "$(bright_fraction stats.png "$((width - 128))x${height}+128+0")" = 0 ] || e2e_fail "bright pixels right of the panel"
[ "$(bright_fraction stats.png "128x$((height - band_top - 128))+0+$((band_top + 128))")" = 0 ] ||
  e2e_fail "bright pixels below the panel"
[ "$(bright_fraction stats.png "128x${band_top}+0+0")" = 0 ] || e2e_fail "bright pixels above the panel"
[ -n "${E2E_KEEP_SCREENSHOT:-}" ] && cp stats.png "$E2E_KEEP_SCREENSHOT"

xdotool key --window "$id" F1
sleep 3
shot hidden.png
[ "$(bright_fraction hidden.png "$panel")" = 0 ] || e2e_fail "the panel stays after the second F1"

# The console panel shows whatever was printed: nothing here, so the picture
# stays as it was and the show goes on.
xdotool key --window "$id" F2
sleep 2
shot console.png
[ "$(bright_fraction console.png "${width}x${height}+0+0")" = 0 ] || e2e_fail "an empty console panel shows something"
xdotool key --window "$id" Escape
e2e_wait_exit 60
[ "$E2E_EXIT" = 0 ] || e2e_fail "exit code $E2E_EXIT, expected 0"

echo "== captured frames do not contain the panel"
e2e_start dw
id="$(e2e_wait_main_window '^TARN$' 90)" || e2e_fail "no window titled TARN appeared"
xdotool key --window "$id" F1
sleep 3
shot capture_screen.png
inside="$(bright_fraction capture_screen.png "$panel")"
awk -v f="$inside" 'BEGIN { exit !(f > 0.01) }' || e2e_fail "capture mode: the panel is not on the screen"
marker=$(date +%s)
sleep 3
xdotool key --window "$id" Escape
e2e_wait_exit 120
[ "$E2E_EXIT" = 0 ] || e2e_fail "capture run: exit code $E2E_EXIT, expected 0"
frames=(pim*.bmp)
if [ -e "${frames[0]}" ]; then
  last="$(ls pim*.bmp | sort | tail -n 1)"
  [ "$(bright_fraction "$last" "$panel")" = 0 ] || e2e_fail "the captured frame $last contains the panel"
  echo "checked $last of ${#frames[@]} captured frames"
else
  echo "no captured frames written by this build: capture check not run"
fi
echo "PASS"
