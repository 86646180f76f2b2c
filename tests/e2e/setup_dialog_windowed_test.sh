#!/usr/bin/env bash
# With "Fullscreen" unchecked, Run opens an ordinary decorated window of the
# chosen mode's size instead of a full-screen one.
. "$E2E_LIB"
e2e_workdir
e2e_make_data "$E2E_LONG_TRACK"
e2e_own_xvfb 800x600x24

e2e_launch
dialog="$(e2e_wait_dialog 60)" || e2e_fail "no set-up dialog appeared"
# "Fullscreen" sits at 9, 171 in the dialog; a click unchecks it.
e2e_toggle_check "$dialog" 20 183
e2e_answer_dialog "$dialog" Return
show="$(e2e_wait_main_window '^TARN' 180)" || e2e_fail "Run did not open the show's window"
size="$(xdotool getwindowgeometry "$show" | awk '/Geometry/ {print $2}')"
[ "$size" = "800x600" ] || e2e_fail "the window is $size, not the mode's 800x600"
hints="$(xprop -id "$show" _MOTIF_WM_HINTS)"
echo "$hints" | grep -q '= 0x2, 0x0, 0x1,' || e2e_fail "not an ordinary decorated window: $hints"

xdotool windowfocus --sync "$show" 2>/dev/null
xdotool key Escape
e2e_expect_quit "Escape in the windowed show"
echo "PASS"
