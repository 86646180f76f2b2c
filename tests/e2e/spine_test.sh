#!/usr/bin/env bash
# The program opens its full-screen window, ends cleanly on Escape and on
# closing the window, and a fatal error ends it with its text in a message
# box and code 1 unless FUCK_TARN lets it go on.
source "$E2E_LIB"
e2e_workdir
e2e_make_data "$E2E_LONG_TRACK"

echo "== Escape ends the show with code 0"
e2e_start
id="$(e2e_wait_main_window '^TARN$' 180)" || e2e_fail "no window titled TARN appeared"
geometry="$(xwininfo -id "$id")"
screen="$(xwininfo -root)"
[ "$(echo "$geometry" | awk '/Width:/ {print $2}')" = "$(echo "$screen" | awk '/Width:/ {print $2}')" ] ||
  e2e_fail "the window does not cover the screen's width"
[ "$(echo "$geometry" | awk '/Height:/ {print $2}')" = "$(echo "$screen" | awk '/Height:/ {print $2}')" ] ||
  e2e_fail "the window does not cover the screen's height"
xdotool key --window "$id" Escape
e2e_expect_quit Escape

echo "== closing the window ends the show with code 0"
e2e_start
id="$(e2e_wait_main_window '^TARN$' 180)" || e2e_fail "no window titled TARN appeared"
"$SEND_CLOSE" "$id"
e2e_expect_quit "closing the window"

echo "== a missing required extension is fatal: its text on standard error, code 1"
export MESA_EXTENSION_OVERRIDE="-GL_ARB_multitexture"
e2e_start
# The box comes over the show's full-screen window, which is open by then.
e2e_answer_box 180
e2e_wait_exit 60
[ "$E2E_EXIT" = 1 ] || e2e_fail "fatal error: exit code $E2E_EXIT, expected 1"
e2e_expect_stderr "Your display adapter does not support the required extension GL_ARB_multitexture!"

echo "== with FUCK_TARN the same run goes on past the fatal report"
# With the extensions stripped the run cannot get far, but it must reach the
# next check instead of ending at the first report.
export FUCK_TARN=
e2e_start
# Each report shows its box; the program must still be running after the
# first, and go on to the next check once it is answered.
e2e_answer_box 180
e2e_expect_stderr "GL_ARB_multitexture"
boxes=1
until grep -qF "GL_ARB_texture_env_combine" "$E2E_DIR/stderr.txt"; do
  [ "$boxes" -lt 10 ] || e2e_fail "the run did not go on past the first fatal report"
  e2e_running || e2e_fail "the program ended at a fatal report although FUCK_TARN is set"
  e2e_answer_box 180
  boxes=$((boxes + 1))
done
e2e_expect_stderr "GL_ARB_multitexture!"
kill -9 "$E2E_PID" 2>/dev/null
wait "$E2E_PID" 2>/dev/null
E2E_PID=""
echo "PASS"
