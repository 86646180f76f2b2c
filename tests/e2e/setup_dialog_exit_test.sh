#!/usr/bin/env bash
# Exit in the set-up dialog ends the program with code 0, silently, and no
# window of the show ever opens. Capture mode shows the dialog too.
. "$E2E_LIB"
e2e_workdir
e2e_own_xvfb 800x600x24

e2e_launch dw
dialog="$(e2e_wait_dialog 60)" || e2e_fail "no set-up dialog appeared"
# Exit sits at 213, 171 (51 x 24) in the dialog.
e2e_answer_dialog "$dialog" click 238 183

start=$SECONDS
while kill -0 "$E2E_PID" 2>/dev/null; do
  [ -z "$(xdotool search --name '^TARN' 2>/dev/null)" ] || e2e_fail "a TARN window opened after Exit"
  [ $((SECONDS - start)) -lt 30 ] || e2e_fail "the program did not end after Exit"
  sleep 0.1
done
e2e_wait_exit 5
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "exit code $E2E_EXIT after Exit"
[ ! -s "$E2E_DIR/stderr.txt" ] || e2e_fail "Exit printed something on standard error"
echo "PASS"
