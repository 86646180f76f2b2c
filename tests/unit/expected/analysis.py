"""Expected values of the per-frame spectrum analysis over a run of steps.

Writes analysis_table.h beside this script.
Regenerate with:  /usr/bin/python3 tests/unit/expected/analysis.py

The inputs: in step s every bin of band b holds level[s][b] times the weight
of the bin's position (bin mod 4 picks 1, 0.5, 0.25 or 1.25), and the output
levels are left[s] and right[s]; all of them are exact binary fractions, so
the test builds the same floats. The analysis is written out from its
documented steps: running sums stored as floats after every addition, every
result rounded to a float when stored, arithmetic in double.
"""

from reference import c_float, f32, write_header

SCRIPT = "analysis.py"

BANDS = [(0, 15), (16, 63), (64, 127), (128, 511)]
ON = [0.6, 0.4, 0.2, 0.6]
OFF = [0.45, 0.25, 0.15, 0.45]
WEIGHTS = [1.0, 0.5, 0.25, 1.25]

# Per step: the four band levels (in 1/1024ths) and left, right (in 1/64ths).
# Sums per band are level x 12, 36, 48 and 288 (the weights average 0.75),
# chosen to cross the onset thresholds both ways.
STEPS = [
    ([60, 12, 6, 3], 0, 16),
    ([20, 4, 2, 1], 8, 8),
    ([31, 7, 3, 1], 16, 0),
    ([70, 14, 5, 3], 32, 40),
    ([10, 11, 1, 2], 4, 60),
    ([55, 13, 7, 4], 64, 64),
    ([80, 3, 4, 0], 0, 0),
    ([36, 12, 8, 6], 20, 18),
]


def spectrum(levels):
    values = [0.0] * 512
    for band, (first, last) in enumerate(BANDS):
        for b in range(first, last + 1):
            values[b] = f32(levels[band] / 1024.0 * WEIGHTS[b % 4])
    return values


def main():
    s = dict(sum=[0.0] * 4, power=[0.0] * 4, sumTotal=[0.0] * 4, powerTotal=[0.0] * 4, peak=[0.0] * 4,
             mean=[0.0] * 4, relative=[0.0] * 4, onsetCount=[0] * 4, onsetState=[1] * 4, emphasis=[0.0] * 4)
    contrast = relative_total = relative_slow = stereo = stereo_smooth = 0.0
    steps = 0
    rows = []
    for levels, left64, right64 in STEPS:
        values = spectrum(levels)
        left, right = left64 / 64.0, right64 / 64.0
        for i, (first, last) in enumerate(BANDS):
            total = 0.0
            for b in range(first, last + 1):
                total = f32(total + values[b])
            s["sum"][i] = total
        for i in range(4):
            band_sum = s["sum"][i]
            s["power"][i] = f32((0.1 * band_sum) ** 4)
            s["sumTotal"][i] = f32(s["sumTotal"][i] + band_sum)
            s["powerTotal"][i] = f32(s["powerTotal"][i] + s["power"][i])
            s["peak"][i] = max(s["peak"][i], band_sum)
            s["mean"][i] = f32(s["sumTotal"][i] / f32(steps + 0.0000001))
            s["relative"][i] = f32(band_sum * (1.0 / s["mean"][i]))
            if band_sum > ON[i] and s["onsetState"][i] == 0:
                s["onsetCount"][i] += 1
                s["onsetState"][i] = 1
            if band_sum < OFF[i] and s["onsetState"][i] == 1:
                s["onsetState"][i] = 0
        r = s["relative"]
        contrast = f32(0.25 * r[2] - 0.25 * r[1] - r[0] + r[3])
        stereo = f32((10.0 * (right - left)) ** 3)
        stereo_smooth = f32(0.95 * stereo_smooth + 0.05 * stereo)
        relative_total = f32(r[0] + r[1] + r[2] + r[3])
        relative_slow = f32(0.9 * relative_slow + 0.0001 * relative_total)
        for i in range(4):
            s["emphasis"][i] = f32((r[i] / relative_total) ** 3 * r[i] * 5.0)
        steps += 1

        def floats(name):
            return "{" + ", ".join(c_float(v) for v in s[name]) + "}"

        def ints(name):
            return "{" + ", ".join("%d" % v for v in s[name]) + "}"

        rows.append("    {{%s}, %d, %d,\n     %s, %s, %s, %s, %s,\n     %s, %s, %s, %s, %s, %s,\n"
                    "     %s, %s, %s, %s, %s}," % (
                        ", ".join("%d" % v for v in levels), left64, right64,
                        floats("sum"), floats("power"), floats("sumTotal"), floats("powerTotal"), floats("peak"),
                        floats("mean"), floats("relative"), ints("onsetCount"), ints("onsetState"),
                        floats("emphasis"), c_float(contrast),
                        c_float(relative_total), c_float(relative_slow), c_float(stereo), c_float(stereo_smooth),
                        "%d" % steps))
    lines = [
        "// Bin b of band i holds levels[i] / 1024 x kAnalysisBinWeights[b % 4];",
        "// the output levels are left / 64 and right / 64.",
        "constexpr float kAnalysisBinWeights[4] = {1.0f, 0.5f, 0.25f, 1.25f};",
        "struct AnalysisExpected {",
        "    int levels[4], left, right;",
        "    float sum[4], power[4], sumTotal[4], powerTotal[4], peak[4];",
        "    float mean[4], relative[4];",
        "    int onsetCount[4], onsetState[4];",
        "    float emphasis[4], contrast;",
        "    float relativeTotal, relativeTotalSlow, stereoDifference, stereoDifferenceSmooth;",
        "    int steps;",
        "};",
        "constexpr AnalysisExpected kAnalysisSteps[] = {",
    ] + rows + ["};"]
    write_header("analysis_table.h", SCRIPT, lines)


if __name__ == "__main__":
    main()
