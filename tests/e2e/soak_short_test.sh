#!/usr/bin/env bash
# scripts/soak.sh in its short form: three loops of a 4 s soundtrack with a
# developer key every second or so and a sound-server restart every 6 s. The
# show must take the keys, get its sound back after each restart (said once
# each way), end cleanly on Escape, and the figures must be given (too short
# a run to judge growth: the long soak does that, outside the suite).
#
# Skips (exit 77) only when no PulseAudio server can be run here.
source "$E2E_LIB"
e2e_workdir
command -v pulseaudio >/dev/null && command -v pactl >/dev/null ||
  { echo "SKIP: pulseaudio or pactl is not installed"; exit 77; }

status=0
BUILD_DIR="$TARN_BUILD_DIR" bash "$TARN_SOURCE_DIR/scripts/soak.sh" --loops 3 --soundtrack 4 --keys-every 1 \
  --restart-every 6 --sample-every 2 --seed 3 --out "$E2E_DIR/soak" >"$E2E_DIR/soak.txt" 2>&1 || status=$?
cat "$E2E_DIR/soak.txt"
if [ "$status" != 0 ] && grep -q "the sound server does not start:" "$E2E_DIR/soak.txt"; then
  echo "SKIP: no PulseAudio server runs here"
  exit 77
fi
[ "$status" = 0 ] || e2e_fail "the short soak failed (exit code $status)"
grep -q "^soak: PASS$" "$E2E_DIR/soak.txt" || e2e_fail "the soak did not say PASS"
restarts="$(grep -c "^soak: restart [0-9]* (server .*): sound back" "$E2E_DIR/soak.txt")"
[ "$restarts" -ge 1 ] || e2e_fail "no sound-server restart in the short soak"
[ "$(wc -l <"$E2E_DIR/soak/keys.txt")" -ge 5 ] || e2e_fail "fewer than 5 keys pressed"
for figure in rss_kib threads fds maps xvfb_rss_kib; do
  grep -q "^$figure: start [0-9]*, end [0-9]*;.*too short a run to tell" "$E2E_DIR/soak.txt" ||
    e2e_fail "no figures for $figure"
done
echo "PASS"
