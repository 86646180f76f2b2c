#!/usr/bin/env bash
# The generated soundtrack, decoded by ffmpeg (not by our own layer): format,
# length, the first beat at demo time 0, tags, a clean end, and the spectrum
# bands the effects read, unit by unit.
source "$E2E_LIB"
mp3="$TARN_BUILD_DIR/data/kelmo-trovaskv4.mp3"
[ -f "$mp3" ] || e2e_fail "the build did not generate $mp3 (target content)"

format="$(ffprobe -v error -show_entries stream=sample_rate,channels -of csv=p=0 "$mp3")"
[ "$format" = "44100,2" ] || e2e_fail "want 44.1 kHz stereo, ffprobe says '$format'"

tags="$(ffprobe -v error -show_entries format_tags=title,artist,comment -of default=noprint_wrappers=1 "$mp3")"
grep -qx "TAG:title=Velotrine" <<<"$tags" || e2e_fail "title tag is not Velotrine: $tags"
grep -q "^TAG:artist=." <<<"$tags" || e2e_fail "no artist tag: $tags"
grep -q "^TAG:comment=." <<<"$tags" || e2e_fail "no comment tag: $tags"

/usr/bin/python3 - "$mp3" <<'PY' || e2e_fail "soundtrack timing checks failed"
import subprocess, sys
import numpy as np
raw = subprocess.run(["ffmpeg", "-v", "error", "-i", sys.argv[1], "-f", "f32le", "-acodec", "pcm_f32le", "-"],
                     check=True, capture_output=True).stdout
audio = np.frombuffer(raw, dtype=np.float32).reshape(-1, 2)
seconds = len(audio) / 44100.0
failed = False
def expect(ok, text):
    global failed
    print(("ok   " if ok else "FAIL ") + text)
    failed |= not ok
# 290 s planned; the LAME tag lets the decoder trim the encoder's padding.
expect(abs(seconds - 290.0) < 0.03, f"length {seconds:.3f} s, planned 290 s")
level = np.abs(audio).max(axis=1)
onset = int(np.argmax(level > 0.02))
expect(abs(onset / 44.1 - 1400.0) < 5.0, f"first onset at {onset / 44.1:.1f} ms, demo time 0 is at 1400 ms")
expect(level[: int(1.38 * 44100)].max() < 0.002, "the lead-in before the first beat is silent")
expect(level[-int(0.5 * 44100):].max() < 0.002, "the music has ended before the file does")
credits = audio[int(277.24 * 44100): int(285.0 * 44100)]
expect(np.sqrt((credits ** 2).mean()) > 0.005, "music goes on under the credits")
# MP3 coding noise lets a handful of peaks poke past full scale (a decoder
# clips them); the mix leaves headroom so that stays a rare handful.
over = (np.abs(audio) > 1.0).mean()
expect(over < 1e-4, f"{100.0 * over:.4f} % of samples beyond full scale after decoding (want < 0.01 %)")
sys.exit(1 if failed else 0)
PY

/usr/bin/python3 "$(dirname "$0")/soundtrack_bands.py" "$mp3" --check || e2e_fail "band targets missed"
