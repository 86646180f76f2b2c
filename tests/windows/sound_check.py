"""Where the sound that reached the sink stopped at the pause, against the
heard position the program reported there.

    sound_check.py RECORDING TRACK PAUSED_MS LIMIT_MS

RECORDING is the sink's monitor (16-bit stereo, 44100 Hz), TRACK the
soundtrack's decode (16-bit mono, 44100 Hz; pink noise, so a stretch matches
only at its own place). The pause is the longest silence in the recording.
The 300 ms before it are found in the track: the sound ended at END. The
frames handed to the device but not yet heard still play after a pause, so
END lies after PAUSED_MS by at most LIMIT_MS, and never before it (a clock
ahead of the sound). The 300 ms after the pause must start at PAUSED_MS
(within 25 ms): playing goes on from the position the clock held.
"""
import sys

import numpy

RATE = 44100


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
    block = RATE // 100
    blocks = len(recording) // block
    loud = numpy.abs(recording[: blocks * block]).reshape(blocks, block).mean(axis=1) > 100
    gap = (0, 0)
    i = 0
    while i < blocks:
        if loud[i]:
            i += 1
            continue
        j = i
        while j < blocks and not loud[j]:
            j += 1
        if i > 0 and j < blocks and j - i > gap[1] - gap[0]:
            gap = (i, j)
        i = j
    stretch = int(0.3 * RATE)
    start, end = gap[0] * block, gap[1] * block
    if gap[1] - gap[0] < 30 or start < stretch or end + stretch > len(recording):
        print(f"no pause of 300 ms or more with sound around it in {len(recording) / RATE:.2f} s of recording")
        return 1
    before, before_peak = locate(track, recording[start - stretch : start])
    after, after_peak = locate(track, recording[end : end + stretch])
    ended = (before + stretch) * 1000.0 / RATE
    resumed = after * 1000.0 / RATE
    print(f"pause: {(end - start) * 1000 // RATE} ms of silence; the clock held {paused:.1f} ms, "
          f"the sink's sound ended at {ended:.1f} ms ({ended - paused:+.1f} ms, match {before_peak:.3f}) "
          f"and went on from {resumed:.1f} ms ({resumed - paused:+.1f} ms, match {after_peak:.3f})")
    failed = 0
    if before_peak < 0.8 or after_peak < 0.8:
        print("the sound around the pause is not the soundtrack's")
        failed = 1
    if not 0.0 <= ended - paused <= limit:
        print(f"the sink's sound ended {ended - paused:+.1f} ms from the clock's position, not within 0 to {limit} ms")
        failed = 1
    if abs(resumed - paused) > 25.0:
        print(f"playing went on {resumed - paused:+.1f} ms from where the clock held")
        failed = 1
    return failed


if __name__ == "__main__":
    sys.exit(main())
