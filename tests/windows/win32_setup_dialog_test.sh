#!/usr/bin/env bash
# The Windows program's set-up dialog under Wine, driven with the keyboard as
# a viewer would: it shows with its title picture and the display's modes;
# Escape leaves it open; the arrow keys choose the second mode and 16:10, and
# Enter runs the show in them, full screen: the X server's screen switches to
# that mode (Wine switches it through XRandR) and gets its own back after
# Escape ends the show with code 0. The choices are remembered in
# %APPDATA%\velotrine\velotrine.conf, here under a user folder with letters
# outside ASCII, and the next dialog starts with them. Then the check boxes,
# clicked: Fullscreen off, Loop and Anti-alias on; the show opens in a
# window of the mode's size with the screen left as it was, its window
# titled for its multisampled pixel format, the choices are remembered, and
# the dialog after starts with them.
source "$TARN_SOURCE_DIR/tests/windows/lib.sh"
e2e_workdir
e2e_own_xvfb 1280x1024x24
windows_more_modes
windows_wine

# The user's application data in a folder named in Latin, Greek and Cyrillic
# letters. Wine sets APPDATA from the session's volatile environment when
# its server starts, so the server is kept running while the programs run.
appdata="$E2E_DIR/Jürgen Ωmega Юля/AppData"
mkdir -p "$appdata"
wineserver -p
wine reg add 'HKCU\Volatile Environment' /v APPDATA /d "$(windows_path "$appdata")" /f >/dev/null 2>&1 ||
  e2e_fail "could not set APPDATA"
settings="$appdata/velotrine/velotrine.conf"

# (import waits for ever on a window that goes while it reads it: bounded.)
# The pixel values of rows $2 to $3 (from the top) of window $1, one a line.
rows() { timeout 10 import -window "$1" -crop "$(xdotool getwindowgeometry "$1" | awk '/Geometry/ {print $2}' | cut -dx -f1)x$(($3 - $2 + 1))+0+$2" +repage -depth 8 txt:- 2>/dev/null | awk 'NR > 1 {print $3}'; }
# The 5 x 5 pixels at x, y of window $1, as text.
patch() { timeout 10 import -window "$1" -crop "5x5+$2+$3" +repage -depth 8 txt:- 2>/dev/null | tail -n +2; }

# Why no dialog came: the program still running without one, or its end.
no_dialog() {
  if kill -0 "$E2E_PID" 2>/dev/null; then echo "still running 120 s later without one"
  else echo "the program ended first: $(tail -n 5 "$E2E_DIR/stderr.txt" | tr '\n' ' ')"; fi
}

windows_launch
dialog="$(e2e_wait_dialog 120)" || e2e_fail "no dialog captioned Velotrine appeared ($(no_dialog))"
[ -z "$(xdotool search --name '^TARN' 2>/dev/null)" ] || e2e_fail "a TARN window opened before the dialog was answered"
# The title picture (320 x 100 at 2, 2): drawn once the dialog is, in many colours.
start=$SECONDS
until [ "$(rows "$dialog" 10 90 | sort -u | wc -l)" -gt 50 ]; do
  [ $((SECONDS - start)) -lt 60 ] || e2e_fail "the title picture was not drawn within 60 s"
  sleep 0.2
done

# Escape is ignored: the dialog takes the key after it (the mode list's
# Down moves its highlight), and is still open.
line0="$(patch "$dialog" 20 110)"
e2e_dialog_key "$dialog" Escape
xdotool key Down
start=$SECONDS
while [ "$(patch "$dialog" 20 110)" = "$line0" ]; do
  e2e_running || e2e_fail "Escape ended the program"
  [ $((SECONDS - start)) -lt 30 ] || e2e_fail "the dialog took no key after Escape"
  sleep 0.2
done
[ -n "$(xdotool search --onlyvisible --name '^Velotrine$' 2>/dev/null)" ] || e2e_fail "Escape closed the dialog"

# Down chose the second mode (1024 x 768); Tab to the aspects, Down to 16:10.
# Full screen is the dialog's own default. Enter runs.
xdotool key Tab Down
e2e_answer_dialog "$dialog" Return
start=$SECONDS
until [ "$(windows_screen_size)" = 1024x768 ]; do
  e2e_running || e2e_fail "the program ended before switching the screen"
  [ $((SECONDS - start)) -lt 120 ] || e2e_fail "the screen stayed $(windows_screen_size), not the chosen 1024x768"
  sleep 0.2
done
show="$(e2e_wait_main_window '^TARN' 180)" || e2e_fail "Enter did not start the show"
size="$(xdotool getwindowgeometry "$show" | awk '/Geometry/ {print $2}')"
[ "$size" = 1024x768 ] || e2e_fail "the show's window is $size, not the chosen mode's 1024x768"
grep -qx 'aspect=16:10' "$settings" && grep -qx 'mode=1024x768@60' "$settings" && grep -qx 'fullscreen=true' "$settings" ||
  e2e_fail "the choices were not remembered in $settings: $(cat "$settings" 2>&1)"
# 16:10 on the 4:3 screen: the picture is 691 rows high, between black
# bands of 38 rows; a 16:9 picture would fill the screen, a 4:3 one leave 96.
start=$SECONDS
until [ "$(rows "$show" 0 33 | sort -u)" = "#000000" ] && [ "$(rows "$show" 42 110 | sort -u | wc -l)" -gt 20 ] &&
  [ "$(rows "$show" 730 767 | sort -u)" = "#000000" ]; do
  [ $((SECONDS - start)) -lt 120 ] || e2e_fail "the show's picture is not in a 16:10 band"
  sleep 0.5
done

xdotool windowfocus --sync "$show" 2>/dev/null
xdotool key Escape
e2e_expect_quit "Escape in the show"
start=$SECONDS
until [ "$(windows_screen_size)" = 1280x1024 ]; do
  [ $((SECONDS - start)) -lt 30 ] || e2e_fail "the screen stayed $(windows_screen_size) after the show, not 1280x1024"
  sleep 0.2
done

# The next dialog starts with the remembered choices: Enter at once runs the
# show in 1024 x 768 at 16:10 again.
windows_launch
dialog="$(e2e_wait_dialog 120)" || e2e_fail "no dialog the second time ($(no_dialog))"
e2e_answer_dialog "$dialog" Return
start=$SECONDS
until [ "$(windows_screen_size)" = 1024x768 ]; do
  e2e_running || e2e_fail "the second show ended before switching the screen"
  [ $((SECONDS - start)) -lt 120 ] || e2e_fail "the remembered mode did not come back: the screen is $(windows_screen_size)"
  sleep 0.2
done
show="$(e2e_wait_main_window '^TARN' 180)" || e2e_fail "the second show did not start"
grep -qx 'aspect=16:10' "$settings" || e2e_fail "the remembered aspect did not come back: $(cat "$settings")"
xdotool windowfocus --sync "$show" 2>/dev/null
xdotool key Escape
e2e_expect_quit "Escape in the second show"
until [ "$(windows_screen_size)" = 1280x1024 ]; do
  [ $((SECONDS - start)) -lt 60 ] || e2e_fail "the screen stayed $(windows_screen_size) after the second show"
  sleep 0.2
done

# The check boxes (Fullscreen, Loop, Anti-alias: their squares at 17, 101
# and 168 across, 183 down), each click seen to change the box.
# Runs the show from the dialog that starts with the remembered choices
# (after clicking the boxes when $1 is "click") and checks it: a 1024 x 768
# window titled "TARN (FSAA)" (the title the show gives a window with
# multisampling), the screen not switched, the choices in the settings file.
windowed_run() {
  local dialog show size x
  windows_launch
  dialog="$(e2e_wait_dialog 120)" || e2e_fail "no dialog for the check boxes ($(no_dialog))"
  if [ "${1:-}" = click ]; then
    for x in 17 101 168; do e2e_toggle_check "$dialog" "$x" 183; done
  fi
  e2e_answer_dialog "$dialog" Return
  show="$(e2e_wait_main_window '^TARN' 180)" || e2e_fail "the show did not start after the check boxes: $(cat "$E2E_DIR/stderr.txt")"
  [ "$(xdotool getwindowname "$show")" = "TARN (FSAA)" ] ||
    e2e_fail "the show's window is titled '$(xdotool getwindowname "$show")': Anti-alias did not reach it"
  size="$(xdotool getwindowgeometry "$show" | awk '/Geometry/ {print $2}')"
  [ "$size" = 1024x768 ] || e2e_fail "the windowed show is $size, not the mode's 1024x768"
  [ "$(windows_screen_size)" = 1280x1024 ] || e2e_fail "unchecked Fullscreen still switched the screen to $(windows_screen_size)"
  for line in fullscreen=false loop=true antialias=true 'mode=1024x768@60' 'aspect=16:10'; do
    grep -qx "$line" "$settings" || e2e_fail "the settings lack $line after the check boxes: $(cat "$settings")"
  done
  xdotool windowfocus --sync "$show" 2>/dev/null
  xdotool key Escape
  e2e_expect_quit "Escape in the windowed show"
}
windowed_run click
echo "== the check boxes reached the show; the next dialog starts with them"
windowed_run
echo "PASS"
