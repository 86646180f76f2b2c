#!/usr/bin/env bash
# With "Fullscreen" unchecked, Run opens an ordinary decorated window of the
# chosen mode's size instead of a full-screen one.
. "$E2E_LIB"
e2e_workdir
e2e_make_data 4
e2e_own_xvfb 800x600x24

e2e_launch
dialog="$(e2e_wait_dialog 60)" || e2e_fail "no set-up dialog appeared"
# "Fullscreen" sits at 9, 171 in the dialog; a click unchecks it.
e2e_click "$dialog" 20 183
e2e_dialog_key "$dialog" Return
e2e_wait_window '^TARN' 120 >/dev/null || e2e_fail "Run did not open the show's window"
sleep 1
show="$(xdotool search --onlyvisible --name '^TARN' 2>/dev/null | head -n 1)"
[ -n "$show" ] || e2e_fail "the show's window is not shown"
size="$(xdotool getwindowgeometry "$show" | awk '/Geometry/ {print $2}')"
[ "$size" = "800x600" ] || e2e_fail "the window is $size, not the mode's 800x600"
hints="$(xprop -id "$show" _MOTIF_WM_HINTS)"
echo "$hints" | grep -q '= 0x2, 0x0, 0x1,' || e2e_fail "not an ordinary decorated window: $hints"

xdotool windowfocus --sync "$show" 2>/dev/null
xdotool key Escape
e2e_wait_exit 120
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "exit code $E2E_EXIT"
echo "PASS"
