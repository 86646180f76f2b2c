#!/usr/bin/env bash
# Capture mode's range against the soundtrack: a first frame past the end of
# a 5-second soundtrack is refused as soon as the soundtrack is open (no
# frame sought or written, exit code 1, a message naming the setting and the
# last frame there is); that last frame itself is written; a soundtrack
# shorter than the 1.4 s before frame 0 has no frame to write; a frame whose
# position no longer fits a count of milliseconds is refused before the
# set-up dialog, not wrapped round to some other frame.
source "$E2E_LIB"
e2e_workdir
e2e_make_data 5
e2e_own_xvfb 640x480x24

# Starts `velotrine dw` in a folder of its own with the settings given as
# NAME=VALUE; $1 names the folder, $2 is "dialog" when the run gets as far
# as the set-up dialog (passed with Enter).
launch() {   # folder dialog|nodialog settings...
  local folder="$1" dialog="$2"
  shift 2
  mkdir "$folder"
  (cd "$folder" && ln -s ../data data && exec env "$@" "$VELOTRINE" dw 2>stderr.txt) &
  E2E_PID=$!
  [ "$dialog" = dialog ] && e2e_pass_dialog
  return 0
}

frames() { (cd "$1" && ls pim*.bmp 2>/dev/null | tr '\n' ' '); }

# A capture that must be refused: exit code 1, the message $3 on standard
# error, no frame written. $1, $2 and the settings as for
# launch.
expect_refused() {   # folder dialog|nodialog message settings...
  local folder="$1" dialog="$2" message="$3"
  shift 3
  launch "$folder" "$dialog" "$@"
  # After the dialog the refusal is a message box; before it (the settings
  # read at start) there is no display yet and standard error alone says it.
  [ "$dialog" = dialog ] && e2e_answer_box
  e2e_wait_exit 60
  cat "$folder/stderr.txt"
  [ "$E2E_EXIT" = 1 ] || e2e_fail "$folder: exit code $E2E_EXIT, expected 1"
  grep -qF "$message" "$folder/stderr.txt" || e2e_fail "$folder: standard error lacks: $message"
  [ -z "$(frames "$folder")" ] || e2e_fail "$folder: a refused capture wrote $(frames "$folder")"
}

echo "== a first frame past the end"
expect_refused past dialog \
  "VELOTRINE_CAPTURE_FIRST is 3000000, past the soundtrack's end: its last frame at 25 frames per second is 89" \
  VELOTRINE_CAPTURE_FIRST=3000000

echo "== the last frame there is"
launch last dialog VELOTRINE_CAPTURE_FIRST=89 VELOTRINE_CAPTURE_RUNUP=0
e2e_wait_exit 120
[ "$E2E_EXIT" = 0 ] || { cat last/stderr.txt; e2e_fail "a capture of the last frame exited with $E2E_EXIT"; }
[ "$(frames last)" = "pim00089.bmp " ] || e2e_fail "a capture from the last frame wrote: $(frames last)"

echo "== a frame too far for the millisecond count, refused before the dialog"
expect_refused far nodialog \
  "VELOTRINE_CAPTURE_FIRST is 99999999: the last frame there can be at 25 frames per second is 53687056" \
  VELOTRINE_CAPTURE_FIRST=99999999

echo "== a soundtrack shorter than the lead-in"
sox -R -q -n -r 44100 -c 2 -b 16 short.wav synth 1 sine 440 vol 0.5 2>/dev/null || e2e_fail "sox failed"
lame --quiet -b 128 short.wav data/kelmo-trovaskv4.mp3 || e2e_fail "lame failed"
expect_refused short dialog "the soundtrack (1000 ms) ends before frame 0 at 1400 ms, so it has no frames"
echo "PASS"
