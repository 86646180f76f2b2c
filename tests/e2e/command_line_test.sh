#!/usr/bin/env bash
# The program's command line as a user meets it: what each line prints and
# its exit code (no display needed), the version that of the build, a start
# with options and no dialog, a mode the display does not offer, and capture
# mode with options.
. "$E2E_LIB"
e2e_workdir

# args | exit code | pattern standard output must match ('' for empty) | same for standard error
table=(
  "--help|0|^Usage: velotrine \[OPTION\]\.\.\. \[dw\]$|"
  "-h|0|^  -m, --mode WxH\[@HZ\] .*display mode|"
  "--version|0|^velotrine [0-9]+\.[0-9]+\.[0-9]+$|"
  "--frobnicate|2||^velotrine: unknown option '--frobnicate' \(try 'velotrine --help'\)$"
  "-Z|2||^velotrine: unknown option '-Z' \(try 'velotrine --help'\)$"
  "--mode|2||^velotrine: option '--mode' needs a value"
  "--mode 1920|2||^velotrine: bad value '1920' for --mode: .*\(try 'velotrine --help'\)$"
  "--mode 1920x1080x32|2||^velotrine: bad value '1920x1080x32' for --mode"
  "--aspect 5:4|2||^velotrine: bad value '5:4' for --aspect: expected 4:3, 16:10 or 16:9"
  "--window=yes|2||^velotrine: option '--window' takes no value"
  "--fullscreen extra|2||^velotrine: unexpected argument 'extra'"
  "dw 1|2||^velotrine: unexpected argument '1'"
  "DW|2||^velotrine: unexpected argument 'DW'"
)
for row in "${table[@]}"; do
  IFS='|' read -r args code out err <<<"$row"
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY "$VELOTRINE" $args >stdout.txt 2>stderr.txt
  got=$?
  [ "$got" = "$code" ] || e2e_fail "'$args': exit code $got, expected $code; stderr: $(cat stderr.txt)"
  for stream in out err; do
    file=std$stream.txt
    pattern="${!stream}"
    if [ -z "$pattern" ]; then
      [ ! -s "$file" ] || e2e_fail "'$args': std$stream not empty: $(cat "$file")"
    else
      grep -Eq -- "$pattern" "$file" || e2e_fail "'$args': std$stream lacks /$pattern/: $(cat "$file")"
    fi
  done
  # A usage error is one line; the dialog never came up (no display here).
  [ "$code" != 2 ] || [ "$(wc -l <stderr.txt)" = 1 ] || e2e_fail "'$args': not one line: $(cat stderr.txt)"
  echo "ok: velotrine $args -> $code"
done
# The version is the build's project version.
expected="$(sed -n 's/^project(velotrine VERSION \([0-9.]*\) .*/\1/p' "$TARN_SOURCE_DIR/CMakeLists.txt")"
[ -n "$expected" ] || e2e_fail "no project version in CMakeLists.txt"
[ "$("$VELOTRINE" --version)" = "velotrine $expected" ] || e2e_fail "--version says $("$VELOTRINE" --version), not $expected"

e2e_make_data "$E2E_LONG_TRACK"
e2e_own_xvfb 800x600x24
config="$XDG_CONFIG_HOME/velotrine/velotrine.conf"

# Options start the show without the dialog, in a window of the mode asked,
# and the choices are remembered.
e2e_launch --window --mode 800x600 --aspect 16:9 --loop
show="$(e2e_wait_main_window '^TARN' 180)" || e2e_fail "the show did not start"
[ -z "$(xdotool search --name '^Velotrine$' 2>/dev/null)" ] || e2e_fail "the set-up dialog was shown"
size="$(xdotool getwindowgeometry "$show" | awk '/Geometry/ {print $2}')"
[ "$size" = "800x600" ] || e2e_fail "the window is $size, not 800x600"
# A borderless window is full screen; an ordinary one may carry no hints at all.
hints="$(xprop -id "$show" _MOTIF_WM_HINTS 2>&1)"
! echo "$hints" | grep -q '= 0x2, 0x0, 0x0,' || e2e_fail "--window gave a borderless window: $hints"
for line in "mode=800x600(@[0-9]+)?" "aspect=16:9" "fullscreen=false" "loop=true" "antialias=false"; do
  grep -Eqx "$line" "$config" 2>/dev/null || e2e_fail "the settings file lacks $line: $(cat "$config" 2>&1)"
done
xdotool windowfocus --sync "$show" 2>/dev/null
xdotool key Escape
e2e_expect_quit "Escape in a show started with options"

# A window needs no display mode: on this 800x600 screen, which lists
# 800x600 only, a 640x480 window opens as asked and is remembered; one
# larger than the desktop is fatal, naming the rule.
e2e_launch --window --mode 640x480
show="$(e2e_wait_main_window '^TARN' 180)" || e2e_fail "--window --mode 640x480 did not start: $(cat "$E2E_DIR/stderr.txt")"
size="$(xdotool getwindowgeometry "$show" | awk '/Geometry/ {print $2}')"
[ "$size" = "640x480" ] || e2e_fail "the window is $size, not 640x480"
grep -qx "mode=640x480" "$config" || e2e_fail "the settings lack mode=640x480: $(cat "$config")"
xdotool windowfocus --sync "$show" 2>/dev/null
xdotool key Escape
e2e_expect_quit "Escape in a 640x480 window"
cp "$config" remembered.conf
e2e_launch --window --mode 1024x768
e2e_answer_box
e2e_wait_exit 60
[ "$E2E_EXIT" = 1 ] || e2e_fail "a window larger than the desktop: exit code $E2E_EXIT, expected 1"
e2e_expect_stderr "TARN error: A window of 1024x768 does not fit: a window may be 640 x 360 to 1920 x 1200 and no larger than the desktop (800 x 600)"
cmp -s "$config" remembered.conf || e2e_fail "a run that did not start changed the remembered choices"

# The kiosk's start: full screen at a chosen mode, no dialog; the other
# choices are the remembered ones (16:9, loop).
e2e_launch --fullscreen --mode 800x600
show="$(e2e_wait_main_window '^TARN' 180)" || e2e_fail "the full-screen show did not start"
[ -z "$(xdotool search --name '^Velotrine$' 2>/dev/null)" ] || e2e_fail "the set-up dialog was shown"
size="$(xdotool getwindowgeometry "$show" | awk '/Geometry/ {print $2}')"
[ "$size" = "800x600" ] || e2e_fail "the full-screen window is $size, not 800x600"
for line in "fullscreen=true" "aspect=16:9" "loop=true"; do
  grep -qx "$line" "$config" || e2e_fail "after a full-screen start the settings lack $line: $(cat "$config")"
done
xdotool windowfocus --sync "$show" 2>/dev/null
xdotool key Escape
e2e_expect_quit "Escape in the full-screen show"

# A mode the display does not offer: reported as the dialog reports its
# failures (a box and standard error), exit code 1, nothing remembered.
cp "$config" remembered.conf
e2e_launch --mode 1024x768
e2e_answer_box
e2e_wait_exit 60
[ "$E2E_EXIT" = 1 ] || e2e_fail "a mode not offered: exit code $E2E_EXIT, expected 1"
e2e_expect_stderr "TARN error: The display does not offer the mode 1024x768; it offers 800 x 600 ("
[ -z "$(xdotool search --name '^TARN' 2>/dev/null)" ] || e2e_fail "a show window stayed open"
cmp -s "$config" remembered.conf || e2e_fail "a run that did not start changed the remembered choices"

# Capture mode with options: no dialog, the frames asked for, and the
# remembered choices neither read (a broken file would be noted) nor written.
printf '\x80garbage\n' >"$config"
cp "$config" remembered.conf
mkdir capture && cd capture && ln -s ../data data
VELOTRINE_CAPTURE_LAST=2 "$VELOTRINE" dw --aspect 4:3 2>"$E2E_DIR/stderr.txt" &
E2E_PID=$!
e2e_wait_exit 300
[ "$E2E_EXIT" = 0 ] || e2e_fail "capture with options: exit code $E2E_EXIT"
[ "$(ls pim*.bmp | tr '\n' ' ')" = "pim00000.bmp pim00001.bmp pim00002.bmp " ] || e2e_fail "frames: $(ls)"
! grep -q "remembered choices" "$E2E_DIR/stderr.txt" || e2e_fail "capture mode read the remembered choices"
cmp -s "$config" ../remembered.conf || e2e_fail "capture mode changed the remembered choices"
echo "PASS"
