#!/usr/bin/env bash
# The dialog remembers: a choice made in it (Fullscreen unchecked) is there
# when the program starts again, so Enter alone runs the show in a window.
# A broken settings file, or one that cannot be written, never stops the
# program: the dialog then starts with its defaults.
. "$E2E_LIB"
e2e_workdir
e2e_make_data "$E2E_LONG_TRACK"
e2e_own_xvfb 800x600x24
config="$XDG_CONFIG_HOME/velotrine/velotrine.conf"

# Runs the show to its window through the dialog (after $1, "toggle" to
# uncheck Fullscreen first), keeps the window's decoration hints in $hints
# and quits.
run_through_dialog() {
  local dialog show
  e2e_launch
  dialog="$(e2e_wait_dialog 60)" || e2e_fail "no set-up dialog appeared"
  # "Fullscreen" sits at 9, 171 in the dialog.
  [ "${1:-}" = toggle ] && e2e_toggle_check "$dialog" 20 183
  e2e_answer_dialog "$dialog" Return
  show="$(e2e_wait_main_window '^TARN' 180)" || e2e_fail "Run did not open the show's window"
  hints="$(xprop -id "$show" _MOTIF_WM_HINTS)"
  xdotool windowfocus --sync "$show" 2>/dev/null
  xdotool key Escape
  e2e_expect_quit "Escape in the show"
}
windowed='= 0x2, 0x0, 0x1,'
full='= 0x2, 0x0, 0x0,'

[ ! -e "$config" ] || e2e_fail "a settings file before the first run"
run_through_dialog toggle
echo "$hints" | grep -q "$windowed" || e2e_fail "unchecked Fullscreen gave no window: $hints"
grep -q '^fullscreen=false$' "$config" || e2e_fail "the choice was not remembered: $(cat "$config" 2>&1)"
grep -Eqx 'mode=800x600(@[0-9]+)?' "$config" || e2e_fail "the mode was not remembered: $(cat "$config")"

run_through_dialog
echo "$hints" | grep -q "$windowed" || e2e_fail "the second dialog did not start with Fullscreen unchecked: $hints"

# A broken file: a note on standard error, the dialog's defaults (full screen).
printf '\x80\x81 not a settings file\n' >"$config"
run_through_dialog
echo "$hints" | grep -q "$full" || e2e_fail "a broken file did not give the defaults: $hints"
e2e_expect_stderr "TARN: ignoring the remembered choices in $config"
grep -q '^fullscreen=true$' "$config" || e2e_fail "the broken file was not replaced: $(cat "$config")"

# Nowhere to write: a note, and the show still runs.
rm -rf "$XDG_CONFIG_HOME"
echo "a file where the folder should be" >"$XDG_CONFIG_HOME"
run_through_dialog
echo "$hints" | grep -q "$full" || e2e_fail "no show without a settings folder: $hints"
e2e_expect_stderr "TARN: the choices could not be remembered in $config"
echo "PASS"
