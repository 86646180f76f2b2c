# A PulseAudio server of a test's own, with a null sink as its only sink:
# socket, state and log in one folder, anonymous access, and nothing of the
# machine's own (no autospawned server, no D-Bus, no X11 properties).
# Sourced by the tests and the soak; the programs they start find the server
# through PULSE_SERVER.
#
#   pulse_setup FOLDER      exports what clients need, makes the folder
#   pulse_start [SOCKET]    starts the server, waits until it answers (on
#                           SOCKET instead of the clients' one: a test then
#                           moves it into place when clients may come)
#   pulse_stop [SIGNAL]     stops it (TERM by default; KILL as a crash does)

PULSE_PID=""

pulse_setup() {
  PULSE_DIR="$1"
  mkdir -p "$PULSE_DIR/home" "$PULSE_DIR/run"
  printf 'autospawn = no\n' >"$PULSE_DIR/client.conf"
  export PULSE_SERVER="unix:$PULSE_DIR/native"
  export PULSE_CLIENTCONFIG="$PULSE_DIR/client.conf"
}

# True when the server answers on socket $1 (default: the clients' one).
pulse_answers() {
  PULSE_SERVER="unix:${1:-$PULSE_DIR/native}" pactl info >/dev/null 2>&1
}

# Starts the server in the background (PULSE_PID) on socket $1 (default: the
# clients' one) and waits up to 30 s until it answers; false when it ends or
# does not answer.
pulse_start() {
  local socket="${1:-$PULSE_DIR/native}" limit=30 start=$SECONDS
  env -u DISPLAY HOME="$PULSE_DIR/home" XDG_RUNTIME_DIR="$PULSE_DIR/run" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$PULSE_DIR/no-bus" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=stderr \
    -L "module-native-protocol-unix socket=$socket auth-anonymous=1" \
    -L module-null-sink >>"$PULSE_DIR/server.log" 2>&1 &
  PULSE_PID=$!
  until pulse_answers "$socket"; do
    kill -0 "$PULSE_PID" 2>/dev/null || { PULSE_PID=""; return 1; }
    [ $((SECONDS - start)) -lt "$limit" ] || return 1
    sleep 0.1
  done
}

pulse_stop() {
  [ -n "$PULSE_PID" ] || return 0
  kill "-${1:-TERM}" "$PULSE_PID" 2>/dev/null || true
  wait "$PULSE_PID" 2>/dev/null || true
  PULSE_PID=""
}

# How many streams play on the server.
pulse_sink_inputs() {
  pactl list short sink-inputs 2>/dev/null | wc -l
}
