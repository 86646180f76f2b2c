#!/usr/bin/env bash
# A long run of the looping show, as a kiosk runs it, on a virtual X server
# and a PulseAudio server of its own (a null sink): a short generated
# soundtrack, a random developer key every few seconds (the same keys for the
# same seed), the sound server restarted every few minutes (killed as a crash
# does, or stopped, in turn). Samples the program's resident memory, threads,
# open files and memory mappings (Mesa's software rasteriser keeps GL objects
# in the program's own memory and tells no counts of them), and the X
# server's resident memory, and fails when any of them grows (see
# scripts/soak_figures.py), when the sound does not come back after a
# restart, or when the show does not end cleanly on Escape.
#
#   bash scripts/soak.sh [--loops N] [--soundtrack SECONDS] [--seed N]
#                        [--keys-every SECONDS] [--restart-every SECONDS]
#                        [--sample-every SECONDS] [--out FOLDER]
#
# A loop is one soundtrack's length of show time with the clock running (the
# keys move the clock about, and a frozen clock counts for nothing). Defaults:
# 200 loops of a 6 s soundtrack (about 25 minutes), a key every 3 s on
# average, a restart every 180 s, a sample every 10 s. The figures and the
# samples (samples.csv) stay in the output folder (default: a new one under
# /tmp). Needs a build (scripts/build.sh) and the packages of
# scripts/install.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
loops=200 soundtrack=6 seed=1 keys_every=3 restart_every=180 sample_every=10 out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --loops) loops="$2"; shift 2 ;;
    --soundtrack) soundtrack="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --keys-every) keys_every="$2"; shift 2 ;;
    --restart-every) restart_every="$2"; shift 2 ;;
    --sample-every) sample_every="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "soak.sh: unknown option '$1' (try --help)" >&2; exit 2 ;;
  esac
done
for value in "$loops" "$soundtrack" "$seed" "$keys_every" "$restart_every" "$sample_every"; do
  [[ "$value" =~ ^[0-9]+$ ]] && [ "$value" -gt 0 ] || { echo "soak.sh: '$value' is not a whole number above 0" >&2; exit 2; }
done
[ -x "$build/velotrine" ] && [ -d "$build/data" ] || { echo "soak.sh: no build in $build (run scripts/build.sh)" >&2; exit 2; }
for tool in Xvfb xdotool pulseaudio pactl sox lame; do
  command -v "$tool" >/dev/null || { echo "soak.sh: $tool is missing (run scripts/install.sh)" >&2; exit 2; }
done
[ -n "$out" ] || out="$(mktemp -d /tmp/velotrine-soak.XXXXXX)"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
source "$root/tests/e2e/pulse_server.sh"

SHOW_PID="" XVFB_PID=""
cleanup() {
  set +e
  [ -n "$SHOW_PID" ] && kill -9 "$SHOW_PID" 2>/dev/null
  pulse_stop KILL
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  return 0
}
trap cleanup EXIT
fail() {
  echo "soak: FAIL: $*" | tee -a "$out/figures.txt" >&2
  exit 1
}
say() { echo "soak: $*" | tee -a "$out/figures.txt"; }
: >"$out/figures.txt"

# The show's folder: the build's pictures, a soundtrack of its own.
mkdir -p "$out/show"
cd "$out/show"
rm -rf data && cp -r "$build/data" data
sox -R -q -n -r 44100 -c 2 -b 16 track.wav synth "$soundtrack" sine 220-880 pinknoise vol 0.4 ||
  fail "sox could not make the soundtrack"
lame --quiet -b 128 track.wav data/kelmo-trovaskv4.mp3 || fail "lame failed"
rm -f track.wav
export XDG_CONFIG_HOME="$out/show/config"

fifo="$out/displayfd"
rm -f "$fifo" && mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$fifo" >"$out/xvfb.txt" 2>&1 &
XVFB_PID=$!
read -r -t 30 number <"$fifo" || fail "Xvfb did not start"
rm -f "$fifo"
export DISPLAY=":$number"
pulse_setup "$out/pulse"
pulse_start || fail "the sound server does not start: $(tail -n 3 "$PULSE_DIR/server.log")"

LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe SDL_AUDIODRIVER=pulseaudio \
  "$build/velotrine" --window --mode 640x480 --loop 2>"$out/stderr.txt" >"$out/stdout.txt" &
SHOW_PID=$!

# Waits up to $2 seconds until the command $1 succeeds; false at the limit
# or when the show has ended.
await() {
  local start=$SECONDS
  until eval "$1"; do
    kill -0 "$SHOW_PID" 2>/dev/null || return 1
    [ $((SECONDS - start)) -lt "$2" ] || return 1
    sleep 0.2
  done
}
await '[ "$(pulse_sink_inputs)" -ge 1 ]' 180 || fail "the show's sound never reached the server"
window=""
await 'window="$(xdotool search --onlyvisible --name "^TARN$" 2>/dev/null | tail -n 1)"; [ -n "$window" ]' 120 ||
  fail "the show's window did not show"

now_ms() { local up; read -r up _ </proc/uptime; echo $(( ${up%.*} * 1000 + 10#${up#*.} * 10 )); }
status_field() { awk -v key="$1:" '$1 == key {print $2}' "/proc/$2/status"; }
sample() {
  local at=$(( ($(now_ms) - started) / 1000 ))
  echo "$at,$(status_field VmRSS "$SHOW_PID"),$(status_field Threads "$SHOW_PID"),$(ls "/proc/$SHOW_PID/fd" | wc -l),$(wc -l <"/proc/$SHOW_PID/maps"),$(status_field VmRSS "$XVFB_PID")" >>"$out/samples.csv"
}

# The developer keys: freeze and thaw, a unit (or a step while frozen) back
# and forward, back to the start, a sync tick, the two panels.
keys=(Pause Prior Next Home Insert F1 F2)
RANDOM="$seed"
frozen=0 restarts=0 kill_next=1
echo "seconds,rss_kib,threads,fds,maps,xvfb_rss_kib" >"$out/samples.csv"
started="$(now_ms)"
last="$started" next_key="$started" next_restart=$(( started + restart_every * 1000 )) next_sample="$started"
show_ms=0 need_ms=$(( loops * soundtrack * 1000 ))
say "the show runs (pid $SHOW_PID): $loops loops of a ${soundtrack} s soundtrack, seed $seed, in $out"
while [ "$show_ms" -lt "$need_ms" ]; do
  kill -0 "$SHOW_PID" 2>/dev/null || fail "the show ended by itself (see $out/stderr.txt)"
  now="$(now_ms)"
  [ "$frozen" = 1 ] || show_ms=$(( show_ms + now - last ))
  last="$now"
  if [ "$now" -ge "$next_sample" ]; then
    sample
    next_sample=$(( now + sample_every * 1000 ))
  fi
  if [ "$now" -ge "$next_key" ]; then
    key="${keys[RANDOM % ${#keys[@]}]}"
    # A frozen clock is thawed soon: half the keys then are Pause.
    [ "$frozen" = 1 ] && [ $((RANDOM % 2)) = 0 ] && key=Pause
    [ "$key" = Pause ] && frozen=$(( 1 - frozen ))
    xdotool key --window "$window" "$key" 2>/dev/null || fail "xdotool could not press $key"
    echo "$(( (now - started) / 1000 )) $key" >>"$out/keys.txt"
    next_key=$(( now + (keys_every * 1000 / 2) + RANDOM % (keys_every * 1000) ))
  fi
  if [ "$now" -ge "$next_restart" ]; then
    restarts=$((restarts + 1))
    if [ "$kill_next" = 1 ]; then pulse_stop KILL; how=killed; else pulse_stop TERM; how=stopped; fi
    kill_next=$(( 1 - kill_next ))
    await "[ \"\$(grep -c 'sound output was lost' '$out/stderr.txt')\" -ge $restarts ]" 30 ||
      fail "restart $restarts: the lost output was not said"
    # Down for a few seconds: the show tries again meanwhile, and fails.
    down_until=$(( $(now_ms) + 3000 ))
    await '[ "$(now_ms)" -ge "$down_until" ]' 10 || true
    pulse_start || fail "restart $restarts: the sound server does not start again"
    back_from="$(now_ms)"
    await '[ "$(pulse_sink_inputs)" -ge 1 ]' 20 || fail "restart $restarts: the sound did not come back within 20 s"
    say "restart $restarts (server $how): sound back $(( ($(now_ms) - back_from) / 100 ))00 ms after the server"
    next_restart=$(( $(now_ms) + restart_every * 1000 ))
  fi
  sleep 0.5
done
sample

# Escape ends the show: exit code 0 within 30 s.
xdotool key --window "$window" Escape
quit_at=$SECONDS
while kill -0 "$SHOW_PID" 2>/dev/null && [ "$(awk '{print $3}' "/proc/$SHOW_PID/stat" 2>/dev/null)" != Z ]; do
  [ $((SECONDS - quit_at)) -lt 30 ] || fail "the show did not end within 30 s of Escape"
  sleep 0.2
done
status=0
wait "$SHOW_PID" || status=$?
SHOW_PID=""
[ "$status" = 0 ] || fail "the show ended with exit code $status"
lost="$(grep -c 'sound output was lost' "$out/stderr.txt" || true)"
back="$(grep -c 'sound output is back' "$out/stderr.txt" || true)"
say "$(( show_ms / 1000 )) s of show time ($loops loops) in $(( ($(now_ms) - started) / 1000 )) s; $(wc -l <"$out/keys.txt") keys; $restarts restarts, the output said lost $lost times and back $back times"
[ "$lost" = "$restarts" ] && [ "$back" = "$restarts" ] || fail "expected $restarts losses and returns said"
verdict=0
/usr/bin/python3 "$root/scripts/soak_figures.py" "$out/samples.csv" >"$out/growth.txt" || verdict=$?
cat "$out/growth.txt" | tee -a "$out/figures.txt"
# Too few samples to tell (a short run) is no failure; growth is.
[ "$verdict" = 1 ] && fail "something grows (see above)"
say "PASS"
