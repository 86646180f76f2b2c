#!/usr/bin/env bash
# Insert records sync ticks while the show plays; Escape then writes them to
# ticks.inc and ends the show with exit code 0. Escape alone writes nothing.
source "$E2E_LIB"
e2e_workdir
e2e_make_data "$E2E_LONG_TRACK"

press() {
  local id="$1"; shift
  xdotool windowfocus --sync "$id" 2>/dev/null || true
  xdotool key --window "$id" "$@"
}

e2e_start
id="$(e2e_wait_main_window "^TARN$" 180)" || e2e_fail "no window titled TARN"
press "$id" Insert
sleep 0.5
press "$id" Insert
sleep 0.3
press "$id" Escape
e2e_expect_quit "Escape after Insert"
[ -f ticks.inc ] || e2e_fail "Escape after Insert wrote no ticks.inc"
[ "$(head -n 1 ticks.inc)" = "static int ticktable[]={" ] || e2e_fail "first line: $(head -n 1 ticks.inc)"
[ "$(tail -n 1 ticks.inc)" = "};" ] || e2e_fail "last line: $(tail -n 1 ticks.inc)"
[ "$(grep -c '^ 64\*-\?[0-9]* + [0-9]*,$' ticks.inc)" -eq 2 ] || e2e_fail "expected two ticks: $(cat ticks.inc)"
# Ticks are in rows of the demo time: second and first within a second of
# each other (one unit of demo time is 16 s, 64 rows).
first=$(sed -n 2p ticks.inc | sed 's/ 64\*\(-\?[0-9]*\) + \([0-9]*\),/\1 \2/' | awk '{print $1*64+$2}')
second=$(sed -n 3p ticks.inc | sed 's/ 64\*\(-\?[0-9]*\) + \([0-9]*\),/\1 \2/' | awk '{print $1*64+$2}')
[ "$second" -ge "$first" ] && [ $((second - first)) -le 8 ] || e2e_fail "ticks $first, $second"

rm -f ticks.inc
e2e_start
id="$(e2e_wait_main_window "^TARN$" 180)" || e2e_fail "no window titled TARN"
press "$id" Escape
e2e_expect_quit "Escape without ticks"
[ ! -e ticks.inc ] || e2e_fail "Escape without ticks wrote ticks.inc"
echo "PASS"
