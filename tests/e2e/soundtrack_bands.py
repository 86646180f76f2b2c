"""Spectrum band statistics of the generated soundtrack, computed the way the
show's analysis sees it: a 1024-sample Hann window of the mono mix ending at
the heard position, magnitudes scaled so that a full-scale sine centred on a
bin reads about 1.0, each bin clamped to 0..1, summed over bins 0-15, 16-63,
64-127 and 128-511. One analysis per frame at 25 frames per second.

Usage: soundtrack_bands.py <mp3> [--check]
Prints a table per unit of demo time; with --check, exits 1 when a target
of the arrangement is missed.
"""
import subprocess
import sys

import numpy as np

RATE = 44100
LEAD_IN_MS = 1400.0
UNIT_MS = 16000.0
SCENE_END = 17.24
WINDOW = 1024
BANDS = [(0, 15), (16, 63), (64, 127), (128, 511)]

# The arrangement's sections and what the effects must see in them.
CALM_UNITS = [0, 1, 8, 16]
PEAK_UNITS = [5, 6, 7, 10, 11, 12, 13]
BUILD_UNITS = [4, 9]


def decode(path):
    raw = subprocess.run(
        ["ffmpeg", "-v", "error", "-i", path, "-f", "f32le", "-acodec", "pcm_f32le", "-"],
        check=True, capture_output=True).stdout
    return np.frombuffer(raw, dtype=np.float32).reshape(-1, 2)


def probe(path):
    out = subprocess.run(
        ["ffprobe", "-v", "error", "-show_entries", "stream=sample_rate,channels", "-of",
         "default=noprint_wrappers=1", path], check=True, capture_output=True, text=True).stdout
    fields = dict(line.split("=", 1) for line in out.split())
    return int(fields["sample_rate"]), int(fields["channels"])


def band_sums(stereo, frame_times_ms):
    """Band sums for each frame whose heard position is frame_times_ms."""
    mono = (stereo[:, 0].astype(np.float64) + stereo[:, 1]) / 2.0
    window = np.hanning(WINDOW + 1)[:WINDOW]  # periodic Hann
    scale = 2.0 / window.sum()
    ends = np.round(np.asarray(frame_times_ms) * RATE / 1000.0).astype(np.int64)
    ends = np.clip(ends, WINDOW, len(mono))
    index = ends[:, None] - WINDOW + np.arange(WINDOW)[None, :]
    blocks = mono[index] * window[None, :]
    magnitude = np.abs(np.fft.rfft(blocks, axis=1))[:, :512] * scale
    magnitude = np.clip(magnitude, 0.0, 1.0)
    return np.stack([magnitude[:, lo:hi + 1].sum(axis=1) for lo, hi in BANDS], axis=1)


def unit_statistics(stereo):
    frames = np.arange(int(SCENE_END * UNIT_MS / 40.0) + 1)
    demo_time = frames * 40.0 / UNIT_MS
    sums = band_sums(stereo, LEAD_IN_MS + frames * 40.0)
    stats = {}
    for unit in range(17):
        rows = sums[(demo_time >= unit) & (demo_time < unit + 1)]
        stats[unit] = {
            "p90_2": float(np.percentile(rows[:, 2], 90)),
            "p90_3": float(np.percentile(rows[:, 3], 90)),
            "max_2": float(rows[:, 2].max()),
            "max_3": float(rows[:, 3].max()),
            "mean_3": float(rows[:, 3].mean()),
        }
    blocky = float((sums[:, 2] > 0.4).mean())
    return stats, blocky


def main():
    path = sys.argv[1]
    check = "--check" in sys.argv[2:]
    stereo = decode(path)
    stats, blocky = unit_statistics(stereo)
    print("unit  kind   p90(b2)  max(b2)  p90(b3)  mean(b3)  max(b3)")
    for unit, s in stats.items():
        kind = "calm" if unit in CALM_UNITS else "peak" if unit in PEAK_UNITS else \
            "build" if unit in BUILD_UNITS else "-"
        print(f"{unit:4d}  {kind:5s} {s['p90_2']:8.3f} {s['max_2']:8.3f} {s['p90_3']:8.3f} "
              f"{s['mean_3']:8.3f} {s['max_3']:8.3f}")
    print(f"frames with band 2 above 0.4: {100.0 * blocky:.1f} %")
    if not check:
        return 0
    failures = []
    for unit in CALM_UNITS:
        s = stats[unit]
        if not s["p90_3"] < 0.6:
            failures.append(f"calm unit {unit}: 90th percentile of band 3 is {s['p90_3']:.3f}, want < 0.6")
        if not s["p90_2"] < 0.2:
            failures.append(f"calm unit {unit}: 90th percentile of band 2 is {s['p90_2']:.3f}, want < 0.2")
    for unit in PEAK_UNITS:
        s = stats[unit]
        if not s["p90_3"] >= 2.0:
            failures.append(f"peak unit {unit}: 90th percentile of band 3 is {s['p90_3']:.3f}, want >= 2")
        if not s["max_3"] >= 6.0:
            failures.append(f"peak unit {unit}: band 3 peaks at {s['max_3']:.3f}, want >= 6")
        if not s["max_2"] > 0.4:
            failures.append(f"peak unit {unit}: band 2 peaks at {s['max_2']:.3f}, want > 0.4")
    for unit in BUILD_UNITS:
        if not stats[unit]["max_3"] >= 6.0:
            failures.append(f"build unit {unit}: the sweep peaks at {stats[unit]['max_3']:.3f}, want >= 6")
    if not blocky >= 0.01:
        failures.append(f"band 2 exceeds 0.4 on {100.0 * blocky:.2f} % of frames, want >= 1 %")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
