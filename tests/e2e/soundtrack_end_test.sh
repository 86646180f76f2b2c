#!/usr/bin/env bash
# The show plays its soundtrack and ends by itself at the soundtrack's end
# with exit code 0; a soundtrack that is not an MP3 ends it with exit code 1
# and a message box naming the file.
source "$E2E_LIB"
e2e_workdir
e2e_make_data 3

e2e_start
e2e_wait_window "^TARN$" 60 >/dev/null || e2e_fail "no window titled TARN"
shown=$SECONDS
e2e_wait_exit 60
[ "$E2E_EXIT" -eq 0 ] || e2e_fail "exit code $E2E_EXIT at the soundtrack's end, expected 0"
# The window opens before the 2-second pause, then 3 seconds of music play.
[ $((SECONDS - shown)) -ge 4 ] || e2e_fail "the show ended after $((SECONDS - shown)) s, before its soundtrack"

printf 'These are words, not a soundtrack.\n' >data/kelmo-trovaskv4.mp3
e2e_start
e2e_answer_box
e2e_wait_exit 60 "" "the program did not end with an undecodable soundtrack"
[ "$E2E_EXIT" -eq 1 ] || e2e_fail "exit code $E2E_EXIT with an undecodable soundtrack, expected 1"
e2e_expect_stderr "error decoding file: data/kelmo-trovaskv4.mp3"
echo "PASS"
