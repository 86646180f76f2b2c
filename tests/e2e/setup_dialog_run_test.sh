#!/usr/bin/env bash
# The set-up dialog comes first, captioned "Velotrine" and offering the X
# server's one display mode; Escape leaves it open, Enter runs the show full
# screen in that mode.
. "$E2E_LIB"
e2e_workdir
e2e_make_data "$E2E_LONG_TRACK"
e2e_own_xvfb 800x600x24

e2e_launch
dialog="$(e2e_wait_dialog 60)" || e2e_fail "no dialog captioned Velotrine appeared"
[ -z "$(xdotool search --name '^TARN' 2>/dev/null)" ] || e2e_fail "a TARN window opened before the dialog was answered"
geometry="$(xdotool getwindowgeometry "$dialog" | awk '/Geometry/ {print $2}')"
[ "$geometry" = "324x197" ] || e2e_fail "the dialog is $geometry, not 324x197"
# Modal, above other windows, a dialog, and no close function (motif hints:
# every function but close).
state="$(xprop -id "$dialog" _NET_WM_STATE)"
for flag in _NET_WM_STATE_ABOVE _NET_WM_STATE_MODAL; do
  echo "$state" | grep -q "$flag" || e2e_fail "the dialog lacks $flag: $state"
done
xprop -id "$dialog" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG || e2e_fail "not a dialog window"
xprop -id "$dialog" _MOTIF_WM_HINTS | grep -q '= 0x1, 0x21,' ||
  e2e_fail "the dialog offers a close function: $(xprop -id "$dialog" _MOTIF_WM_HINTS)"

e2e_dialog_key "$dialog" Escape
sleep 1.5
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "Escape ended the program"
[ -n "$(xdotool search --onlyvisible --name '^Velotrine$' 2>/dev/null)" ] || e2e_fail "Escape closed the dialog"

e2e_answer_dialog "$dialog" Return
show="$(e2e_wait_main_window '^TARN' 180)" || e2e_fail "Enter did not start the show"
[ -z "$(xdotool search --onlyvisible --name '^Velotrine$' 2>/dev/null)" ] || e2e_fail "the dialog stayed open"
size="$(xdotool getwindowgeometry "$show" | awk '/Geometry/ {print $2}')"
# The first mode was preselected: the X server's own, 800 x 600.
[ "$size" = "800x600" ] || e2e_fail "the show's window is $size, not the listed mode's 800x600"
# Full screen is preset: a borderless window.
xprop -id "$show" _MOTIF_WM_HINTS | grep -q '= 0x2, 0x0, 0x0,' || e2e_fail "the full-screen window has decorations: $(xprop -id "$show" _MOTIF_WM_HINTS)"

xdotool windowfocus --sync "$show" 2>/dev/null
xdotool key Escape
e2e_expect_quit "Escape in the show"
echo "PASS"
