#!/usr/bin/env bash
# Loop chosen in the set-up dialog: the soundtrack is played in loop mode,
# so the show does not end at the soundtrack's end but starts again from the
# beginning of the show, and Escape still ends it.
#
# The soundtrack lasts 285 s, to demo time 17.725: Home and 17 Page Downs put
# the clock at 17.0, the credits show from 17.24, and 11.6 s of soundtrack
# later it ends. Sync ticks (Insert, written by Escape to ticks.inc) read
# the demo time on the credits and again once the scene is back.
source "$E2E_LIB"
e2e_workdir
e2e_own_xvfb 640x480x24
e2e_make_data 285
convert -size 256x128 xc:'rgb(230,40,160)' data/credits.jpg || e2e_fail "convert failed"

pixel() { convert screen.png -format "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info:; }
credits_shown() {
  import -window root screen.png || e2e_fail "could not read the screen"
  read -r r g b <<<"$(pixel 320 240)"
  [ "$r" -gt 200 ] && [ "$g" -lt 80 ] && [ "$b" -gt 120 ]
}
# Waits up to $2 seconds until the credits are shown ($1 = shown) or gone
# ($1 = gone); $3 is the failure when the program ends first.
await_credits() {
  local start=$SECONDS
  while :; do
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "$3"
    if credits_shown; then [ "$1" = shown ] && return; else [ "$1" = gone ] && break; fi
    [ $((SECONDS - start)) -lt "$2" ] || e2e_fail "the credits were not $1 within $2 s; the centre is ($r, $g, $b)"
    sleep 0.2
  done
  # Gone may mean the window went with the program: that is an end, not the
  # scene again (a program on its way out is caught by the ticks below).
  kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "$3"
}

e2e_launch
dialog="$(e2e_wait_dialog 120)" || e2e_fail "no set-up dialog appeared"
# "Loop" sits at 81, 171 in the dialog; a click checks it.
e2e_toggle_check "$dialog" 92 183
e2e_answer_dialog "$dialog" Return
id="$(e2e_wait_main_window '^TARN$' 180)" || e2e_fail "the show did not start"
xdotool key --window "$id" --delay 100 Home $(printf 'Next %.0s' $(seq 1 17))

echo "== the credits show"
await_credits shown 120 "the show ended before the credits"
xdotool key --window "$id" Insert

echo "== past the soundtrack's end the show starts again"
start=$SECONDS
await_credits gone 180 "the show ended at its soundtrack's end although Loop was chosen"
xdotool key --window "$id" Insert
echo "the scene came back $((SECONDS - start)) s after the credits were seen"
xdotool key --window "$id" Escape
e2e_expect_quit "Escape in a looping show"

[ -f ticks.inc ] || e2e_fail "no ticks.inc written"
rows=($(sed -n 's/^ 64\*\(-\?[0-9]*\) + \([0-9]*\),$/\1 \2/p' ticks.inc | awk '{print $1 * 64 + $2}'))
[ "${#rows[@]}" = 2 ] || e2e_fail "expected two ticks: $(cat ticks.inc)"
echo "ticks at rows ${rows[0]} (credits) and ${rows[1]} (after the end)"
# On the credits: from 17.24 (row 1103) to the soundtrack's end (17.725).
[ "${rows[0]}" -ge 1103 ] && [ "${rows[0]}" -le 1134 ] || e2e_fail "the credits tick is row ${rows[0]}, not in 1103..1134"
# After the end: the show's beginning, the soundtrack's lead-in (-0.0875,
# row -6) and its first unit, not a time past the end.
[ "${rows[1]}" -ge -6 ] && [ "${rows[1]}" -lt 64 ] ||
  e2e_fail "after the soundtrack's end the demo time is row ${rows[1]}, not the show's beginning"
echo "PASS"
