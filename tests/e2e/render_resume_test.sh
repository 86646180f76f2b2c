#!/usr/bin/env bash
# A render with --jobs never throws finished work away, and --join believes
# only what the streams hold.
# - --join refuses a stretch cut short, one whose tag lies about its frames
#   (far past the soundtrack) or its size, one whose tag's numbers
#   overflow, an output that is one of its stretches (also spelled ./b.mp4)
#   or the soundtrack, and a FIFO given as a stretch (at once, without
#   hanging); a join stopped by SIGTERM or SIGINT ends 143 or 130.
# - Where the stretches go is checked before anything is drawn (a file in
#   the way of NAME.stretches/ is refused at once), and TMPDIR is not needed.
# - A stretch that fails: the others finish and are kept in NAME.stretches/,
#   the failure is named; the same command again draws only that stretch.
#   No ffmpeg started by the render holds a descriptor besides 0, 1 and 2.
# - Run again with another --jobs, the stretches finished are reused and
#   only the frames between them are cut anew; run again without --jobs on
#   the same cores (the default), the same stretches are cut and reused.
# - A join that fails keeps every stretch; the same command again only joins.
# - A --jobs 3 render killed outright (SIGKILL) after its first stretch is
#   finished leaves no process behind, and the stretches still drawing stop
#   (they would otherwise draw on to their end); the same command again
#   draws only the rest, and its video is the same command's from scratch
#   frame for frame (lossless). The range starts at 100 s, where every
#   run-up starts far after frame 0, so a stretch drawn again with a wrong
#   run-up (or a stale stretch reused) would differ; and it is the same
#   range drawn whole in one process, the first stretch exactly and the
#   others within a stretch start's closeness.
source "$E2E_LIB"
e2e_workdir
e2e_make_data 4
py=/usr/bin/python3
unset WAYLAND_DISPLAY
export DISPLAY=:987
V="$VELOTRINE"

# Seeded noise (the same file every run), 110 s: mono and a low rate, so
# that making it takes a moment.
sox -R -q -n -r 22050 -c 1 -b 16 noise.wav synth 110 pinknoise vol 0.6 || e2e_fail "sox could not make noise"
lame --quiet -b 32 noise.wav data/kelmo-trovaskv4.mp3 || e2e_fail "lame failed"
rm -f noise.wav

frames_of() { ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$1"; }
decode() { ffmpeg -v error -y -i "$1" -map 0:v -f rawvideo -pix_fmt yuv420p "$2"; }
# Waits (up to $2 s) for a command to succeed.
wait_for() {   # command limit what
  local start=$SECONDS
  until eval "$1"; do
    [ $((SECONDS - start)) -lt "$2" ] || e2e_fail "no $3 within $2 s"
    sleep 0.2
  done
}
# What the render started (stretches, ffmpeg) has gone within 60 s.
nothing_left() {   # what
  local start=$SECONDS
  while pgrep -f -- "$E2E_DIR/" >/dev/null; do
    [ $((SECONDS - start)) -lt 60 ] || e2e_fail "$1: left running: $(pgrep -af -- "$E2E_DIR/")"
    sleep 0.3
  done
}

# A stand-in for ffmpeg, first on PATH, that lists the descriptors it was
# started with and then runs the real one, or fails as FAKE_FAIL says:
# "stretch:FRAMES" for the stretch of those frames, "later:FIRST" for every
# stretch but the one from frame FIRST, "join" for the join.
# FAKE_HOLD=join keeps the join waiting (sleeping) instead; FAKE_HOLD=
# "FRAMES FRAMES..." holds those stretches' encoders until the file
# "release" appears (their stretches then wait on a full pipe).
ls /proc/$$/fd >own-fds.txt
inherited="$(grep -vxE '0|1|2|255' own-fds.txt | sed 's/^/-e /' | tr '\n' ' ')"
mkdir fakebin
real_ffmpeg="$(command -v ffmpeg)"
cat >fakebin/ffmpeg <<EOF
#!/usr/bin/env bash
# Listed by ls, a process of its own, so that the listing opens nothing here
# (255 is bash's own hold on this script).
ls /proc/\$\$/fd >"$E2E_DIR/fds.\$\$"
grep -vxF -e 255 $inherited "$E2E_DIR/fds.\$\$" | sort -n | paste -sd' ' >>"$E2E_DIR/ffmpeg-fds.txt"
rm -f "$E2E_DIR/fds.\$\$"
case "\${FAKE_FAIL:-}:\$*" in
  stretch:*) f="\${FAKE_FAIL#stretch:}"; case "\$*" in *"stretch-\$f.mp4"*) echo "stand-in failure" >&2; exit 1 ;; esac ;;
  join:*concat*) echo "stand-in join failure" >&2; exit 1 ;;
  later:*) case "\$*" in *"stretch-\${FAKE_FAIL#later:}-"*) ;; *stretch-*) echo "stand-in failure" >&2; exit 1 ;; esac ;;
esac
case "\${FAKE_HOLD:-}:\$*" in
  join:*concat*) echo \$\$ >"$E2E_DIR/join-held"; exec sleep 600 ;;
esac
for f in \${FAKE_HOLD:-}; do
  case "\$*" in *"stretch-\$f.mp4"*) until [ -e "$E2E_DIR/release" ]; do sleep 0.1; done ;; esac
done
exec "$real_ffmpeg" "\$@"
EOF
chmod +x fakebin/ffmpeg

echo "== --join refuses what is not a whole stretch, and outputs it reads"
render_stretch() {   # output frames
  "$V" --render "$1" --frames "$2" --size 160x90 --crf 0 2>"$1.txt" || { cat "$1.txt" >&2; e2e_fail "the stretch $1 failed"; }
}
render_stretch a.mp4 2500-2524
render_stretch b.mp4 2525-2549
cp a.mp4 cut.mp4
truncate -s $(($(stat -c %s a.mp4) / 2)) cut.mp4
ffmpeg -v error -y -i a.mp4 -c copy -metadata comment="velotrine stretch frames=200000-200024 fps=25 size=160x90 crf=0" \
  far.mp4
ffmpeg -v error -y -i a.mp4 -c copy -metadata comment="velotrine stretch frames=2500-2524 fps=25 size=320x180 crf=0" \
  size.mp4
ffmpeg -v error -y -i a.mp4 -c copy -metadata comment="velotrine stretch frames=0-2147483647 fps=25 size=160x90 crf=0" \
  huge.mp4
mkfifo fifo.mp4
cp b.mp4 b.keep
cp data/kelmo-trovaskv4.mp3 track.keep
while IFS='|' read -r output parts expected; do
  # shellcheck disable=SC2086
  timeout -k 10 60 "$V" --join $output $parts 2>bad.txt
  code=$?
  echo "--join $output $parts -> $code: $(cat bad.txt)"
  [ "$code" = 1 ] || e2e_fail "--join $output $parts: exit code $code, expected 1"
  grep -qF -- "$expected" bad.txt || e2e_fail "--join $output $parts: the message does not say '$expected'"
done <<'CASES'
j.mp4|cut.mp4 b.mp4|cut.mp4 is not whole
j.mp4|far.mp4|far.mp4 ends at frame 200024, after the show's last frame
j.mp4|size.mp4|size.mp4 holds pictures of 160x90, its tag says 320x180
j.mp4|huge.mp4|huge.mp4 is not a stretch
j.mp4|fifo.mp4 b.mp4|fifo.mp4 is not a file
b.mp4|a.mp4 b.mp4|b.mp4 is also read by this command (as b.mp4)
./b.mp4|a.mp4 b.mp4|./b.mp4 is also read by this command (as b.mp4)
data/../data/kelmo-trovaskv4.mp3|a.mp4 b.mp4|kelmo-trovaskv4.mp3
CASES
[ ! -e j.mp4 ] || e2e_fail "a refused join wrote a video"
cmp -s b.mp4 b.keep || e2e_fail "a refused join changed its stretch b.mp4"
cmp -s data/kelmo-trovaskv4.mp3 track.keep || e2e_fail "a refused join changed the soundtrack"
"$V" --join j.mp4 a.mp4 b.mp4 2>join.txt || { cat join.txt >&2; e2e_fail "the join of a.mp4 b.mp4 failed"; }
grep -q "Wrote j.mp4 (50 frames)" join.txt || e2e_fail "the join did not report 50 frames: $(cat join.txt)"
[ "$(frames_of j.mp4)" = 50 ] || e2e_fail "j.mp4 holds $(frames_of j.mp4) frames, expected 50"

echo "== a join stopped by a signal ends at once with 128 + the signal"
for signal in TERM INT; do
  rm -f join-held
  # A shell starts a background job with SIGINT ignored (and the program
  # keeps an ignored signal ignored): env gives it back, as at a terminal.
  env --default-signal=INT PATH="$E2E_DIR/fakebin:$PATH" FAKE_HOLD=join "$V" --join held.mp4 a.mp4 b.mp4 2>held.txt &
  pid=$!
  wait_for "[ -s join-held ]" 120 "join started"
  kill -"$signal" "$pid"
  start=$SECONDS
  while kill -0 "$pid" 2>/dev/null; do
    [ $((SECONDS - start)) -lt 30 ] || { kill -9 "$pid" "$(cat join-held)"; e2e_fail "a join ignored SIG$signal for 30 s"; }
    sleep 0.2
  done
  wait "$pid"
  code=$?
  expected=$([ "$signal" = TERM ] && echo 143 || echo 130)
  echo "SIG$signal -> $code: $(cat held.txt)"
  [ "$code" = "$expected" ] || e2e_fail "a join stopped by SIG$signal exited with $code, expected $expected"
done
nothing_left "a stopped join"

echo "== where the stretches go is checked before anything is drawn; no temporary folder is needed"
# A file where the stretches' folder would be: refused at once, before the
# run-up of any stretch is drawn, and nothing is left beside it.
echo keep >blocked.stretches
TMPDIR=/nonexistent "$V" --render "$E2E_DIR/blocked.mp4" --size 160x90 --from 100 --to 103 --jobs 2 2>blocked.txt
code=$?
cat blocked.txt
[ "$code" = 1 ] || e2e_fail "a render whose stretches' folder cannot be made exited with $code, expected 1"
grep -q "blocked.stretches is in the way of a folder of that name" blocked.txt ||
  e2e_fail "the render did not say why its stretches cannot be kept"
grep -q "Rendering" blocked.txt && e2e_fail "the render began drawing before it knew where its stretches go"
[ "$(cat blocked.stretches)" = keep ] && [ -z "$(ls -A | grep '^blocked\.mp4\|^\.blocked')" ] ||
  e2e_fail "the refused render touched the file in its way or left files: $(ls -A)"
# With the way clear the same render needs no TMPDIR: the join's list and
# the temporary video lie beside the output.
rm blocked.stretches
TMPDIR=/nonexistent "$V" --render "$E2E_DIR/blocked.mp4" --size 160x90 --from 100 --to 101 --jobs 2 2>blocked.txt ||
  { cat blocked.txt >&2; e2e_fail "a --jobs render failed with TMPDIR a folder that does not exist"; }
[ "$(frames_of blocked.mp4)" = 25 ] || e2e_fail "the render with no TMPDIR wrote $(frames_of blocked.mp4) frames, expected 25"

echo "== a stretch that fails: the others are kept, the same command draws only it"
# The three stretches --jobs 3 cuts 100 to 103 s into, balanced by cost:
# those --split prints for the same range (its frames are 2465-2539).
"$V" --split 3 --from 100 --to 103 >split3.txt || e2e_fail "--split 3 failed"
read -r s1 s2 s3 <<<"$(tr '\n' ' ' <split3.txt)"
length() { echo $(( ${1#*-} - ${1%-*} + 1 )); }
n1=$(length "$s1") n2=$(length "$s2") n3=$(length "$s3")
[ "${s1%-*}" = 2465 ] && [ "${s3#*-}" = 2539 ] && [ $((n1 + n2 + n3)) = 75 ] ||
  e2e_fail "--split 3 --from 100 --to 103 printed: $(cat split3.txt)"
render_jobs() {   # output, then options
  local output="$1"
  shift
  "$V" --render "$E2E_DIR/$output" --size 160x90 --crf 0 --from 100 --to 103 --jobs 3 "$@"
}
rm -f ffmpeg-fds.txt
PATH="$E2E_DIR/fakebin:$PATH" FAKE_FAIL=stretch:$s2 render_jobs failed.mp4 2>failed.txt
code=$?
grep -v '^\[' failed.txt
[ "$code" = 1 ] || e2e_fail "a render with a failed stretch exited with $code, expected 1"
grep -q "stretch 2 (frames $s2) failed" failed.txt || e2e_fail "the failed stretch was not named"
grep -q "finished stretches 1, 3 of 3 are kept in $E2E_DIR/failed.stretches/" failed.txt ||
  e2e_fail "the render did not say where the finished stretches are"
grep -q "no frame was rendered" failed.txt && e2e_fail "frames were rendered, the render said none were"
for frames in "$s1" "$s3"; do
  [ "$(frames_of "failed.stretches/stretch-$frames.mp4")" = "$(length "$frames")" ] ||
    e2e_fail "the finished stretch $frames was not kept"
done
[ ! -e failed.mp4 ] || e2e_fail "a failed render wrote failed.mp4"
grep -q "Kept the $n1 frames made as $E2E_DIR/failed.partial.mp4" failed.txt ||
  e2e_fail "the render did not say where the video of the frames from the start on is"
[ "$(frames_of failed.partial.mp4)" = "$n1" ] || e2e_fail "failed.partial.mp4 does not hold the first stretch's $n1 frames"
# Every ffmpeg the render started: its standard input, output and error
# only (besides what this test was itself started with, which the program
# inherits as well).
[ -s ffmpeg-fds.txt ] || e2e_fail "the stand-in ffmpeg did not run"
while read -r fds; do
  [ "$fds" = "0 1 2" ] || e2e_fail "an ffmpeg started by the render had the descriptors $fds, expected 0 1 2"
done < <(sort -u ffmpeg-fds.txt)
render_jobs failed.mp4 2>again.txt || { cat again.txt >&2; e2e_fail "the same command again failed"; }
grep -v '^\[' again.txt
grep -q "Reusing 2 finished stretches in $E2E_DIR/failed.stretches/: $s1 $s3" again.txt ||
  e2e_fail "the second run did not reuse the two finished stretches"
grep -q "/$n2 frames .*, 2 of 3 stretches reused ($((n1 + n3)) frames)" again.txt ||
  e2e_fail "the progress line does not show $n2 frames to draw and the 2 stretches reused"
[ "$(frames_of failed.mp4)" = 75 ] || e2e_fail "failed.mp4 holds $(frames_of failed.mp4) frames, expected 75"
[ ! -e failed.stretches ] || e2e_fail "the stretches were not removed after the whole video was joined"

echo "== run again with another --jobs: the stretches finished are kept, only the frames between them are cut anew"
PATH="$E2E_DIR/fakebin:$PATH" FAKE_FAIL=stretch:$s2 render_jobs recut.mp4 2>recut1.txt
[ $? = 1 ] || { cat recut1.txt >&2; e2e_fail "a render with a failed stretch did not exit with 1"; }
"$V" --render "$E2E_DIR/recut.mp4" --size 160x90 --crf 0 --from 100 --to 103 --jobs 2 2>recut.txt ||
  { cat recut.txt >&2; e2e_fail "the render again with --jobs 2 failed"; }
grep -v '^\[' recut.txt
grep -q "Reusing 2 finished stretches in $E2E_DIR/recut.stretches/: $s1 $s3" recut.txt ||
  e2e_fail "the render with --jobs 2 did not reuse the stretches --jobs 3 finished"
# The frames between them (stretch 2's) cut in two for the two processes.
grep -q "/$n2 frames .*, 2 of 4 stretches reused ($((n1 + n3)) frames)" recut.txt ||
  e2e_fail "the progress line does not show $n2 frames to draw in 2 stretches and the 2 reused"
[ "$(frames_of recut.mp4)" = 75 ] || e2e_fail "recut.mp4 holds $(frames_of recut.mp4) frames, expected 75"
[ ! -e recut.stretches ] || e2e_fail "the stretches were not all removed after the join: $(ls -A recut.stretches)"

echo "== the default job count: the same command again on the same machine resumes"
# The default comes from the cores the render may use and the range: on 15
# of them (the first 15 pinned), stretches side by side for the last 10 s of
# this soundtrack (2465-2716). Every stretch but the first fails; the same command again
# cuts the same stretches and draws only the failed ones.
if [ "$(nproc)" -ge 15 ]; then
  default_render() { taskset -c 0-14 "$@" "$V" --render "$E2E_DIR/default.mp4" --size 160x90 --crf 0 --from 100; }
  default_render env PATH="$E2E_DIR/fakebin:$PATH" FAKE_FAIL=later:2465 2>default1.txt
  [ $? = 1 ] || { cat default1.txt >&2; e2e_fail "a default render with failed stretches did not exit with 1"; }
  plan="$(grep -o 'in [0-9]* stretches side by side:.*' default1.txt)"
  echo "first run: $plan"
  [ -n "$plan" ] || e2e_fail "on 15 cores the default render of 252 frames did not draw stretches side by side"
  first="$(echo "$plan" | awk '{ print $7 }')"
  default_render env 2>default2.txt || { cat default2.txt >&2; e2e_fail "the default render again failed"; }
  grep -v '^\[' default2.txt
  grep -qF "$plan" default2.txt || e2e_fail "the same command again cut other stretches than '$plan'"
  grep -q "Reusing 1 finished stretch in $E2E_DIR/default.stretches/: $first\$" default2.txt ||
    e2e_fail "the same command again did not reuse the finished stretch $first"
  [ "$(frames_of default.mp4)" = 252 ] || e2e_fail "default.mp4 holds $(frames_of default.mp4) frames, expected 252"
  [ ! -e default.stretches ] || e2e_fail "the stretches were not removed after the join"
else
  echo "(left out: fewer than 15 cores here, where the default is one process)"
fi

echo "== a join that fails keeps every stretch; the same command only joins"
PATH="$E2E_DIR/fakebin:$PATH" FAKE_FAIL=join render_jobs nojoin.mp4 2>nojoin.txt
code=$?
grep -v '^\[' nojoin.txt
[ "$code" = 1 ] || e2e_fail "a render whose join failed exited with $code, expected 1"
grep -q "finished stretches 1, 2, 3 of 3 are kept in $E2E_DIR/nojoin.stretches/" nojoin.txt ||
  e2e_fail "the render did not say where the finished stretches are"
grep -q "no frame was rendered" nojoin.txt && e2e_fail "frames were rendered, the render said none were"
[ "$(ls nojoin.stretches | wc -l)" = 3 ] || e2e_fail "the stretches were not all kept: $(ls nojoin.stretches)"
render_jobs nojoin.mp4 2>nojoin2.txt || { cat nojoin2.txt >&2; e2e_fail "the same command again failed"; }
grep -v '^\[' nojoin2.txt
grep -q "Reusing 3 finished stretches" nojoin2.txt || e2e_fail "the second run did not reuse all three stretches"
grep -q '^\[' nojoin2.txt && e2e_fail "the second run drew frames although every stretch was finished"
[ "$(frames_of nojoin.mp4)" = 75 ] || e2e_fail "nojoin.mp4 holds $(frames_of nojoin.mp4) frames, expected 75"

echo "== killed outright after its first stretch: nothing left running, the same command draws only the rest"
# Stretches 2 and 3 are held (their encoders wait), so that stretch 1 is
# the one finished when the render is killed; released only afterwards, a
# stretch still drawing on would then finish its frames.
# (env, so that $! is the render itself.)
env PATH="$E2E_DIR/fakebin:$PATH" FAKE_HOLD="$s2 $s3" \
  "$V" --render "$E2E_DIR/resumed.mp4" --size 160x90 --crf 0 --from 100 --to 103 --jobs 3 2>killed.txt &
pid=$!
wait_for '[ "$(frames_of resumed.stretches/stretch-$s1.mp4 2>/dev/null)" = "$n1" ]' 600 "first stretch finished"
kill -KILL "$pid"
wait "$pid" 2>/dev/null
touch release
nothing_left "a render killed outright"
[ ! -e resumed.mp4 ] || e2e_fail "the killed render went on to write its video"
for frames in "$s2" "$s3"; do
  # A stopped stretch keeps the frames it made (in a partial video, or in its
  # own file), not all of them.
  part=resumed.stretches/stretch-$frames.partial.mp4
  [ -e "$part" ] || part=resumed.stretches/stretch-$frames.mp4
  [ -e "$part" ] || e2e_fail "the stopped stretch $frames left no video"
  [ "$(frames_of "$part" 2>/dev/null)" != "$(length "$frames")" ] || e2e_fail "the stretch $frames was drawn to its end after the render was killed"
done
finished=1
# What a stretch killed outright leaves: its temporary file, hidden beside it.
touch "resumed.stretches/.stretch-$s2.mp4.Ab12Cd.part"
render_jobs resumed.mp4 2>resumed.txt || { cat resumed.txt >&2; e2e_fail "the resumed render failed"; }
grep -v '^\[' resumed.txt
grep -q "Reusing $finished finished stretch" resumed.txt || e2e_fail "the resumed render did not reuse $finished stretches"
grep -q "/$((75 - n1)) frames .*, $finished of 3 stretches reused ($n1 frames)" resumed.txt ||
  e2e_fail "the progress line does not show the frames left to draw and the stretches reused"
[ ! -e resumed.stretches ] || e2e_fail "the stretches' folder was not removed after the join: $(ls -A resumed.stretches)"
# The same command from scratch, in a folder of its own.
render_jobs scratch.mp4 2>scratch.txt || { cat scratch.txt >&2; e2e_fail "the render from scratch failed"; }
grep -q "Reusing" scratch.txt && e2e_fail "the render from scratch reused a stretch"
decode resumed.mp4 resumed.yuv
decode scratch.mp4 scratch.yuv
$py - <<'PY' || e2e_fail "the resumed video is not the render from scratch frame for frame"
import numpy as np
size = 160 * 90 * 3 // 2
a = np.fromfile("resumed.yuv", np.uint8)
b = np.fromfile("scratch.yuv", np.uint8)
assert a.size == b.size == 75 * size, (a.size, b.size)
a, b = a.reshape(75, size), b.reshape(75, size)
differing = [n for n in range(75) if not np.array_equal(a[n], b[n])]
print("frames differing from the render from scratch:", differing)
assert b.std() > 5, "the frames show too little to compare"
assert not differing
PY
# The same range drawn whole in one process. Its first stretch starts where
# the whole render does, after the same run-up, so its frames are the same
# exactly; the later stretches start after run-ups of their own and show
# every frame as closely as a stretch's start does (the run-ups reach back
# to about 94 s here, far from frame 0, so a stretch drawn with no run-up or
# too short a one is tens of levels off at its start and fails this).
"$V" --render "$E2E_DIR/whole.mp4" --size 160x90 --crf 0 --from 100 --to 103 --jobs 1 2>whole.txt ||
  { cat whole.txt >&2; e2e_fail "the render in one process failed"; }
decode whole.mp4 whole.yuv
S1="$n1" $py - <<'PY' || e2e_fail "the --jobs 3 render is not the render in one process"
import os
import numpy as np
size = 160 * 90 * 3 // 2
n1 = int(os.environ["S1"])
a = np.fromfile("scratch.yuv", np.uint8).reshape(75, size).astype(int)
b = np.fromfile("whole.yuv", np.uint8).reshape(75, size).astype(int)
first_same = all(np.array_equal(a[n], b[n]) for n in range(n1))
close = [np.mean(np.abs(a[n] - b[n]) <= 3) for n in range(75)]
worst = int(np.argmin(close))
print(f"first stretch as in one process: {first_same}; worst frame {worst}: {close[worst]:.4f} of its values within 3 levels")
assert first_same
assert min(close) >= 0.98
PY
# The render resumed with --jobs 2 around the stretches --jobs 3 finished:
# those stretches' frames are the render from scratch's (the same frames
# with the same run-ups); the second half of stretch 2, drawn after a run-up
# of its own, shows the same picture as closely as any stretch's start does.
decode recut.mp4 recut.yuv
S1="$n1" S2="$n2" $py - <<'PY' || e2e_fail "the render resumed with another --jobs is not the render from scratch"
import os
import numpy as np
size = 160 * 90 * 3 // 2
n1, n2 = int(os.environ["S1"]), int(os.environ["S2"])
a = np.fromfile("recut.yuv", np.uint8).reshape(75, size).astype(int)
b = np.fromfile("scratch.yuv", np.uint8).reshape(75, size).astype(int)
same = [n for n in range(75) if np.array_equal(a[n], b[n])]
kept = list(range(n1)) + list(range(n1 + n2, 75))
print("frames as from scratch:", len(same), "of 75; of the kept stretches' frames:", len(set(kept) & set(same)))
assert set(kept) <= set(same)
close = np.mean(np.abs(a - b) <= 3)
print(f"values within 3 levels of the render from scratch: {close:.4f}")
assert close >= 0.99
PY
echo "PASS"
