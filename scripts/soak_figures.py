"""The soak's figures: how each sampled count went, and whether it grows.

    soak_figures.py SAMPLES.csv

SAMPLES.csv has a header line "seconds,name1,name2,..." and a line per
sample. The first fifth of the samples (at least one) is the warm-up (caches,
the driver's first allocations, the allocator's arenas for the threads that
the first sound-server restarts bring) and is left out. Of the rest, a count grows
when the median of its second half exceeds the median of its first half by
more than its allowance; medians, because a sample taken while the sound
server restarts catches the retry's passing thread and connection. The least
squares slope over the same samples is given per hour and over a week, for
the record, with the slowest growth the run can tell: the allowance over
the time between the halves' middles (a longer run tells slower growth). Exit status 1 when anything grows, 2 when the run is too short
to tell (fewer than 30 samples, or less than 5 minutes): the figures are
still printed.
"""
import csv
import statistics
import sys

# Counts are whole things: one more thread or file for good is growth.
# Memory moves a little with the allocator: 2 MiB, or 2 % of it.
ALLOWANCE = {
    "rss_kib": lambda level: max(2048.0, 0.02 * level),
    "xvfb_rss_kib": lambda level: max(2048.0, 0.02 * level),
    "maps": lambda level: 2.0,
}


MIN_SAMPLES = 30
MIN_SECONDS = 300


def allowance(name, level):
    return ALLOWANCE.get(name, lambda level: 0.0)(level)


def slope(times, values):
    mean_t = statistics.fmean(times)
    mean_v = statistics.fmean(values)
    spread = sum((t - mean_t) ** 2 for t in times)
    return 0.0 if spread == 0 else sum((t - mean_t) * (v - mean_v) for t, v in zip(times, values)) / spread


def main(path):
    with open(path, newline="") as f:
        rows = list(csv.reader(f))
    header, samples = rows[0], [[float(x) for x in row] for row in rows[1:] if row]
    if len(samples) < 2:
        print(f"only {len(samples)} samples")
        return 2
    too_short = len(samples) < MIN_SAMPLES or samples[-1][0] - samples[0][0] < MIN_SECONDS
    kept = samples[max(1, len(samples) // 5):]
    if len(kept) < 2:
        kept = samples
    half = len(kept) // 2
    times = [row[0] for row in kept]
    hours = (samples[-1][0] - samples[0][0]) / 3600.0
    print(f"{len(samples)} samples over {hours * 60:.1f} min; growth judged on the last {len(kept)}")
    grows = []
    for column, name in enumerate(header[1:], start=1):
        values = [row[column] for row in kept]
        first, second = statistics.median(values[:half]), statistics.median(values[half:])
        per_hour = slope(times, values) * 3600.0
        limit = allowance(name, first)
        apart_hours = (statistics.median(times[half:]) - statistics.median(times[:half])) / 3600.0
        slowest = limit / apart_hours if apart_hours > 0 else float("inf")
        told = "any lasting rise is told" if limit == 0 else f"growth from {slowest:.3g}/h on is told"
        verdict = "GROWS" if second - first > limit else "flat"
        if too_short:
            verdict = "too short a run to tell"
        print(f"{name}: start {samples[0][column]:g}, end {samples[-1][column]:g}; median {first:g} then "
              f"{second:g} (allowed +{limit:g}: {told}); slope {per_hour:+.2f}/h, "
              f"{per_hour * 168:+.1f} over a week: "
              f"{verdict}")
        if verdict == "GROWS":
            grows.append(name)
    if grows:
        print("growing: " + ", ".join(grows))
        return 1
    return 2 if too_short else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
