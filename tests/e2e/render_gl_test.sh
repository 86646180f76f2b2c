#!/usr/bin/env bash
# A render draws with the GL its command line names, and so does every
# stretch a render in several processes starts. Desktop GL is made unusable
# for the show here (Mesa's MESA_EXTENSION_MAX_YEAR leaves GL_ARB_multitexture,
# from 1998, out of its extension list; OpenGL ES does not need it): the
# render without --gl then fails on it, one with --gl es renders every frame,
# by itself and in two processes.
source "$E2E_LIB"
e2e_workdir
e2e_make_data 4
unset WAYLAND_DISPLAY DISPLAY
export SDL_AUDIODRIVER=dummy
export MESA_EXTENSION_MAX_YEAR=1995

frames_of() { ffprobe -v error -select_streams v:0 -count_frames -show_entries stream=nb_read_frames -of csv=p=0 "$1"; }

echo "== without --gl: desktop GL, which lacks what the show needs here"
if "$VELOTRINE" --render desktop.mp4 --size 160x90 --frames 0-2 2>desktop.txt; then
  e2e_fail "the render on the crippled desktop GL succeeded: the test cannot tell the two apart"
fi
grep -q "GL_ARB_multitexture" desktop.txt || { cat desktop.txt >&2; e2e_fail "the desktop render failed otherwise"; }

echo "== --gl es, one stretch"
"$VELOTRINE" --render one.mp4 --size 160x90 --frames 0-2 --gl es 2>one.txt ||
  { cat one.txt >&2; e2e_fail "the render of frames 0-2 with --gl es failed"; }
[ "$(frames_of one.mp4)" = 3 ] || e2e_fail "one.mp4 holds $(frames_of one.mp4) frames, not 3"

echo "== --gl es, the whole show in two processes"
range="$("$VELOTRINE" --split 1)" || e2e_fail "--split 1 failed"
total=$((${range#*-} - ${range%-*} + 1))
"$VELOTRINE" --render whole.mp4 --size 160x90 --jobs 2 --gl es 2>whole.txt ||
  { cat whole.txt >&2; e2e_fail "the render in two processes with --gl es failed"; }
grep -q "in 2 stretches side by side" whole.txt ||
  { cat whole.txt >&2; e2e_fail "the render was not drawn in 2 stretches"; }
[ "$(frames_of whole.mp4)" = "$total" ] || e2e_fail "whole.mp4 holds $(frames_of whole.mp4) frames, not $total"
[ ! -e whole.stretches ] || e2e_fail "the stretches folder was left behind"
echo "PASS: --gl es reaches the render and its $total frames in two stretches"
