"""Where in the soundtrack a video's sound is, at given times of the video.

    sound_position_check.py VIDEO_RAW TRACK_RAW START FPS TIME...

VIDEO_RAW and TRACK_RAW are mono 16-bit 44100 Hz decodes of the video's
sound and of the soundtrack. At each TIME (seconds into the video) half a
second of the video's sound is cross-correlated with the soundtrack over
+-200 ms around START + TIME; the peak must be high (the same sound) and
within one frame (1/FPS s) of the expected place. Noise makes the peak
unique: a periodic sound would match itself every few milliseconds.
"""
import sys

import numpy as np

video_file, track_file = sys.argv[1], sys.argv[2]
start, fps = float(sys.argv[3]), int(sys.argv[4])
times = [float(t) for t in sys.argv[5:]]
rate = 44100
v = np.fromfile(video_file, np.int16).astype(float)
t = np.fromfile(track_file, np.int16).astype(float)
n = rate // 2
failed = False
for at in times:
    seg = v[int(at * rate):int(at * rate) + n]
    if seg.size != n or np.abs(seg).mean() < 100:
        print(f"{at:.3f} s: no sound in the video there")
        failed = True
        continue
    best, lag = -1.0, None
    centre = int(round((start + at) * rate))
    for shift in range(-rate // 5, rate // 5 + 1):
        ref = t[centre + shift:centre + shift + n]
        if ref.size != n:
            continue
        c = np.dot(seg, ref) / (np.linalg.norm(seg) * np.linalg.norm(ref) + 1e-9)
        if c > best:
            best, lag = c, shift
    lag_ms = lag * 1000.0 / rate
    print(f"{at:.3f} s into the video: correlation peak {best:.3f} at {lag_ms:+.2f} ms "
          f"(one frame is {1000 / fps:.0f} ms)")
    if best < 0.9 or abs(lag_ms) >= 1000.0 / fps:
        failed = True
sys.exit(1 if failed else 0)
