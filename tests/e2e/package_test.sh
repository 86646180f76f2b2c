#!/usr/bin/env bash
# The Debian package: built by cpack from the build folder, named
# velotrine_<version>_<arch>.deb, depending on the packages of the libraries
# the program needs at run time and recommending ffmpeg for the video
# render, holding the program, its data, the desktop
# entry and the icon under /usr; unpacked with dpkg-deb -x into a temporary
# folder, it runs from any folder.
. "$E2E_LIB"
e2e_workdir
version="$(sed -n 's/^project(velotrine VERSION \([0-9.]*\) .*/\1/p' "$TARN_SOURCE_DIR/CMakeLists.txt")"
arch="$(dpkg --print-architecture)"
cpack --config "$TARN_BUILD_DIR/CPackConfig.cmake" -B "$E2E_DIR/package" >cpack.txt 2>&1 ||
  e2e_fail "cpack failed: $(cat cpack.txt)"
deb="$E2E_DIR/package/velotrine_${version}_${arch}.deb"
[ -s "$deb" ] || e2e_fail "no $deb: $(ls "$E2E_DIR/package")"

dpkg-deb -I "$deb" >info.txt || e2e_fail "dpkg-deb -I failed"
depends="$(sed -n 's/^ Depends: //p' info.txt)"
echo "Depends: $depends"
# The libraries the program links, and the GL drivers loaded at run time.
for package in libc6 libstdc\\+\\+6 libsdl2-2\\.0-0 libgtk-3-0 libglib2\\.0-0 libmpg123-0 libjpeg62-turbo \
  libkissfft-float[0-9]+ libglu1-mesa libgl1 libegl1 libgl1-mesa-dri; do
  echo "$depends" | grep -Eq "(^|, )$package( |,|$)" || e2e_fail "Depends lacks $package: $depends"
done
# Each dependency is a real package (no name made up): installed here, as
# the build needs them all, or at least known to apt.
for package in $(echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//; s/|.*//'); do
  dpkg-query -W "$package" >/dev/null 2>&1 || apt-cache show "$package" >/dev/null 2>&1 ||
    e2e_fail "Depends names $package, which neither dpkg nor apt knows"
done
# The render's encoder, a program and not a library: recommended.
grep -Eq "^ Recommends: (.*, )?ffmpeg(,|$)" info.txt || e2e_fail "the package does not recommend ffmpeg: $(cat info.txt)"
grep -q "^ Package: velotrine$" info.txt || e2e_fail "not named velotrine: $(cat info.txt)"
grep -q "^ Version: $version$" info.txt || e2e_fail "not version $version: $(cat info.txt)"

dpkg-deb -c "$deb" | awk '{print $6}' >files.txt
for file in ./usr/bin/velotrine ./usr/share/applications/velotrine.desktop \
  ./usr/share/icons/hicolor/scalable/apps/velotrine.svg ./usr/share/velotrine/data/kelmo-trovaskv4.mp3 \
  ./usr/share/velotrine/data/spyke_DISP.jpg ./usr/share/velotrine/data/spyke_NRM.jpg \
  ./usr/share/velotrine/data/spyke_COLOR.jpg ./usr/share/velotrine/data/stars4.jpg \
  ./usr/share/velotrine/data/cloudsprite.jpg ./usr/share/velotrine/data/credits.jpg; do
  grep -qx "$file" files.txt || e2e_fail "the package lacks $file"
done
# Nothing of the build (tests, benchmarks, the generator) comes with it.
! grep -Eq 'test|bench|velotrine_content|\.a$|/include/' files.txt || e2e_fail "the package holds build files: $(cat files.txt)"

dpkg-deb -x "$deb" "$E2E_DIR/root" || e2e_fail "dpkg-deb -x failed"
program="$E2E_DIR/root/usr/bin/velotrine"
[ "$("$program" --version)" = "velotrine $version" ] || e2e_fail "the packaged program says $("$program" --version)"

e2e_own_xvfb 640x480x24
mkdir elsewhere && cd elsewhere
VELOTRINE_CAPTURE_FIRST=300 VELOTRINE_CAPTURE_LAST=300 VELOTRINE_CAPTURE_RUNUP=0 "$program" --window dw \
  2>"$E2E_DIR/stderr.txt" &
E2E_PID=$!
e2e_wait_exit 300 dismiss
[ "$E2E_EXIT" = 0 ] || e2e_fail "the unpacked program: exit code $E2E_EXIT"
[ "$(ls pim*.bmp 2>/dev/null)" = pim00300.bmp ] || e2e_fail "frames written: $(ls)"
colours="$(convert pim00300.bmp -format '%k' info:)"
[ "$colours" -gt 100 ] || e2e_fail "the frame has only $colours colours: the show's data were not read"
echo "PASS"
