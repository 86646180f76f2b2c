#!/usr/bin/env bash
# A second run of the content generator, into a fresh folder, writes the
# same bytes as the build's run.
source "$E2E_LIB"
generator="$TARN_BUILD_DIR/tools/velotrine_content"
[ -x "$generator" ] || e2e_fail "no generator at $generator"
e2e_workdir
start=$(date +%s%N)
"$generator" "$E2E_DIR/out" >"$E2E_DIR/stdout.txt" 2>"$E2E_DIR/stderr.txt" || e2e_fail "generator failed"
echo "generation took $(( ($(date +%s%N) - start) / 1000000 )) ms"
files=(data/kelmo-trovaskv4.mp3 data/spyke_DISP.jpg data/spyke_NRM.jpg data/spyke_COLOR.jpg data/stars4.jpg
       data/cloudsprite.jpg data/credits.jpg data/font.jpg resources/title.bmp)
for file in "${files[@]}"; do
  [ -s "$E2E_DIR/out/$file" ] || e2e_fail "the generator did not write $file"
  cmp -s "$E2E_DIR/out/$file" "$TARN_BUILD_DIR/$file" || e2e_fail "$file differs between two runs"
done
# An unusable output folder is reported, not ignored.
if "$generator" /proc/velotrine-no-such-place 2>"$E2E_DIR/err.txt"; then
  e2e_fail "the generator claims success writing into /proc"
fi
grep -q "velotrine_content:" "$E2E_DIR/err.txt" || e2e_fail "no reason given for the failed run"
echo "ok: ${#files[@]} files identical"
