#!/usr/bin/env bash
# On a screen of 16 bits per pixel there is no mode with an alpha channel to
# offer: the program ends with a clear report in a message box and exit code 1.
. "$E2E_LIB"
e2e_workdir
e2e_own_xvfb 1024x768x16

e2e_launch
e2e_answer_box 60
e2e_wait_exit 60
[ "$E2E_EXIT" -eq 1 ] || e2e_fail "exit code $E2E_EXIT, not 1"
e2e_expect_stderr "Could not find any suitable display modes"
[ -z "$(xdotool search --name '^TARN' 2>/dev/null)" ] || e2e_fail "a show window opened"
echo "PASS"
