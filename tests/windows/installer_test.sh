#!/usr/bin/env bash
# The NSIS installer installs silently under Wine (/S /D=folder) into a
# folder named with letters outside ASCII: the program, its DLLs, data/ and
# the uninstaller in the folder, a Start-menu entry; the installed program,
# started from another such folder that has no data/ and with no DLL search
# path of the build's, takes the data/ beside itself (its own path, in
# UTF-8) and captures the same frames as the Linux build into the folder it
# was started in; the uninstaller removes the folder and the Start-menu
# entry. The zip holds the same program folder.
source "$TARN_SOURCE_DIR/tests/windows/lib.sh"
e2e_workdir
e2e_own_xvfb 640x480x24
windows_wine

installer="$(ls "$WINDOWS_BUILD"/velotrine-*-win64.exe 2>/dev/null | head -n 1)"
zip="$(ls "$WINDOWS_BUILD"/velotrine-*-win64.zip 2>/dev/null | head -n 1)"
[ -n "$installer" ] && [ -n "$zip" ] || e2e_fail "no packages in $WINDOWS_BUILD (bash scripts/build-windows.sh makes them)"

echo "== the zip"
mkdir zip && (cd zip && cmake -E tar xf "$zip") || e2e_fail "the zip does not unpack"
top="zip/$(basename "$zip" .zip)"
for file in velotrine.exe SDL2.dll libmpg123-0.dll libjpeg-62.dll libwinpthread-1.dll readme.txt \
            data/kelmo-trovaskv4.mp3 data/font.jpg; do
  [ -f "$top/$file" ] || e2e_fail "the zip lacks $file"
done
x86_64-w64-mingw32-objdump -h "$top/SDL2.dll" | grep -q '\.debug' && e2e_fail "the zip's DLLs are not stripped"

echo "== silent install"
# No space in the folder: Wine quotes an argument with one, and NSIS takes
# /D= only unquoted. Latin letters with accents, Greek and Cyrillic: none of
# them in a Western code page all together, so only UTF-8 (or UTF-16) paths
# reach them.
name='Vélotrine_Ünï_Ωμέγα_Юля'
target="C:\\$name"
folder="$WINEPREFIX/drive_c/$name"
wine "$installer" /S "/D=$target" >install.txt 2>&1 || e2e_fail "the installer exited with $?: $(cat install.txt)"
for file in velotrine.exe SDL2.dll libmpg123-0.dll libjpeg-62.dll libwinpthread-1.dll data/kelmo-trovaskv4.mp3 Uninstall.exe; do
  [ -f "$folder/$file" ] || e2e_fail "the installed folder lacks $file"
done
links="$(find "$WINEPREFIX/drive_c" -path '*Start Menu*' -iname 'velotrine*.lnk' | wc -l)"
[ "$links" -ge 1 ] || e2e_fail "no Start-menu entry for the show"

echo "== the installed program captures from another folder"
windows_linux_frames linux 1850 1852 30
elsewhere='Ailleurs_Ärger_Δέλτα_Жук'
mkdir "$elsewhere"
unset WINEPATH
windows_frames "$elsewhere" 1850 1852 30 "$folder/velotrine.exe"
windows_compare_frames "$elsewhere" linux

echo "== uninstall"
wine "$folder/Uninstall.exe" /S >uninstall.txt 2>&1 || e2e_fail "the uninstaller exited with $?"
# NSIS's uninstaller runs from a copy of itself and returns at once.
start=$SECONDS
while [ -e "$folder/velotrine.exe" ] || [ -d "$folder/data" ]; do
  [ $((SECONDS - start)) -lt 120 ] || e2e_fail "the uninstaller left $(ls -R "$folder" | tr '\n' ' ')"
  sleep 0.5
done
wineserver -w
[ ! -e "$folder" ] || e2e_fail "the uninstaller left the folder: $(ls -A "$folder" | tr '\n' ' ')"
links="$(find "$WINEPREFIX/drive_c" -path '*Start Menu*' -iname 'velotrine*.lnk' | wc -l)"
[ "$links" = 0 ] || e2e_fail "the Start-menu entry is still there"
echo "PASS"
