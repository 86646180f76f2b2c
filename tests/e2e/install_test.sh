#!/usr/bin/env bash
# `cmake --install` into a temporary prefix: the program in bin/, its data
# in share/velotrine/, a valid desktop entry and an icon. Started from a
# folder without data/, the installed program plays (a short capture run)
# from its own data; a data/ in the working folder still wins.
. "$E2E_LIB"
e2e_workdir
prefix="$E2E_DIR/prefix"
cmake --install "$TARN_BUILD_DIR" --prefix "$prefix" >install.txt 2>&1 || e2e_fail "install failed: $(cat install.txt)"

for file in bin/velotrine share/applications/velotrine.desktop share/icons/hicolor/scalable/apps/velotrine.svg \
  share/velotrine/data/kelmo-trovaskv4.mp3 share/velotrine/data/spyke_DISP.jpg share/velotrine/data/spyke_NRM.jpg \
  share/velotrine/data/spyke_COLOR.jpg share/velotrine/data/stars4.jpg share/velotrine/data/cloudsprite.jpg \
  share/velotrine/data/credits.jpg; do
  [ -s "$prefix/$file" ] || e2e_fail "the install lacks $file"
done
[ -x "$prefix/bin/velotrine" ] || e2e_fail "the installed program cannot be run"
# The data are the build's generated files, byte for byte.
for file in "$TARN_BUILD_DIR"/data/*; do
  cmp -s "$file" "$prefix/share/velotrine/data/$(basename "$file")" || e2e_fail "installed $(basename "$file") differs"
done
desktop-file-validate "$prefix/share/applications/velotrine.desktop" ||
  e2e_fail "the desktop entry is not valid"
grep -qx 'Exec=velotrine' "$prefix/share/applications/velotrine.desktop" || e2e_fail "the entry does not start velotrine"
grep -qx 'Icon=velotrine' "$prefix/share/applications/velotrine.desktop" || e2e_fail "the entry names no icon"
xmllint --noout "$prefix/share/icons/hicolor/scalable/apps/velotrine.svg" 2>/dev/null ||
  /usr/bin/python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' \
    "$prefix/share/icons/hicolor/scalable/apps/velotrine.svg" || e2e_fail "the icon is not well-formed SVG"

e2e_own_xvfb 640x480x24
mkdir elsewhere && cd elsewhere
[ ! -e data ] || e2e_fail "the test folder has data/"
# One frame well into the show (frames before it are only sought).
capture=(VELOTRINE_CAPTURE_FIRST=300 VELOTRINE_CAPTURE_LAST=300 VELOTRINE_CAPTURE_RUNUP=0)
env "${capture[@]}" "$prefix/bin/velotrine" --window dw 2>"$E2E_DIR/stderr.txt" &
E2E_PID=$!
e2e_wait_exit 300 dismiss
[ "$E2E_EXIT" = 0 ] || e2e_fail "the installed program in a folder without data/: exit code $E2E_EXIT"
[ "$(ls pim*.bmp 2>/dev/null)" = pim00300.bmp ] || e2e_fail "frames written: $(ls)"
# The frame shows the show, not a blank screen: the run read the data.
[ "$(stat -c %s pim00300.bmp)" = $((54 + 640 * 3 * 480)) ] || e2e_fail "pim00300.bmp has the wrong size"
colours="$(convert pim00300.bmp -format '%k' info:)"
[ "$colours" -gt 100 ] || e2e_fail "the frame has only $colours colours"

# A data/ of the working folder wins: one missing picture there is reported
# by its relative path, though the installed data has it.
rm -f pim*.bmp
mkdir data && cp "$prefix"/share/velotrine/data/* data/ && rm data/stars4.jpg
env "${capture[@]}" "$prefix/bin/velotrine" --window dw 2>"$E2E_DIR/stderr.txt" &
E2E_PID=$!
e2e_wait_stderr "error opening file: data/stars4.jpg" 300 ||
  e2e_fail "the working folder's data/ was not used"
kill -9 "$E2E_PID" 2>/dev/null
echo "PASS"
