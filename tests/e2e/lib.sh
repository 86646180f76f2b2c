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
  # The program remembers its set-up choices under the configuration
  # folder: each test has its own, so no test sees another's (or a user's).
  export XDG_CONFIG_HOME="$E2E_DIR/config"
}

# data/ with everything the program reads, small: a soundtrack of $1 seconds
# (default 4) made by real encoders, and small pictures. Soundtracks longer
# than a minute are mono at a low rate, so that making one takes seconds.
e2e_make_data() {
  local seconds="${1:-4}"
  mkdir -p data
  if [ "$seconds" -gt 60 ]; then
    sox -R -q -n -r 11025 -c 1 -b 16 data/track.wav synth "$seconds" sine 440 vol 0.5 2>/dev/null ||
      e2e_fail "sox could not make the test soundtrack"
    lame --quiet -b 16 data/track.wav data/kelmo-trovaskv4.mp3 || e2e_fail "lame failed"
  else
    sox -R -q -n -r 44100 -c 2 -b 16 data/track.wav synth "$seconds" sine 440 sine 660 vol 0.5 2>/dev/null ||
      e2e_fail "sox could not make the test soundtrack"
    lame --quiet -b 128 data/track.wav data/kelmo-trovaskv4.mp3 || e2e_fail "lame failed"
  fi
  rm -f data/track.wav
  local picture
  for picture in credits spyke_COLOR spyke_NRM spyke_DISP stars4 cloudsprite; do
    convert -seed 1 -size 64x64 plasma:fractal "data/$picture.jpg" 2>/dev/null ||
      convert -size 64x64 xc:gray "data/$picture.jpg" || e2e_fail "convert failed"
  done
}

# Replaces the soundtrack with pink noise of the given length (seconds), for
# tests that line a video's sound up with the soundtrack: a sum of tones
# repeats every few milliseconds and would match itself at a wrong lag, noise
# only at the right one; noise also drives every band of the analysis.
# Optional: the MP3 to write (default data/kelmo-trovaskv4.mp3) and its bit rate.
e2e_noise_soundtrack() {
  local seconds="$1" mp3="${2:-data/kelmo-trovaskv4.mp3}" kbps="${3:-128}"
  sox -R -q -n -r 44100 -c 2 -b 16 noise.wav synth "$seconds" pinknoise vol 0.6 2>/dev/null ||
    e2e_fail "sox could not make noise"
  lame --quiet -b "$kbps" noise.wav "$mp3" || e2e_fail "lame failed"
  rm -f noise.wav
}

# Quitting (Escape, the window's close) is checked with a soundtrack far
# longer than the bound within which the program must end: a program that
# ignored the request would still be running when the bound is reached,
# instead of passing by ending at its soundtrack's end.
E2E_LONG_TRACK=300
E2E_QUIT_LIMIT=30

# Starts the program in the background with the given arguments and leaves
# it at its set-up dialog; its standard error goes to $E2E_DIR/stderr.txt.
# The soundtrack plays on SDL's silent output unless the test chose another.
e2e_launch() {
  SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$VELOTRINE" "$@" 2>"$E2E_DIR/stderr.txt" >"$E2E_DIR/stdout.txt" &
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
  id="$(e2e_wait_dialog 120)" || e2e_fail "the set-up dialog did not appear"
  e2e_answer_dialog "$id" Return
}

# Presses key $2 in the dialog $1 until the dialog is gone (with "click" as
# $2: clicks at $3, $4 instead). A dialog is found as soon as it is shown,
# which on a busy machine can be before GTK handles input for it: such a
# press is lost and the program waits forever. So the press is repeated
# whenever the dialog is still there 5 s later.
e2e_answer_dialog() {
  local id="$1" key="$2" start=$SECONDS last=-100
  while xdotool search --onlyvisible --name '^Velotrine$' 2>/dev/null | grep -qx "$id"; do
    kill -0 "$E2E_PID" 2>/dev/null || return 0
    [ $((SECONDS - start)) -lt 120 ] || e2e_fail "the set-up dialog did not go on $key within 120 s"
    if [ $((SECONDS - last)) -ge 5 ]; then
      [ "$last" -ge 0 ] && echo "the dialog is still there: pressing $key again" >&2
      if [ "$key" = click ]; then
        e2e_click "$id" "$3" "$4"
      else
        xdotool windowfocus --sync "$id" 2>/dev/null && xdotool key "$key"
      fi
      last=$SECONDS
    fi
    sleep 0.2
  done
}

# The 16 x 16 pixels around x, y of window $1, as text.
e2e_window_patch() {
  import -window "$1" -crop "16x16+$(($2 - 8))+$(($3 - 8))" +repage -depth 8 txt:- 2>/dev/null | tail -n +2
}

# Clicks the check box at x, y of the dialog $1 and waits until it is drawn
# changed; a click the dialog did not take yet is repeated after 10 s.
e2e_toggle_check() {
  local id="$1" x="$2" y="$3" before start attempt
  start=$SECONDS
  # Drawn: the box's frame makes the patch more than one colour.
  until [ "$(e2e_window_patch "$id" "$x" "$y" | awk '{print $3}' | sort -u | wc -l)" -gt 1 ]; do
    [ $((SECONDS - start)) -lt 60 ] || e2e_fail "the dialog was not drawn within 60 s"
    sleep 0.2
  done
  before="$(e2e_window_patch "$id" "$x" "$y")"
  for attempt in 1 2 3; do
    xdotool windowfocus --sync "$id" 2>/dev/null
    e2e_click "$id" "$x" "$y"
    start=$SECONDS
    while [ $((SECONDS - start)) -lt 10 ]; do
      [ "$(e2e_window_patch "$id" "$x" "$y")" != "$before" ] && return 0
      sleep 0.2
    done
    echo "the check box at $x, $y did not change: clicking again" >&2
  done
  e2e_fail "the check box at $x, $y did not take the click"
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

# True once the program plays its soundtrack: at the very end of start-up
# it opens the sound output and says that the soundtrack plays on a silent
# one (the tests' output, see e2e_launch).
e2e_playing() {
  grep -qs "the soundtrack plays on a silent output" "$E2E_DIR/stderr.txt"
}

# The show's main window, once the show plays: start-up first opens a
# bootstrap window with the same title and replaces it, and keys sent before
# the message loop runs may go to a window that is about to go. Prints the
# id of the visible window matching $1, waiting up to $2 seconds (default
# 120); fails when the program ends or the limit passes first.
e2e_wait_main_window() {
  local pattern="$1" limit="${2:-120}" start=$SECONDS id
  while [ $((SECONDS - start)) -lt "$limit" ]; do
    kill -0 "$E2E_PID" 2>/dev/null || return 1
    if e2e_playing; then
      id="$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | tail -n 1)"
      if [ -n "$id" ]; then echo "$id"; return 0; fi
    fi
    sleep 0.2
  done
  return 1
}

# After a request to quit: the program must end within E2E_QUIT_LIMIT
# seconds (its soundtrack lasting far longer), with code 0. $1 names the
# request for the failure message.
e2e_expect_quit() {
  local what="$1" start=$SECONDS
  e2e_wait_exit "$E2E_QUIT_LIMIT" "" "$what: the program was still running $E2E_QUIT_LIMIT s later"
  echo "$what: ended within $((SECONDS - start)) s"
  [ "$E2E_EXIT" = 0 ] || e2e_fail "$what: exit code $E2E_EXIT, expected 0"
}

# Waits up to $1 seconds (default 60) for the program to end and sets
# E2E_EXIT; a program still running then is killed and the test fails.
# With "dismiss" as $2, message boxes are answered while waiting (a box shows
# a moment after its text reaches standard error); $3 replaces the failure
# message.
e2e_wait_exit() {
  local limit="${1:-60}" dismiss="${2:-}" failure="${3:-the program did not end within ${1:-60} s}" start=$SECONDS
  while kill -0 "$E2E_PID" 2>/dev/null; do
    [ "$dismiss" = dismiss ] && e2e_dismiss_boxes
    if [ $((SECONDS - start)) -ge "$limit" ]; then
      kill -9 "$E2E_PID" 2>/dev/null
      e2e_fail "$failure"
    fi
    sleep 0.2
  done
  wait "$E2E_PID"
  E2E_EXIT=$?
  E2E_PID=""
}

# The ids of the message boxes on the screen: GTK dialogs captioned "TARN"
# (the show's own windows of that caption are normal windows).
e2e_boxes() {
  local id
  for id in $(xdotool search --onlyvisible --name '^TARN$' 2>/dev/null); do
    xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_DIALOG' && echo "$id"
  done
}

# Presses Return in the message box $1 until it is gone. A box is found as
# soon as it is shown, which on a busy machine can be before GTK handles
# input for it; such a press is lost, so it is repeated every 5 s.
e2e_close_box() {
  local id="$1" start=$SECONDS last=-100
  while e2e_boxes | grep -qx "$id"; do
    [ $((SECONDS - start)) -lt 120 ] || e2e_fail "the message box did not go on Return within 120 s"
    if [ $((SECONDS - last)) -ge 5 ]; then
      [ "$last" -ge 0 ] && echo "the message box is still there: pressing Return again" >&2
      xdotool windowfocus --sync "$id" 2>/dev/null && xdotool key Return
      last=$SECONDS
    fi
    sleep 0.2
  done
}

# True while the program runs; one that ended but is not yet waited for
# (a zombie) does not count.
e2e_running() {
  local state
  state="$(awk '{print $3}' /proc/"$E2E_PID"/stat 2>/dev/null)"
  [ -n "$state" ] && [ "$state" != Z ]
}

# Prints the id of a message box, waiting up to $1 seconds (default 120);
# fails when the limit passes or the program ends without showing one.
e2e_wait_box() {
  local limit="${1:-120}" start=$SECONDS id=""
  while :; do
    id="$(e2e_boxes | head -n 1)"
    [ -n "$id" ] && break
    e2e_running || e2e_fail "the program ended without showing a message box"
    [ $((SECONDS - start)) -lt "$limit" ] || e2e_fail "no message box showed within $limit s"
    sleep 0.2
  done
  echo "$id"
}

# Waits up to $1 seconds (default 120) for a message box and answers it with
# Return, as e2e_wait_box and e2e_close_box.
e2e_answer_box() {
  local id
  id="$(e2e_wait_box "${1:-120}")" || exit 1
  e2e_close_box "$id"
}

# Dismisses every message box there is, without waiting for one. SDL's own
# box (where GTK cannot start) is not found by `xdotool search --name`;
# xwininfo sees it, as a "TARN" window without a window class.
e2e_dismiss_boxes() {
  local id
  for id in $(e2e_boxes); do e2e_close_box "$id"; done
  for id in $(xwininfo -root -tree 2>/dev/null | awk '/"TARN": \(\)/ {print $1}'); do
    xdotool key --window "$id" Return 2>/dev/null || true
  done
}

# Waits up to $2 seconds (default 120) for the text $1 on the program's
# standard error, answering message boxes meanwhile; fails at once when the
# program ends without it.
e2e_wait_stderr() {
  local text="$1" limit="${2:-120}" start=$SECONDS
  while ! grep -qF -- "$text" "$E2E_DIR/stderr.txt" 2>/dev/null; do
    kill -0 "$E2E_PID" 2>/dev/null || grep -qF -- "$text" "$E2E_DIR/stderr.txt" || return 1
    [ $((SECONDS - start)) -lt "$limit" ] || return 1
    e2e_dismiss_boxes
    sleep 0.3
  done
}

e2e_expect_stderr() {
  grep -qF -- "$1" "$E2E_DIR/stderr.txt" || e2e_fail "standard error lacks: $1"
}
