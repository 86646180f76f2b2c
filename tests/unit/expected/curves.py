"""Expected values of the engine's curves and table sine.

Writes curves_table.h beside this script.
Regenerate with:  /usr/bin/python3 tests/unit/expected/curves.py

Each curve is written out from its documented formula, in double precision,
with float arguments and a float result.
"""

import math

from reference import c_float, cos_ease, f32, sin_turns, write_header

SCRIPT = "curves.py"


def truncate_to(a, m):
    return f32(a - math.fmod(a, m))


def power_step(x, p):
    if x >= 0.5:
        return f32(((x - 0.5) * 2.0) ** p * 0.5 + 0.5)
    return f32((2.0 * x) ** (1.0 / p) * 0.5)


def wobble_ease(x, k):
    x = min(max(x, 0.0), 1.0)
    return f32((math.sin(k * x - math.pi / 2) + 1.0) * (1.0 - x) ** 2 * 0.25 + cos_ease(f32(math.sqrt(x))))


def soft_ramp(x):
    if x < 0:
        return 0.0
    if x < 0.5:
        return f32(x * x)
    return f32(x - 0.25)


def triangle_wave(x):
    t = math.fmod(abs(x), 2.0)
    if t > 1:
        t = 2.0 - t
    return f32((t - 0.5) * 2.0)


def triangle01(x):
    t = math.fmod(x, 1.0)
    if t > 0.5:
        t = 1.0 - t
    return f32(2.0 * t)


def pulse16(x):
    t = math.fmod(math.fmod(x, 16.0) + 16.0, 16.0)
    whole = int(t)
    if whole == 7:
        return f32(t - 7.0)
    if 8 <= whole <= 14:
        return 1.0
    if whole == 15:
        return f32(16.0 - t)
    return 0.0


def signed_pow(x, p):
    if x < 0:
        return f32(-((-x) ** p))
    if x == 0:
        return 0.0
    return f32(x ** p)


ONE_ARGUMENT = {
    "CosEase": (cos_ease, [-0.1, 0.0, 0.1, 0.25, 0.3, 0.5, 0.7, 0.9, 0.999, 1.0, 1.5]),
    "SoftRamp": (soft_ramp, [-1.0, 0.0, 0.1, 0.25, 0.49, 0.5, 0.75, 2.0]),
    "TriangleWave": (triangle_wave, [0.0, 0.3, 1.0, 1.25, 1.5, 2.7, -0.5, -1.3, 5.1]),
    "Triangle01": (triangle01, [0.0, 0.1, 0.25, 0.5, 0.6, 0.75, 3.3, 7.9]),
    "Pulse16": (pulse16, [0.0, 6.5, 7.0, 7.25, 7.9, 8.0, 10.0, 14.99, 15.0, 15.75, -8.75, 23.5, -0.5, 31.2]),
    "SinTurns": (sin_turns, [0.0, 0.25, 0.5, 0.75, 1.0, 0.1, 0.123456, 0.3, 0.61, 0.9, 1.7, 2.4287 / (2 * math.pi),
                             -0.25, -0.1, -0.5 / 2048, 1.5 / 2048]),
}

TWO_ARGUMENTS = {
    "TruncateTo": (truncate_to, [(7.5, 2.0), (-7.5, 2.0), (5.3, 0.5), (100.0, 7.0), (-0.3, 1.0)]),
    "PowerStep": (power_step, [(0.75, 2.0), (0.125, 2.0), (0.5, 3.0), (0.3, 2.5), (0.9, 0.5), (0.1, 4.0), (0.0, 2.0),
                               (1.0, 3.0)]),
    "WobbleEase": (wobble_ease, [(0.25, 3.0), (0.5, 5.0), (0.1, 10.0), (0.9, 2.0), (0.0, 5.0), (1.0, 5.0),
                                 (-1.0, 5.0), (2.0, 3.0), (0.01, 40.0), (0.64, 7.5)]),
    "SignedPow": (signed_pow, [(-8.0, 1.0 / 3.0), (0.0, -1.0), (3.0, 2.0), (-2.0, 3.0), (2.0, 0.5), (-0.5, 2.0)]),
}


def main():
    lines = ["struct CurveCase1 { float x, expected; };",
             "struct CurveCase2 { float x, p, expected; };"]
    for name, (fn, xs) in ONE_ARGUMENT.items():
        lines.append("constexpr CurveCase1 k%sCases[] = {" % name)
        for x in xs:
            x = f32(x)
            lines.append("    {%s, %s}," % (c_float(x), c_float(fn(x))))
        lines.append("};")
    for name, (fn, pairs) in TWO_ARGUMENTS.items():
        lines.append("constexpr CurveCase2 k%sCases[] = {" % name)
        for x, p in pairs:
            x, p = f32(x), f32(p)
            lines.append("    {%s, %s, %s}," % (c_float(x), c_float(p), c_float(fn(x, p))))
        lines.append("};")
    write_header("curves_table.h", SCRIPT, lines)


if __name__ == "__main__":
    main()
