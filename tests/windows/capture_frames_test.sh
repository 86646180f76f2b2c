#!/usr/bin/env bash
# Capture mode of the Windows build under Wine (its WGL context on Mesa's
# llvmpipe through Wine's opengl32) writes the same frames as the Linux
# build at 640x480: three stretches of the show (the sprite clouds early,
# the relief box later, each with a run-up where the trail carries earlier
# frames), every colour value within 2 levels; the counts of exactly equal
# values are printed.
source "$TARN_SOURCE_DIR/tests/windows/lib.sh"
e2e_workdir
e2e_own_xvfb 640x480x24
windows_wine

for range in "300 304 0" "1850 1852 30" "4500 4502 10"; do
  read -r first last runup <<<"$range"
  echo "== frames $first to $last (run-up $runup)"
  windows_linux_frames "linux-$first" "$first" "$last" "$runup"
  (cd "$E2E_DIR" && mkdir -p "windows-$first" && ln -sfn "$WINDOWS_BUILD/data" "windows-$first/data")
  windows_frames "windows-$first" "$first" "$last" "$runup"
  windows_compare_frames "windows-$first" "linux-$first"
done
echo "PASS"
