# Shared helpers for end-to-end tests of the built program. Sourced by the
# scripts in this folder; CTest runs them on the virtual X server with
# $VELOTRINE pointing at the program.
set -u

E2E_PID=""
E2E_EXIT=""
E2E_DIR=""
E2E_XVFB_PID=""

e2e_fail() {
  echo "FAIL: $*" >&2
  [ -n "$E2E_DIR" ] && [ -f "$E2E_DIR/stderr.txt" ] && { echo "--- program stderr:" >&2; cat "$E2E_DIR/stderr.txt" >&2; }
  exit 1
}

e2e_cleanup() {
  if [ -n "$E2E_PID" ] && kill -0 "$E2E_PID" 2>/dev/null; then kill -9 "$E2E_PID" 2>/dev/null; fi
  if [ -n "$E2E_XVFB_PID" ] && kill -0 "$E2E_XVFB_PID" 2>/dev/null; then kill "$E2E_XVFB_PID" 2>/dev/null; fi
  [ -n "$E2E_DIR" ] && rm -rf "$E2E_DIR"
}

# A fresh working folder for the program; removed when the script ends.
e2e_workdir() {
  E2E_DIR="$(mktemp -d /tmp/velotrine-e2e.XXXXXX)"
  trap e2e_cleanup EXIT
  cd "$E2E_DIR"
}

# data/ with everything the program reads, small: a soundtrack of $1 seconds
# (default 4) made by real encoders, and small pictures.
e2e_make_data() {
  local seconds="${1:-4}"
  mkdir -p data
  sox -q -n -r 44100 -c 2 -b 16 data/track.wav synth "$seconds" sine 440 sine 660 vol 0.5 2>/dev/null ||
    e2e_fail "sox could not make the test soundtrack"
  lame --quiet -b 128 data/track.wav data/kelmo-trovaskv4.mp3 || e2e_fail "lame failed"
  rm -f data/track.wav
  local picture
  for picture in credits spyke_COLOR spyke_NRM spyke_DISP stars4 cloudsprite; do
    convert -size 64x64 plasma:fractal -seed 1 "data/$picture.jpg" 2>/dev/null ||
      convert -size 64x64 xc:gray "data/$picture.jpg" || e2e_fail "convert failed"
  done
}

# Starts the program in the background with the given arguments and leaves
# it at its set-up dialog; its standard error goes to $E2E_DIR/stderr.txt.
e2e_launch() {
  "$VELOTRINE" "$@" 2>"$E2E_DIR/stderr.txt" >"$E2E_DIR/stdout.txt" &
  E2E_PID=$!
}

# Prints the id of the program's set-up dialog (the shown window captioned
# "Velotrine"), waiting up to $1 seconds (default 60); fails when none shows.
e2e_wait_dialog() {
  local limit="${1:-60}" start=$SECONDS id
  while [ $((SECONDS - start)) -lt "$limit" ]; do
    id="$(xdotool search --onlyvisible --name '^Velotrine$' 2>/dev/null | head -n 1)"
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    kill -0 "$E2E_PID" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

# Sends key $2 to the dialog $1 the way that reaches GTK: focus it first.
e2e_dialog_key() {
  xdotool windowfocus --sync "$1" 2>/dev/null || e2e_fail "could not focus the dialog"
  xdotool key "$2"
}

# Clicks at x, y pixels of window $1.
e2e_click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# Passes the set-up dialog with Enter (Run with its preset choices: the
# first display mode, full screen, 4:3).
e2e_pass_dialog() {
  local id
  id="$(e2e_wait_dialog 60)" || e2e_fail "the set-up dialog did not appear"
  e2e_dialog_key "$id" Return
}

# Starts the program with the given arguments and runs the show through the
# set-up dialog, as a viewer pressing Enter would.
e2e_start() {
  e2e_launch "$@"
  e2e_pass_dialog
}

# Starts a private X server with one screen of $1 (WxHxDEPTH) and makes it
# the display of everything that follows; stopped when the script ends.
# -noreset keeps it from resetting between one client and the next.
e2e_own_xvfb() {
  local fifo="$E2E_DIR/displayfd" number=""
  rm -f "$fifo"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$fifo" 2>"$E2E_DIR/xvfb.txt" &
  E2E_XVFB_PID=$!
  read -r -t 30 number <"$fifo" || e2e_fail "Xvfb did not start: $(cat "$E2E_DIR/xvfb.txt")"
  rm -f "$fifo"
  export DISPLAY=":$number"
}

# Prints the id of the first window whose name matches the regular
# expression $1, waiting up to $2 seconds (default 60); empty on time-out.
e2e_wait_window() {
  local pattern="$1" limit="${2:-60}" start=$SECONDS id
  while [ $((SECONDS - start)) -lt "$limit" ]; do
    id="$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | tail -n 1)"
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    kill -0 "$E2E_PID" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

# The show's main window: the program first opens a bootstrap window with
# the same title and replaces it, so wait until one id stays for 2 seconds.
e2e_wait_main_window() {
  local pattern="$1" limit="${2:-90}" start=$SECONDS id previous=""
  while [ $((SECONDS - start)) -lt "$limit" ]; do
    id="$(e2e_wait_window "$pattern" "$limit")" || return 1
    if [ "$id" = "$previous" ]; then echo "$id"; return 0; fi
    previous="$id"
    sleep 2
  done
  return 1
}

# Waits up to $1 seconds (default 60) for the program to end and sets
# E2E_EXIT; a program still running then is killed and the test fails.
# With "dismiss" as $2, message boxes are answered while waiting (a box shows
# a moment after its text reaches standard error).
e2e_wait_exit() {
  local limit="${1:-60}" dismiss="${2:-}" start=$SECONDS
  while kill -0 "$E2E_PID" 2>/dev/null; do
    [ "$dismiss" = dismiss ] && e2e_dismiss_boxes
    if [ $((SECONDS - start)) -ge "$limit" ]; then
      kill -9 "$E2E_PID" 2>/dev/null
      e2e_fail "the program did not end within $limit s"
    fi
    sleep 0.2
  done
  wait "$E2E_PID"
  E2E_EXIT=$?
  E2E_PID=""
}

# Message boxes are not found by `xdotool search --name`; xwininfo sees them.
# Dismisses every box titled TARN with Return.
e2e_dismiss_boxes() {
  local id
  for id in $(xwininfo -root -tree 2>/dev/null | awk '/"TARN"/ && !/TARN \(FSAA\)/ {print $1}'); do
    xdotool key --window "$id" Return 2>/dev/null || true
  done
}

e2e_expect_stderr() {
  grep -qF -- "$1" "$E2E_DIR/stderr.txt" || e2e_fail "standard error lacks: $1"
}
