#!/usr/bin/env bash
# A fatal report shows a message box above the show's full-screen window on
# a bare X server (no X core fonts, no window manager): the program waits in
# the box, still running, until Return answers it, then ends with code 1;
# the report is on standard error as well.
source "$E2E_LIB"
e2e_workdir
e2e_make_data 3
rm data/stars4.jpg

e2e_start
box="$(e2e_wait_box 180)" || exit 1
show="$(xdotool search --onlyvisible --name '^TARN$' | grep -vx "$box" | tail -n 1)"
[ -n "$show" ] || e2e_fail "the show's window is not open under the box"
e2e_expect_stderr "TARN error: error opening file: data/stars4.jpg"
e2e_running || e2e_fail "the program did not wait in its message box"
# Above the show's window: earlier in the root window's children as xwininfo
# lists them, from the top of the stack down.
order="$(xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}')"
show_at="$(echo "$order" | grep -n -x "$(printf '0x%x' "$show")" | cut -d: -f1)"
box_at="$(echo "$order" | grep -n -x "$(printf '0x%x' "$box")" | cut -d: -f1)"
echo "stacking from the top: box at $box_at, show's window at $show_at"
[ -n "$box_at" ] && [ -n "$show_at" ] && [ "$box_at" -lt "$show_at" ] ||
  e2e_fail "the message box is not above the show's window"
xprop -id "$box" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || e2e_fail "the message box is not modal"
e2e_close_box "$box"
e2e_wait_exit 60
[ "$E2E_EXIT" = 1 ] || e2e_fail "exit code $E2E_EXIT after a fatal report, expected 1"
echo "PASS"
