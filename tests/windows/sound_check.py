"""Where the sound that reached the sink stopped at the pause, against the
heard position the program reported there.

    sound_check.py RECORDING TRACK PAUSED_MS LIMIT_MS

RECORDING is the sink's monitor (16-bit stereo, 44100 Hz), TRACK the
soundtrack's decode (16-bit mono, 44100 Hz; pink noise, so a stretch matches
only at its own place). Silence in the recording is exact zeros: the pause
(the longest silence) and, on a busy machine, the device's underruns, during
which the soundtrack does not move on. So the soundtrack's position at the
pause is where a stretch of sound shortly before it lies in the track, plus
the sound that followed up to the pause; likewise after it.

The frames handed to the device but not yet heard still play after a pause,
so the sound ends after PAUSED_MS by at most LIMIT_MS, and never before it (a
clock ahead of the sound). Playing goes on from the position the clock held
(within 25 ms).
"""
import sys

import numpy

RATE = 44100
SILENCE = 88          # zeros in a row that are a gap (2 ms), not noise passing zero
STRETCH = RATE // 10  # 100 ms placed in the track
NEAR = RATE // 2      # the stretch is taken within 500 ms of the pause


def sound_runs(mono):
    """(start, end) sample ranges of sound between gaps of SILENCE zeros or more."""
    zero = numpy.concatenate(([False], mono == 0, [False]))
    edges = numpy.flatnonzero(zero[1:] != zero[:-1])
    gaps = [(a, b) for a, b in zip(edges[0::2], edges[1::2]) if b - a >= SILENCE]
    runs, at = [], 0
    for a, b in gaps:
        if a > at:
            runs.append((at, a))
        at = b
    if at < len(mono):
        runs.append((at, len(mono)))
    return runs


def locate(track, stretch):
    size = 1 << (len(track) + len(stretch) - 1).bit_length()
    correlation = numpy.fft.irfft(numpy.fft.rfft(track, size) * numpy.conj(numpy.fft.rfft(stretch, size)), size)
    correlation = correlation[: len(track) - len(stretch)]
    at = int(numpy.argmax(correlation))
    peak = correlation[at] / (numpy.linalg.norm(stretch) * numpy.linalg.norm(track[at : at + len(stretch)]) + 1e-9)
    return at, peak


def main():
    recording = numpy.fromfile(sys.argv[1], numpy.int16).reshape(-1, 2).astype(float).mean(axis=1)
    track = numpy.fromfile(sys.argv[2], numpy.int16).astype(float)
    paused, limit = float(sys.argv[3]), float(sys.argv[4])
    runs = sound_runs(recording)
    if len(runs) < 2:
        print(f"no pause in {len(recording) / RATE:.2f} s of recording")
        return 1
    pause = max(range(len(runs) - 1), key=lambda i: runs[i + 1][0] - runs[i][1])
    before, after = runs[: pause + 1], runs[pause + 1 :]
    gap = (runs[pause][1], runs[pause + 1][0])

    # Before: the last run with STRETCH of sound near the pause; its last
    # STRETCH placed, then the sound of the runs after it added.
    candidates = [i for i, (a, b) in enumerate(before) if b - a >= STRETCH and gap[0] - b <= NEAR]
    # After: the first such run; its first STRETCH placed, less the sound of
    # the runs before it.
    following = [i for i, (a, b) in enumerate(after) if b - a >= STRETCH and a - gap[1] <= NEAR]
    if not candidates or not following:
        print("no 100 ms of unbroken sound within 500 ms of the pause")
        return 1
    k = candidates[-1]
    at, before_peak = locate(track, recording[before[k][1] - STRETCH : before[k][1]])
    ended = at + STRETCH + sum(b - a for a, b in before[k + 1 :])
    m = following[0]
    at, after_peak = locate(track, recording[after[m][0] : after[m][0] + STRETCH])
    resumed = at - sum(b - a for a, b in after[:m])
    ended_ms, resumed_ms = ended * 1000.0 / RATE, resumed * 1000.0 / RATE
    print(f"pause: {(gap[1] - gap[0]) * 1000 // RATE} ms of silence; the clock held {paused:.1f} ms, "
          f"the sink's sound ended at {ended_ms:.1f} ms ({ended_ms - paused:+.1f} ms, match {before_peak:.3f}) "
          f"and went on from {resumed_ms:.1f} ms ({resumed_ms - paused:+.1f} ms, match {after_peak:.3f}); "
          f"{len(runs) - 2} underrun gaps")
    failed = 0
    if before_peak < 0.8 or after_peak < 0.8:
        print("the sound around the pause is not the soundtrack's")
        failed = 1
    if not 0.0 <= ended_ms - paused <= limit:
        print(f"the sink's sound ended {ended_ms - paused:+.1f} ms from the clock's position, not within 0 to {limit} ms")
        failed = 1
    if abs(resumed_ms - paused) > 25.0:
        print(f"playing went on {resumed_ms - paused:+.1f} ms from where the clock held")
        failed = 1
    return failed


if __name__ == "__main__":
    sys.exit(main())
