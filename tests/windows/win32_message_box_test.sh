#!/usr/bin/env bash
# A fatal report of the Windows program under Wine shows the system's
# message box (MessageBoxW) captioned TARN with the error icon, above the
# show's window: the program waits in it, still running, until Return
# answers it, then ends with code 1; the report is on standard error too.
source "$TARN_SOURCE_DIR/tests/windows/lib.sh"
e2e_workdir
e2e_own_xvfb 1280x1024x24
windows_wine

# The program's own data/, but for one picture: the working folder's data/
# comes first, and the show's loading stops at the missing file.
cp -r "$WINDOWS_BUILD/data" data
rm data/stars4.jpg

windows_launch --window --mode 1280x1024
start=$SECONDS
box=""
while [ -z "$box" ]; do
  e2e_running || e2e_fail "the program ended without showing a message box"
  [ $((SECONDS - start)) -lt 180 ] || e2e_fail "no message box showed within 180 s"
  # The box is the small window captioned TARN; the show's are the mode's size.
  for id in $(xdotool search --onlyvisible --name '^TARN$' 2>/dev/null); do
    [ "$(xdotool getwindowgeometry "$id" | awk '/Geometry/ {print $2}')" = 1280x1024 ] || box="$id"
  done
  sleep 0.2
done
e2e_expect_stderr "TARN error: error opening file: data/stars4.jpg"
# Above the show's window: earlier in the root window's children as xwininfo
# lists them, from the top of the stack down.
show="$(xdotool search --onlyvisible --name '^TARN$' | grep -vx "$box" | tail -n 1)"
[ -n "$show" ] || e2e_fail "the show's window is not open under the box"
order="$(xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}')"
show_at="$(echo "$order" | grep -n -x "$(printf '0x%x' "$show")" | cut -d: -f1)"
box_at="$(echo "$order" | grep -n -x "$(printf '0x%x' "$box")" | cut -d: -f1)"
echo "stacking from the top: box at $box_at, show's window at $show_at"
[ -n "$box_at" ] && [ -n "$show_at" ] && [ "$box_at" -lt "$show_at" ] ||
  e2e_fail "the message box is not above the show's window"
# The error icon: the system's red circle, drawn left of the text.
icon="$(timeout 10 import -window "$box" -crop 40x40+0+0 +repage -depth 8 txt:- 2>/dev/null |
  awk 'NR > 1 {print $3}' | grep -ci '^#\(C\|D\|E\|F\)[0-9A-F]\(0\|1\|2\|3\|4\)')"
[ "$icon" -gt 20 ] || e2e_fail "no red error icon at the box's left ($icon red pixels)"

# Held: the box waits for its answer, however long.
e2e_running || e2e_fail "the program did not wait in its message box"
start=$SECONDS
last=-100
while e2e_running; do
  [ $((SECONDS - start)) -lt 120 ] || e2e_fail "the message box did not go on Return within 120 s"
  # A press before the box handles input is lost: pressed again every 5 s.
  if [ $((SECONDS - last)) -ge 5 ]; then
    xdotool windowfocus --sync "$box" 2>/dev/null && xdotool key Return
    last=$SECONDS
  fi
  sleep 0.2
done
e2e_wait_exit 30
[ "$E2E_EXIT" = 1 ] || e2e_fail "exit code $E2E_EXIT after a fatal report, expected 1"
echo "PASS"
