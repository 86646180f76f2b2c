#!/usr/bin/env bash
# Renders the show to an H.264/AAC MP4 on a virtual X server of its own, so it
# works without a display and never takes over the screen of a desktop.
#
#   scripts/render-video.sh [-o FILE] [--screen WxH] [--from T] [--to T] [--fps N]
#                           [--data DIR] [--program PATH] [--crf N]
#
#   -o, --output FILE  the video to write (default: velotrine.mp4)
#   --screen WxH       size of the virtual screen (default 1280x960); the show
#                      draws its 16:9 picture in a band of the 4:3 choice, which
#                      becomes the video (1280x960 gives 1280x720)
#   --data DIR         folder holding data/ (default: the build folder)
#   --program PATH     the show's program (default: velotrine in the build folder)
#   --crf N            x264 quality (default 18; lower is better and larger)
#   --from T, --to T   only the stretch of the show from T to T, with its sound;
#                      T in seconds of the soundtrack (e.g. 95.5) or in demo
#                      units with a u (e.g. 8u; a unit is 16 s, unit 0 is at
#                      1.4 s); without them the whole show
#   --fps N            frames per second: 25 (default), 30, 50 or 60
#
# The program runs in capture mode: frame N is the picture at soundtrack
# position 1400 + N x 1000/fps ms. Each frame goes to ffmpeg as soon as it is
# complete and is deleted, so disk use stays at four frames. Ctrl-C stops
# everything and leaves the video made so far.
set -uo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
output="velotrine.mp4"
screen="1280x960"
data_dir="$build"
program="$build/velotrine"
crf=18
fps=25
from_text=""
to_text=""

die() { echo "render-video: $*" >&2; exit 1; }

while [ $# -gt 0 ]; do
  case "$1" in
    -o|--output) output="${2:?}"; shift 2 ;;
    --screen) screen="${2:?}"; shift 2 ;;
    --data) data_dir="${2:?}"; shift 2 ;;
    --program) program="${2:?}"; shift 2 ;;
    --crf) crf="${2:?}"; shift 2 ;;
    --from) from_text="${2:?}"; shift 2 ;;
    --to) to_text="${2:?}"; shift 2 ;;
    --fps) fps="${2:?}"; shift 2 ;;
    -h|--help) sed -n '2,27p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) die "unknown option: $1 (see --help)" ;;
  esac
done

case "$fps" in 25|30|50|60) ;; *) die "--fps wants 25, 30, 50 or 60, got '$fps'" ;; esac
[[ "$crf" =~ ^[0-9]+$ ]] || die "--crf wants a whole number, got '$crf'"

# A time of the show as a soundtrack position in ms: seconds, or demo units
# with a "u" (16 s each at the show's 60 beats per minute, from 1400 ms).
soundtrack_ms() {
  local text="$1" option="$2"
  if [[ "$text" =~ ^([0-9]+(\.[0-9]+)?)u$ ]]; then
    awk -v u="${BASH_REMATCH[1]}" 'BEGIN { printf "%.3f", 1400 + u * 16000 }'
  elif [[ "$text" =~ ^[0-9]+(\.[0-9]+)?$ ]]; then
    awk -v s="$text" 'BEGIN { printf "%.3f", s * 1000 }'
  else
    die "$option wants seconds of the soundtrack (95.5) or demo units (8u), got '$text'"
  fi
}

[[ "$screen" =~ ^([0-9]+)x([0-9]+)$ ]] || die "--screen wants WIDTHxHEIGHT, got '$screen'"
width="${BASH_REMATCH[1]}"
height="${BASH_REMATCH[2]}"
# The set-up dialog offers only modes of 640..1920 x 360..1200.
[ "$width" -ge 640 ] && [ "$width" -le 1920 ] && [ "$height" -ge 360 ] && [ "$height" -le 1200 ] ||
  die "screen $screen is outside the sizes the show offers (640..1920 x 360..1200)"
[ -x "$program" ] || die "no program at $program (build first: bash scripts/build.sh)"
soundtrack="$data_dir/data/kelmo-trovaskv4.mp3"
[ -f "$soundtrack" ] || die "no soundtrack at $soundtrack"
for tool in Xvfb xdotool xwininfo ffmpeg ffprobe; do
  command -v "$tool" >/dev/null || die "$tool is missing (bash scripts/install.sh installs it)"
done
case "$output" in /*) ;; *) output="$PWD/$output" ;; esac

# The band the show draws into with the dialog's default 4:3 aspect: the
# viewport's own arithmetic (height x 0.75, centred), in picture rows from
# the top, made even for yuv420p.
band_height=$(( height * 3 / 4 ))
band_bottom=$(( height * 1 / 8 ))
band_top=$(( height - band_bottom - band_height ))
crop_width=$(( width / 2 * 2 ))
crop_height=$(( band_height / 2 * 2 ))

duration_ms="$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$soundtrack" | awk '{printf "%d", $1 * 1000}')"
[ -n "$duration_ms" ] && [ "$duration_ms" -gt 1400 ] || die "cannot read the soundtrack's length"
# Frames drawn, not written, before the first frame of a stretch (frames
# before those the program passes over without drawing). Each frame fades
# the new picture over the trail with a weight of t/17 (demo time t), so
# what a frame carries from earlier ones fades fast late in the show and
# slowly early on. Measured at 640x360: a first frame matches a whole run's
# (99.9% of values within 3 levels) after 24 run-up frames at t = 6, 30 at
# t = 10 and 360 from t = 0.5, that is once the demo times of its run-up
# frames add up to 150-345. Asking for 400 gives 67 frames at t = 6, 41 at
# t = 10, 142 at t = 3, and a run-up from frame 0 before t = 1.5 or so.
run_up_frames() {
  awk -v first="$1" -v fps="$fps" 'BEGIN {
    n = 0; sum = 0
    while (n < first && sum < 400) { n++; sum += (first - n) / (16 * fps) }
    print n }'
}

# Frame N shows soundtrack position 1400 + N x 1000/fps ms, so the show's
# frames are those before its end, and a stretch is the frames whose
# position lies from --from up to (not including) --to.
show_frames=$(( ((duration_ms - 1400) * fps + 999) / 1000 ))
frame_at() { awk -v ms="$1" -v fps="$fps" 'BEGIN { f = (ms - 1400) * fps / 1000; n = int(f); if (n < f - 1e-6) n++; if (n < 0) n = 0; print n }'; }
first_frame=0
last_frame=$(( show_frames - 1 ))
if [ -n "$from_text" ]; then
  from_ms="$(soundtrack_ms "$from_text" --from)" || exit 1
  first_frame="$(frame_at "$from_ms")"
fi
if [ -n "$to_text" ]; then
  to_ms="$(soundtrack_ms "$to_text" --to)" || exit 1
  to_frame="$(frame_at "$to_ms")"
  [ "$to_frame" -le "$first_frame" ] && die "--to $to_text leaves no frame after --from ${from_text:-0}"
  [ $(( to_frame - 1 )) -lt "$last_frame" ] && last_frame=$(( to_frame - 1 ))
fi
[ "$first_frame" -le "$last_frame" ] || die "--from $from_text is after the soundtrack's end ($(( duration_ms / 1000 )) s)"
total_frames=$(( last_frame - first_frame + 1 ))
run_up="$(run_up_frames "$first_frame")"
frame_bytes=$(( 54 + (width * 3 + 3) / 4 * 4 * height ))

work="$(mktemp -d "${TMPDIR:-/tmp}/velotrine-render.XXXXXX")"
ln -s "$(cd "$data_dir" && pwd)/data" "$work/data"

# The two polling loops below wait 50 ms at a time for the whole render. An
# external sleep each time would be 40 processes a second, about a tenth of
# a core on their own: wait instead on a pipe nobody writes to.
mkfifo "$work/nap"
exec 5<>"$work/nap"
nap() { read -r -t "$1" -u 5 _ || true; }
xvfb_pid="" program_pid="" ffmpeg_pid="" pacer_pid="" feeding=0 frames=0 interrupted=0

stop_pacing() {
  [ -n "$pacer_pid" ] || return
  kill "$pacer_pid" 2>/dev/null
  wait "$pacer_pid" 2>/dev/null
  pacer_pid=""
}

stop_program() {
  stop_pacing
  [ -n "$program_pid" ] || return
  # The program leads a session of its own; the whole group goes, since a
  # message box is shown by a child process of the program.
  if kill -0 "$program_pid" 2>/dev/null; then
    kill -CONT -- "-$program_pid" 2>/dev/null   # it may be held for the encoder
    kill -TERM -- "-$program_pid" 2>/dev/null
    for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.3; done
  fi
  kill -KILL -- "-$program_pid" 2>/dev/null
  wait "$program_pid" 2>/dev/null
  program_pid=""
}

finish() {
  stop_program
  if [ "$feeding" = 1 ]; then exec 3>&-; feeding=0; fi
  [ -n "$ffmpeg_pid" ] && wait "$ffmpeg_pid" 2>/dev/null
  ffmpeg_pid=""
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=""; fi
  rm -rf "$work"
}
on_interrupt() { interrupted=1; }
trap finish EXIT
trap on_interrupt INT TERM HUP

# Our own X server; -displayfd lets it pick a free display number. -noreset:
# the dialog leaves before the show's window comes, and a server resetting
# in between could drop the program's new connection.
exec 4>"$work/display"
setsid Xvfb -displayfd 4 -screen 0 "${width}x${height}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 5>&- &
xvfb_pid=$!
exec 4>&-
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || die "the virtual X server did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"
export SDL_AUDIODRIVER=dummy   # the video takes its sound from the file, not the device
unset FUCK_TARN                # a fatal error must end the render, not hang it

# x264: "fast" makes the same file as "medium" for this show (within 1% in
# size and 0.01 dB) with 18% less work, and one thread another 12% less; the
# encoder still needs only a tenth of the time the program takes to draw a
# frame, so it keeps up.
# ffmpeg reads complete BMP frames from a pipe; the soundtrack joins at the
# first frame's position, 1400 ms + first x 1000/fps, to the nearest
# microsecond, and lasts as long as the frames do.
sound_start="$(awk -v n="$first_frame" -v fps="$fps" 'BEGIN { printf "%.6f", 1.4 + n / fps }')"
sound_length="$(awk -v n="$total_frames" -v fps="$fps" 'BEGIN { printf "%.6f", n / fps }')"
mkfifo "$work/frames"
setsid ffmpeg -nostdin -loglevel error -y \
  -f image2pipe -c:v bmp -framerate "$fps" -i "$work/frames" \
  -ss "$sound_start" -t "$sound_length" -i "$soundtrack" \
  -map 0:v -map 1:a -shortest \
  -vf "crop=${crop_width}:${crop_height}:0:${band_top}" \
  -c:v libx264 -preset fast -threads 1 -crf "$crf" -pix_fmt yuv420p -r "$fps" \
  -c:a aac -b:a 192k -movflags +faststart \
  "$output" 2>"$work/ffmpeg.log" 5>&- &
ffmpeg_pid=$!
exec 3>"$work/frames"
feeding=1

# The program must not hold the frames pipe: ffmpeg ends when this script
# closes it, whatever the program is doing.
# The environment tells capture mode where to start and stop; a whole show
# at 25 frames per second gives it nothing, as a plain "dw" run.
capture_env=(VELOTRINE_CAPTURE_FPS="$fps" VELOTRINE_CAPTURE_FIRST="$first_frame" VELOTRINE_CAPTURE_RUNUP="$run_up")
[ -n "$to_text" ] && capture_env+=(VELOTRINE_CAPTURE_LAST="$last_frame")
(cd "$work" && exec env "${capture_env[@]}" setsid "$program" dw) >"$work/stdout.txt" 2>"$work/stderr.txt" 3>&- 5>&- &
program_pid=$!

# The program never waits for the encoder, and light scenes (the credits)
# draw faster than x264 encodes; a stalled encoder would let frames pile up
# too. So the program is held (SIGSTOP) while four frames wait on disk and
# let go at two: disk use stays at four frames. Capture mode draws by frame
# number, so holding it changes no picture. This runs beside the loop below,
# which may be blocked handing a frame to ffmpeg.
pace_program() {
  local held=0 queued
  shopt -s nullglob
  while kill -0 "$program_pid" 2>/dev/null; do
    queued=("$work"/pim*.bmp)
    if [ "$held" = 0 ] && [ "${#queued[@]}" -ge 4 ]; then
      kill -STOP -- "-$program_pid" 2>/dev/null && held=1
    elif [ "$held" = 1 ] && [ "${#queued[@]}" -le 2 ]; then
      kill -CONT -- "-$program_pid" 2>/dev/null
      held=0
    fi
    nap 0.05
  done
}
pace_program 3>&- &
pacer_pid=$!

# Message boxes would wait for someone to press OK: answer them, their text is
# on the program's standard error. GTK's box is a dialog captioned "TARN"
# (the show's own window of that caption is a normal one) and takes keys once
# focused; SDL's own box, where GTK cannot start, is a "TARN" window without
# the program's window class.
dismiss_boxes() {
  local id
  for id in $(xdotool search --onlyvisible --name '^TARN$' 2>/dev/null); do
    xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG || continue
    xdotool windowfocus --sync "$id" 2>/dev/null && xdotool key Return 2>/dev/null
  done
  for id in $(xwininfo -root -tree 2>/dev/null | awk '/"TARN": \(\)/ {print $1}'); do
    xdotool key --window "$id" Return 2>/dev/null
  done
}

# Answer the set-up dialog with Enter (Run is its default button).
dialog_done=0
answer_dialog() {
  local id
  id="$(xdotool search --onlyvisible --name '^Velotrine$' 2>/dev/null | head -n 1)"
  [ -n "$id" ] || return
  xdotool windowfocus --sync "$id" 2>/dev/null && xdotool key Return 2>/dev/null && dialog_done=1
}

now_ms() { local t=${EPOCHREALTIME/./}; echo $(( t / 1000 )); }

# Bar, frames of the expected total, speed, time left: on a terminal one
# line, redrawn; into a log (standard error not a terminal) a line of its own
# at the first frame, every 5 percent and the last frame, so a log stays short.
progress_to_terminal=0
[ -t 2 ] && progress_to_terminal=1
progress_step=-1
progress() {
  if [ "$progress_to_terminal" = 0 ]; then
    local step=$(( frames * 20 / (total_frames > 0 ? total_frames : 1) ))
    [ "$frames" -eq 1 ] || [ "$frames" -ge "$total_frames" ] || [ "$step" != "$progress_step" ] || return 0
    progress_step=$step
  fi
  local elapsed=$(( $(now_ms) - start_ms )) fps10=0 left="--:--" filled bar
  [ "$elapsed" -gt 0 ] && fps10=$(( frames * 10000 / elapsed ))
  if [ "$frames" -gt 0 ]; then
    local s=$(( (total_frames - frames) * elapsed / frames / 1000 ))
    [ "$s" -lt 0 ] && s=0
    printf -v left '%d:%02d' $((s / 60)) $((s % 60))
  fi
  filled=$(( frames * 30 / (total_frames > 0 ? total_frames : 1) ))
  [ "$filled" -gt 30 ] && filled=30
  printf -v bar '%*s' "$filled" ''
  bar="${bar// /#}"
  printf -v pad '%*s' $((30 - filled)) ''
  local line
  printf -v line '[%s%s] %d/%d frames  %d.%d fps  %s left' "$bar" "${pad// /.}" "$frames" "$total_frames" \
    $((fps10 / 10)) $((fps10 % 10)) "$left"
  if [ "$progress_to_terminal" = 1 ]; then printf '\r%s ' "$line" >&2; else echo "$line" >&2; fi
}

# Ends the redrawn line on a terminal, so what follows starts on its own.
end_progress() { if [ "$progress_to_terminal" = 1 ]; then echo >&2; fi; }

stretch=""
if [ -n "$from_text$to_text" ]; then
  stretch=" (frames $first_frame to $last_frame, $run_up drawn before them)"
fi
echo "Rendering $total_frames frames at ${crop_width}x${crop_height}, $fps per second, to $output$stretch" >&2
start_ms=$(now_ms)
last_dialog_try=0
reported=0
last_box_look=0
while :; do
  [ "$interrupted" = 1 ] && break
  # The dialog comes before the first frame; look for it about once a second.
  if [ "$dialog_done" = 0 ] && [ "$frames" = 0 ] && [ $(( $(now_ms) - last_dialog_try )) -ge 1000 ]; then
    answer_dialog
    last_dialog_try=$(now_ms)
  fi
  # A report on standard error means a box is, or is about to be, waiting
  # for OK; it may show a moment after its text, so keep looking for boxes
  # about twice a second from the first report on.
  if [ "$reported" = 0 ] && [ -s "$work/stderr.txt" ] && grep -qE '^TARN (error|warning):' "$work/stderr.txt"; then
    reported=1
  fi
  if [ "$reported" = 1 ] && [ $(( $(now_ms) - last_box_look )) -ge 500 ]; then
    dismiss_boxes
    last_box_look=$(now_ms)
  fi
  printf -v current '%s/pim%05d.bmp' "$work" $((first_frame + frames))
  printf -v next '%s/pim%05d.bmp' "$work" $((first_frame + frames + 1))
  running=1
  kill -0 "$program_pid" 2>/dev/null || running=0
  # A frame is complete once the next one is begun, or the program has ended.
  if [ -f "$current" ] && { [ -f "$next" ] || [ "$running" = 0 ]; }; then
    size=$(stat -c %s "$current")
    if [ "$size" != "$frame_bytes" ]; then
      [ "$running" = 0 ] && break   # a frame cut short at the very end: leave it out
      end_progress; die "frame $frames has $size bytes, expected $frame_bytes (screen ${width}x${height})"
    fi
    # Ctrl-C reaches this script's whole process group: the copy ignores it,
    # so ffmpeg never gets half a frame, and the loop ends right after it.
    (trap '' INT TERM HUP; exec cat "$current") >&3 || {
      [ "$interrupted" = 1 ] && break
      end_progress; die "ffmpeg stopped: $(cat "$work/ffmpeg.log")"
    }
    rm -f "$current"
    frames=$((frames + 1))
    progress
    continue
  fi
  [ "$running" = 0 ] && break
  nap 0.05
done
end_progress

status=0
if [ "$interrupted" = 1 ]; then
  echo "Interrupted after $frames frames." >&2
  stop_program
  status=130
else
  wait "$program_pid"
  code=$?
  program_pid=""
  if [ "$code" != 0 ]; then
    echo "render-video: the show failed (exit code $code):" >&2
    grep -E '^TARN (error|warning):' "$work/stderr.txt" >&2 || tail -n 5 "$work/stderr.txt" >&2
    status=1
  fi
fi
exec 3>&-
feeding=0
wait "$ffmpeg_pid"
ff=$?
ffmpeg_pid=""
if [ "$ff" != 0 ] && [ "$frames" -gt 0 ]; then
  echo "render-video: ffmpeg failed: $(cat "$work/ffmpeg.log")" >&2
  exit 1
fi
if [ "$frames" -gt 0 ]; then
  echo "Wrote $output ($frames frames, $(awk -v f="$frames" -v fps="$fps" 'BEGIN{printf "%.2f", f / fps}') s)." >&2
else
  rm -f "$output"
  echo "render-video: no frame was rendered." >&2
  [ "$status" = 0 ] && status=1
fi
exit "$status"
