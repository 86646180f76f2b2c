"""Expected values of the main scene's per-frame values, its line walk and
its sprite rotations.

Writes scene_table.h beside this script.
Regenerate with:  /usr/bin/python3 tests/unit/expected/scene.py

Written out from the documented formulas: orbit radius, light phase and
position, eye, aim, roll and box tilt as functions of the demo time; the six
random-walk lines from their face centres (two generator bytes a step) and
the distortion's place that a frame takes after them; the sprites' rotation
values from the table sine.
"""

import math

from reference import Generator, c_float, cos_ease, f32, sin_turns, write_header

SCRIPT = "scene.py"

TIMES = [0.0, 0.5, 1.0, 2.0, 3.0, 4.75, 8.5, 12.3, 16.9, 17.0, 17.2]


def scene_values(t):
    t = f32(t)
    R = f32(32.0 - 27.0 * cos_ease(f32(t / 17.0)))
    P = f32(t / 4.0 - 1.0 + cos_ease(f32((t - 1.0) / 4.0)))
    light = [f32(math.sin(math.pi * P) * R), f32(math.cos(2.0 * math.pi * t) * R), f32(math.cos(math.pi * P) * R)]
    eye = [f32(math.sin(math.pi * t / 4.0) * R), 0.0, f32(math.cos(math.pi * t / 4.0) * R)]
    target = [f32(0.25 * R * math.sin(0.642 * t)), f32(0.25 * R * math.sin(0.752 * t)),
              f32(0.25 * R * math.sin(0.122 * t))]
    return t, R, P, light, eye, target, f32(45.0 * t), f32(45.0 * math.sin(math.pi * t))


def line_walk(seed, n):
    gen = Generator(seed)
    starts = [(1, 0, 0), (0, 1, 0), (0, 0, 1), (-1, 0, 0), (0, -1, 0), (0, 0, -1)]
    points = []
    for start in starts:
        p = [float(c) for c in start]
        for _ in range(n):
            axis = gen.random_byte() % 3
            sign = 1.0 if gen.random_byte() & 1 else -1.0
            points.append(tuple(p))
            p[axis] = f32(p[axis] + 0.1 * sign)
    return points, gen.seed


def main():
    lines = [
        "struct SceneExpected { float t, radius, lightPhase, light[3], eye[3], target[3], roll, boxTilt; };",
        "constexpr SceneExpected kSceneValues[] = {",
    ]
    for t in TIMES:
        t, R, P, light, eye, target, roll, tilt = scene_values(t)
        vec = lambda v: "{" + ", ".join(c_float(c) for c in v) + "}"
        lines.append("    {%s, %s, %s, %s, %s, %s, %s, %s}," % (
            c_float(t), c_float(R), c_float(P), vec(light), vec(eye), vec(target), c_float(roll), c_float(tilt)))
    lines.append("};")

    seed, n = 12345, 40
    points, after = line_walk(seed, n)
    lines += [
        "// Six lines of %d vertices each from seed %d, line by line." % (n, seed),
        "constexpr unsigned kLineWalkSeed = %du;" % seed,
        "constexpr int kLineWalkVertices = %d;" % n,
        "constexpr unsigned kLineWalkSeedAfter = %du;" % after,
        "constexpr float kLineWalk[%d][3] = {" % len(points),
    ]
    for k in range(0, len(points), 4):
        lines.append("    " + " ".join("{%s, %s, %s}," % tuple(c_float(c) for c in p) for p in points[k:k + 4]))
    lines.append("};")

    # A frame of the scene takes the walk, then the distortion's place in the
    # noise: two floats, the first drawn read as its y.
    gen = Generator(after)
    first = gen.random_float()
    second = gen.random_float()
    lines += [
        "// A frame's numbers after that walk: where the distortion reads the noise (x, y).",
        "constexpr float kFrameNoisePlace[2] = {%s, %s};" % (c_float(second), c_float(first)),
        "constexpr unsigned kFrameSeedAfter = %du;" % gen.seed,
    ]

    lines += ["struct RotationExpected { int index; float atOne, atThree; };",
              "constexpr RotationExpected kSpriteRotations[] = {"]
    for i in [0, 1, 2, 3, 7, 100, 1234, 2587, 4000, 5555, 7001, 7999]:
        turns = f32(i * 2.4287 / (2.0 * math.pi))
        s = sin_turns(turns)
        lines.append("    {%d, %s, %s}," % (i, c_float(f32(s * 1.0)), c_float(f32(s * 3.0))))
    lines.append("};")
    write_header("scene_table.h", SCRIPT, lines)


if __name__ == "__main__":
    main()
