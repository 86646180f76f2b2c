"""What a sound server heard of the show, and where in the soundtrack it was.

    sound_return_check.py record RAW TIMES
        Records the default sink's monitor (16-bit stereo, 44100 Hz) with
        parec into RAW until the server goes or the recorder is stopped
        (SIGTERM); TIMES gets a line "MONOTONIC_SECONDS BYTES" for each piece
        read, so that the wall time of every recorded frame is known.

    sound_return_check.py check TRACK_RAW BEFORE AFTER REACHABLE_AT
        TRACK_RAW is the soundtrack decoded as 16-bit stereo, 44100 Hz;
        BEFORE and AFTER name recordings (.raw and .times) of the first
        server and of the one started after it, which the show could reach
        from REACHABLE_AT (monotonic seconds) on. A looping show's clock
        follows the wall clock, so wall time minus soundtrack position
        (modulo the soundtrack's length) stays the same, except that a new
        device holds the clock at its first buffer until the server plays it
        (as after a seek). So the sound after the return must lag the wall
        clock's continuation of the sound before it by no less than nothing
        and no more than the time from REACHABLE_AT to the first sound there:
        a return from where the sound was lost lags by the whole outage on
        top. Two places after the return must agree within 5 ms (one stream,
        no gap or repeat).
"""
import signal
import subprocess
import sys
import time

import numpy as np

RATE = 44100
BYTES_PER_FRAME = 4
# The two streams' latencies and the clock's estimate of what is heard differ
# by tens of milliseconds (20 runs: -33 to +10 ms); a return from the wrong
# place is off by the 2 s outage or more.
TOLERANCE = 0.1


def record(raw_path, times_path):
    parec = subprocess.Popen(["parec", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
                              "--latency-msec=20", "-d", "@DEFAULT_MONITOR@"], stdout=subprocess.PIPE)
    signal.signal(signal.SIGTERM, lambda *_: parec.terminate())
    total = 0
    with open(raw_path, "wb") as raw, open(times_path, "w") as times:
        while True:
            try:
                piece = parec.stdout.read1(65536)
            except (OSError, ValueError):
                break
            if not piece:
                break
            raw.write(piece)
            raw.flush()
            total += len(piece)
            times.write(f"{time.monotonic():.6f} {total}\n")
            times.flush()
    parec.wait()


def load(raw_path, times_path):
    left = np.fromfile(raw_path, np.int16)[0::2].astype(float)
    stamps = np.loadtxt(times_path, ndmin=2)
    # Each piece was read some time after its last frame was recorded: the
    # piece read soonest tells when frame 0 was.
    start = np.min(stamps[:, 0] - stamps[:, 1] / BYTES_PER_FRAME / RATE)
    return left, start


def sounding(samples):
    """Indices of the 10 ms blocks that are not silence."""
    block = RATE // 100
    count = samples.size // block
    levels = np.abs(samples[:count * block].reshape(count, block)).mean(axis=1)
    return np.nonzero(levels > 100)[0] * block


def position(window, track):
    """Where the window lies in the looping track (frames) and how alike it is."""
    n = track.size
    padded = np.zeros(n)
    padded[:window.size] = window
    correlation = np.fft.irfft(np.fft.rfft(track) * np.conj(np.fft.rfft(padded)), n)
    at = int(np.argmax(correlation))
    ref = np.concatenate([track, track])[at:at + window.size]
    likeness = np.dot(window, ref) / (np.linalg.norm(window) * np.linalg.norm(ref) + 1e-9)
    return at, likeness


def offset_at(samples, start, frame, track):
    window = samples[frame:frame + RATE // 2]
    at, likeness = position(window, track)
    offset = (start + frame / RATE - at / RATE) % (track.size / RATE)
    return offset, likeness


def check(track_path, before, after, reachable_at):
    track = np.fromfile(track_path, np.int16)[0::2].astype(float)
    length = track.size / RATE
    before_samples, before_start = load(before + ".raw", before + ".times")
    after_samples, after_start = load(after + ".raw", after + ".times")
    heard_before = sounding(before_samples)
    heard_after = sounding(after_samples)
    if heard_before.size < 150 or heard_after.size < 300:
        print(f"too little sound: {heard_before.size / 100:.2f} s before, {heard_after.size / 100:.2f} s after")
        return 1
    first = heard_after[0]
    if first == 0:
        print("the new server's recording starts with sound: it began too late")
        return 1
    first_at = after_start + first / RATE
    outage = first_at - (before_start + (heard_before[-1] + RATE // 100) / RATE)
    since_reachable = first_at - float(reachable_at)
    print(f"no sound for {outage:.2f} s; sound {since_reachable:.2f} s after the new server could be reached")
    # The last whole second before the server went (its very end may be cut).
    measured = [("before", *offset_at(before_samples, before_start, heard_before[-1] - RATE, track))]
    for label, frame in (("0.5 s after the return", first + RATE // 2), ("2 s after the return", first + 2 * RATE)):
        measured.append((label, *offset_at(after_samples, after_start, frame, track)))
    failed = False
    for label, offset, likeness in measured:
        print(f"{label}: wall time minus soundtrack position {offset:.4f} s (modulo {length:.3f}), "
              f"likeness {likeness:.3f}")
        if likeness < 0.9:
            print(f"  {label}: the recording is not the soundtrack")
            failed = True

    def lag(a, b):
        """How far offset a lies after b, in (-length/2, length/2]."""
        d = (a - b) % length
        return d - length if d > length / 2 else d

    behind = lag(measured[1][1], measured[0][1])
    drift = abs(lag(measured[2][1], measured[1][1]))
    print(f"after the return the sound lags the clock's wall-time course by {behind * 1000:.1f} ms "
          f"(allowed 0 to {since_reachable * 1000:.0f} ms, within {TOLERANCE * 1000:.0f} ms); {drift * 1000:.2f} ms between "
          f"the two places after it")
    if behind < -TOLERANCE or behind > since_reachable + TOLERANCE:
        print("the sound came back at another position than the show's clock")
        failed = True
    if drift > 0.005:
        print("the sound after the return is not one continuous stream")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    if sys.argv[1] == "record":
        record(sys.argv[2], sys.argv[3])
    else:
        sys.exit(check(*sys.argv[2:6]))
