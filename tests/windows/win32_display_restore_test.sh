#!/usr/bin/env bash
# The Windows program puts back the mode the desktop showed before it went
# full screen, not whatever mode the display's registry entry holds: here the
# registry says 1024x768 (set by a fixture without changing the screen, as a
# program that stored a mode leaves it, and as Wine leaves it when it
# recreates its display entries just after the show's switch) while the
# screen shows 1280x1024. The show runs full screen in 800x600 and Escape
# ends it; the screen must be 1280x1024 again.
source "$TARN_SOURCE_DIR/tests/windows/lib.sh"
e2e_workdir
e2e_own_xvfb 1280x1024x24
windows_more_modes
windows_wine
wineserver -p

fixture="$(wine "$WINDOWS_BUILD/tests/windows/set_registry_mode.exe" 1024 768 2>"$E2E_DIR/fixture.txt")" ||
  e2e_fail "the fixture could not set the registry mode apart from the shown one: $fixture $(cat "$E2E_DIR/fixture.txt")"
echo "fixture: $fixture"
[ "$(windows_screen_size)" = 1280x1024 ] || e2e_fail "the fixture changed the screen to $(windows_screen_size)"

windows_launch --fullscreen --mode 800x600 --no-loop
start=$SECONDS
until [ "$(windows_screen_size)" = 800x600 ]; do
  e2e_running || e2e_fail "the program ended before switching the screen: $(cat "$E2E_DIR/stderr.txt")"
  [ $((SECONDS - start)) -lt 120 ] || e2e_fail "the screen stayed $(windows_screen_size), not 800x600"
  sleep 0.2
done
show="$(e2e_wait_main_window '^TARN' 180)" || e2e_fail "the show did not start"
xdotool windowfocus --sync "$show" 2>/dev/null
xdotool key Escape
e2e_expect_quit "Escape in the show"
grep -q "Error restoring display mode" "$E2E_DIR/stderr.txt" && e2e_fail "the show warned: $(cat "$E2E_DIR/stderr.txt")"
start=$SECONDS
until [ "$(windows_screen_size)" = 1280x1024 ]; do
  [ $((SECONDS - start)) -lt 30 ] || e2e_fail "the screen stayed $(windows_screen_size) after the show, not the desktop's 1280x1024"
  sleep 0.2
done
echo "PASS"
