#!/usr/bin/env bash
# Stretches rendered on another machine through GNU parallel over ssh, as
# the README shows it: an ssh server of the test's own on 127.0.0.1 (its own
# host key, client key and configuration in a temporary folder, on a high
# port; the machine's ssh set-up is not read or touched) stands in for the
# other machine, with the program and data/ in a folder of its own there.
# `--split 2` gives the stretches, parallel renders each "there" and brings
# it back, `--join` makes the video here. It equals a whole render made
# here frame for frame (lossless) and its sound is the soundtrack at its
# frames' positions.
source "$E2E_LIB"
e2e_workdir
py=/usr/bin/python3
for tool in sshd ssh ssh-keygen parallel rsync; do
  command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] || e2e_fail "$tool is missing (bash scripts/install.sh installs it)"
done
sshd_program="$(command -v sshd || echo /usr/sbin/sshd)"
unset DISPLAY WAYLAND_DISPLAY

# The "other machine": a folder with the program and data/.
mkdir -p remote here
(cd remote && e2e_make_data 3)
e2e_noise_soundtrack 3 remote/data/kelmo-trovaskv4.mp3
cp "$VELOTRINE" remote/velotrine
cp -r remote/data here/data

# The test's own ssh server.
ssh_dir="$E2E_DIR/ssh"
mkdir -m 700 "$ssh_dir"
ssh-keygen -q -t ed25519 -N '' -f "$ssh_dir/host_key" || e2e_fail "no host key"
ssh-keygen -q -t ed25519 -N '' -f "$ssh_dir/client_key" || e2e_fail "no client key"
cp "$ssh_dir/client_key.pub" "$ssh_dir/authorized_keys"
port=""
for candidate in $(shuf -i 20000-60000 -n 20); do
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then port=$candidate; break; fi
done
[ -n "$port" ] || e2e_fail "no free port found"
cat >"$ssh_dir/sshd_config" <<CONFIG
ListenAddress 127.0.0.1
Port $port
HostKey $ssh_dir/host_key
AuthorizedKeysFile $ssh_dir/authorized_keys
PidFile $ssh_dir/sshd.pid
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
StrictModes no
UsePAM no
CONFIG
# sshd run as root wants its standard empty privilege-separation folder.
[ "$(id -u)" = 0 ] && mkdir -p /run/sshd
"$sshd_program" -D -e -f "$ssh_dir/sshd_config" 2>"$ssh_dir/sshd.log" &
sshd_pid=$!
stop_sshd() { kill "$sshd_pid" 2>/dev/null; wait "$sshd_pid" 2>/dev/null; e2e_cleanup; }
trap stop_sshd EXIT
echo "[127.0.0.1]:$port $(cat "$ssh_dir/host_key.pub")" >"$ssh_dir/known_hosts"
cat >"$ssh_dir/ssh_config" <<CONFIG
Host farm1
  HostName 127.0.0.1
  Port $port
  User $(id -un)
  IdentityFile $ssh_dir/client_key
  IdentitiesOnly yes
  UserKnownHostsFile $ssh_dir/known_hosts
  StrictHostKeyChecking yes
  BatchMode yes
CONFIG
start=$SECONDS
until ssh -F "$ssh_dir/ssh_config" farm1 true 2>/dev/null; do
  kill -0 "$sshd_pid" 2>/dev/null || e2e_fail "sshd did not start: $(cat "$ssh_dir/sshd.log")"
  [ $((SECONDS - start)) -lt 60 ] || e2e_fail "no ssh login within 60 s: $(cat "$ssh_dir/sshd.log")"
  sleep 0.3
done
echo "ssh server on 127.0.0.1:$port"

echo "== stretches rendered over ssh with GNU parallel, joined here"
cd here
"$VELOTRINE" --split 2 >stretches.txt || e2e_fail "--split failed"
cat stretches.txt
# As the README shows it; --ssh only points ssh at the test's configuration.
parallel --ssh "ssh -F $ssh_dir/ssh_config" --sshlogin farm1 --workdir "$E2E_DIR/remote" \
  --return 'stretch{#}.mp4' --cleanup \
  ./velotrine --render 'stretch{#}.mp4' --frames '{}' --size 160x90 --crf 0 <stretches.txt ||
  e2e_fail "parallel over ssh failed"
ls stretch*.mp4
[ -z "$(ls "$E2E_DIR/remote" | grep stretch)" ] || e2e_fail "the stretches were left on the other machine"
"$VELOTRINE" --join farm.mp4 stretch1.mp4 stretch2.mp4 || e2e_fail "the join failed"

echo "== the same video made here in one process"
"$VELOTRINE" --render whole.mp4 --size 160x90 --crf 0 2>whole.txt || { cat whole.txt >&2; e2e_fail "the whole render failed"; }
for name in farm whole; do ffmpeg -v error -y -i "$name.mp4" -map 0:v -f rawvideo -pix_fmt yuv420p "$name.yuv"; done
$py - <<'PY' || e2e_fail "the video made over ssh differs from the one made here"
import numpy as np
size = 160 * 90 * 3 // 2
a = np.fromfile("farm.yuv", np.uint8).reshape(-1, size)
b = np.fromfile("whole.yuv", np.uint8).reshape(-1, size)
print(f"over ssh: {a.shape[0]} frames, here: {b.shape[0]}")
assert a.shape == b.shape and a.shape[0] == 40, (a.shape, b.shape)   # (3000 - 1400) / 40
assert np.array_equal(a, b), f"frames {[n for n in range(40) if not np.array_equal(a[n], b[n])]} differ"
PY
ffmpeg -v error -y -i farm.mp4 -map 0:a -ac 1 -ar 44100 -f s16le farm.raw
ffmpeg -v error -y -i data/kelmo-trovaskv4.mp3 -ac 1 -ar 44100 -f s16le track.raw
$py "$TARN_SOURCE_DIR/tests/e2e/sound_position_check.py" farm.raw track.raw 1.4 25 0 0.6 1.05 ||
  e2e_fail "the sound of the video made over ssh is not the soundtrack at its frames"
echo "PASS"
