#!/usr/bin/env bash
# A fatal report of the Windows program under Wine shows the system's
# message box (MessageBoxW) captioned TARN with the error icon, above the
# show's window: the program waits in it, still running, until Return
# answers it, then ends with code 1; the report is on standard error too.
# A warning shows the box with the warning icon instead, holds the show
# until it is answered, and the show goes on after it: anti-alias asked for
# where the GL driver offers no multisampling (Wine hides the extension
# from the program, as a driver without it would) gives the show without
# it, ended by Escape with code 0.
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

echo "== a warning"
cp "$WINDOWS_BUILD/data/stars4.jpg" data/
wine reg add 'HKCU\Software\Wine\OpenGL' /v DisabledExtensions /d GL_ARB_multisample /f >/dev/null 2>&1 ||
  e2e_fail "could not hide GL_ARB_multisample from the program"
windows_launch --window --mode 1280x1024 --antialias
start=$SECONDS
box=""
while [ -z "$box" ]; do
  e2e_running || e2e_fail "the program ended without showing the warning: $(cat "$E2E_DIR/stderr.txt")"
  [ $((SECONDS - start)) -lt 180 ] || e2e_fail "no warning box showed within 180 s"
  for id in $(xdotool search --onlyvisible --name '^TARN$' 2>/dev/null); do
    [ "$(xdotool getwindowgeometry "$id" | awk '/Geometry/ {print $2}')" = 1280x1024 ] || box="$id"
  done
  sleep 0.2
done
e2e_expect_stderr "TARN warning: Your display adapter does not support GL_ARB_multisample, FSAA is disabled"
# The warning icon: the system's amber triangle, and none of the error's red.
pixels="$(timeout 10 import -window "$box" -crop 40x40+0+0 +repage -depth 8 txt:- 2>/dev/null | awk 'NR > 1 {print $3}')"
amber="$(echo "$pixels" | grep -ci '^#\(E\|F\)[0-9A-F]\(6\|7\|8\|9\|A\|B\)[0-9A-F]\(0\|1\|2\|3\|4\)')"
red="$(echo "$pixels" | grep -ci '^#\(C\|D\|E\|F\)[0-9A-F]\(0\|1\|2\|3\|4\)')"
echo "the warning box's icon: $amber amber pixels, $red red"
[ "$amber" -gt 20 ] && [ "$red" -lt 5 ] || e2e_fail "no warning icon at the box's left ($amber amber, $red red pixels)"
# Held until answered: no show of its own meanwhile, then the show without
# multisampling (its window titled plainly).
e2e_running || e2e_fail "the program did not wait in its warning box"
[ -z "$(xdotool search --name '^TARN \(FSAA\)$' 2>/dev/null)" ] || e2e_fail "a multisampled window opened although the driver offers none"
answer_box() {
  local start=$SECONDS last=-100
  while xdotool search --onlyvisible --name '^TARN$' 2>/dev/null | grep -qx "$1"; do
    e2e_running || e2e_fail "the program ended in its warning box: $(cat "$E2E_DIR/stderr.txt")"
    [ $((SECONDS - start)) -lt 120 ] || e2e_fail "the warning box did not go on Return within 120 s"
    if [ $((SECONDS - last)) -ge 5 ]; then
      xdotool windowfocus --sync "$1" 2>/dev/null && xdotool key Return
      last=$SECONDS
    fi
    sleep 0.2
  done
}
answer_box "$box"
show="$(e2e_wait_main_window '^TARN$' 180)" || e2e_fail "the show did not go on after the warning: $(cat "$E2E_DIR/stderr.txt")"
[ -z "$(xdotool search --name '^TARN \(FSAA\)$' 2>/dev/null)" ] || e2e_fail "the show went on multisampled after the warning"
xdotool windowfocus --sync "$show" 2>/dev/null
xdotool key Escape
e2e_expect_quit "Escape in the show after the warning"
echo "PASS"
