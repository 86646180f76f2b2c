# Shared helpers for the tests of the Windows build under Wine. Sourced by
# the scripts in this folder (after tests/e2e/lib.sh, whose helpers they
# use too: e2e_workdir, e2e_own_xvfb, e2e_wait_exit, ...); CTest runs them
# with TARN_BUILD_DIR set, and the Windows build (scripts/build-windows.sh)
# in $TARN_BUILD_DIR/windows:
#
#   WINDOWS_BUILD      that folder
#   VELOTRINE_EXE      its velotrine.exe (DLLs and data/ beside it)
#   windows_wine       sets up Wine (a prefix of the test's own) and exports
#                      WINEPREFIX, WINEDEBUG, WINEDLLOVERRIDES
#   windows_path F     the Windows name of the Linux path F (Z:\...)
#   windows_launch ... starts `wine velotrine.exe ...` in the background
#                      like e2e_launch (E2E_PID; stderr.txt, stdout.txt)
#   windows_more_modes gives the test's Xvfb 1024x768 and 800x600 besides
#                      its screen's size; windows_screen_size prints it
source "${E2E_LIB:-$TARN_SOURCE_DIR/tests/e2e/lib.sh}"

# The whole test runs without address-space randomisation, and so does every
# Wine process it starts (the personality is inherited). With it, about one
# Wine process in a thousand here fails to start ("wine: failed to map the
# shared user data: c0000018": a random mapping took the fixed address Wine
# needs), and the program under test, or the child a death test spawns,
# never runs; seen as a CI failure with empty output and exit code 1.
if [ -z "${TARN_WINE_NO_ASLR:-}" ]; then
  export TARN_WINE_NO_ASLR=1
  exec setarch "$(uname -m)" --addr-no-randomize "$BASH" "$0" "$@"
fi

WINDOWS_BUILD="${WINDOWS_BUILD:-$TARN_BUILD_DIR/windows}"
VELOTRINE_EXE="$WINDOWS_BUILD/velotrine.exe"
[ -f "$VELOTRINE_EXE" ] ||
  e2e_fail "no Windows build in $WINDOWS_BUILD: bash scripts/build-windows.sh makes it (the test command runs it)"

# A Wine prefix made once per machine and Wine version (wineboot takes
# about 10 s and 700 MB), copied for each test so that no test sees
# another's settings or registry; the copy is a few seconds of cp. Made with
# no display of its own and no Mono or Gecko (their install prompts would
# hold the run), so it does not depend on the test's screen.
windows_template_prefix() {
  local cache version template
  cache="${XDG_CACHE_HOME:-$HOME/.cache}/velotrine"
  version="$(wine --version 2>/dev/null | head -n 1 | tr -c 'A-Za-z0-9.\n' '_')"
  template="$cache/wine64-$version"
  mkdir -p "$cache"
  (
    flock 9
    if [ ! -f "$template/.complete" ]; then
      rm -rf "$template"
      WINEPREFIX="$template" WINEARCH=win64 DISPLAY= wineboot -i >"$cache/wineboot.log" 2>&1 ||
        { cat "$cache/wineboot.log" >&2; exit 1; }
      WINEPREFIX="$template" wineserver -w
      touch "$template/.complete"
    fi
  ) 9>"$template.lock" || e2e_fail "wineboot could not make a Wine prefix"
  echo "$template"
}

windows_wine() {
  [ -n "$E2E_DIR" ] || e2e_fail "windows_wine needs e2e_workdir first"
  local template
  template="$(windows_template_prefix)" || exit 1
  export WINEPREFIX="$E2E_DIR/wine"
  cp -a "$template" "$WINEPREFIX"
  rm -f "$WINEPREFIX/.complete"
  export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  trap windows_cleanup EXIT
}

# The test's own wineserver ends with it (its programs first).
windows_cleanup() {
  [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null
  e2e_cleanup
}

# Xvfb offers only its screen's size; these give it two more, which Wine
# lists and switches to (through XRandR).
windows_more_modes() {
  xrandr --newmode 1024x768_60 65.00 1024 1048 1184 1344 768 771 777 806 -hsync -vsync &&
    xrandr --addmode screen 1024x768_60 &&
    xrandr --newmode 800x600_60 40.00 800 840 968 1056 600 601 605 628 +hsync +vsync &&
    xrandr --addmode screen 800x600_60 || e2e_fail "xrandr could not add modes to the X server"
}

windows_screen_size() { xrandr 2>/dev/null | sed -n 's/.* current \([0-9]*\) x \([0-9]*\),.*/\1x\2/p'; }

windows_path() {
  winepath -w "$1" 2>/dev/null
}

windows_launch() {
  SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" wine "$VELOTRINE_EXE" "$@" 2>"$E2E_DIR/stderr.txt" >"$E2E_DIR/stdout.txt" &
  E2E_PID=$!
}

# Captures frames $2 to $3 (run-up $4) at 640x480 in a window into folder
# $1 with the Linux build ($VELOTRINE), from the Windows build's data/ (the
# same bytes as the native build's); the reference the Windows frames are
# held to. Needs a 640x480 screen (e2e_own_xvfb 640x480x24).
windows_linux_frames() {
  local folder="$1" first="$2" last="$3" runup="$4"
  mkdir -p "$folder"
  (cd "$folder" && ln -sfn "$WINDOWS_BUILD/data" data &&
    VELOTRINE_CAPTURE_FIRST="$first" VELOTRINE_CAPTURE_LAST="$last" VELOTRINE_CAPTURE_RUNUP="$runup" \
      SDL_AUDIODRIVER=dummy timeout 300 "$VELOTRINE" --window --mode 640x480 dw 2>stderr.txt) ||
    { cat "$folder/stderr.txt" >&2; e2e_fail "the Linux build's capture of $first-$last failed"; }
  rm -f "$folder/data"
}

# Captures the same frames with a Windows program ($5, default the build's
# velotrine.exe) under Wine into folder $1, started there; fails unless it
# ends with exit code 0 within 300 s.
windows_frames() {
  local folder="$1" first="$2" last="$3" runup="$4" exe="${5:-$VELOTRINE_EXE}"
  mkdir -p "$folder"
  (cd "$folder" && VELOTRINE_CAPTURE_FIRST="$first" VELOTRINE_CAPTURE_LAST="$last" \
    VELOTRINE_CAPTURE_RUNUP="$runup" SDL_AUDIODRIVER=dummy exec wine "$exe" --window --mode 640x480 dw \
    2>stderr.txt >stdout.txt) &
  E2E_PID=$!
  e2e_wait_exit 300 "" "the Windows capture of $first-$last did not end within 300 s"
  [ "$E2E_EXIT" = 0 ] || { cat "$folder/stderr.txt" >&2; e2e_fail "the Windows capture of $first-$last exited with $E2E_EXIT"; }
}

# Frames of two folders compared: every value within 2 levels; prints how
# many are exactly equal.
windows_compare_frames() {
  /usr/bin/python3 "$TARN_SOURCE_DIR/tests/windows/compare_frames.py" "$1" "$2" 2 ||
    e2e_fail "the frames in $1 are not within 2 levels of the Linux build's in $2"
}
