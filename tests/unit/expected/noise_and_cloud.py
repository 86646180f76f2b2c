"""Expected values of the lattice noise and of the show's point cloud.

Writes noise_table.h and point_cloud_table.h beside this script.
Regenerate with:  /usr/bin/python3 tests/unit/expected/noise_and_cloud.py
(about half a minute: the cloud's rejection sampling runs in pure Python).

Noise: the permutation built by the first noise call after three draws from
seed 0 (the noise test's set-up), and noise values at fixed points.
Cloud: from seed 0 with 65536 draws taken first (the noise texture's, as the
start-up makes them), the 8000 points of band 12; every point's float bits
go into a checksum, a sample of the points is listed, and the seed after
the search.
"""

import math
import struct
import sys

from reference import Generator, Noise, c_float, f32, write_header

SCRIPT = "noise_and_cloud.py"


def noise_tables():
    gen = Generator(0)
    check = Generator(0)   # the first six values the generator is known by
    assert [check.random() for _ in range(6)] == [0, 0, 3628, 25004, 5897, 29585]
    for _ in range(3):
        gen.random()
    noise = Noise(gen)
    seed_after = gen.seed

    # Points: lattice points, fractions on every axis, negative cells, far
    # coordinates, and the cloud's own kind of arguments.
    points = [
        (0, 0, 0), (1024, 0, 0), (-1, 0, 0), (-512, 0, 0), (-1024, 0, 0), (512, 512, 512),
        (256, 768, 100), (7 * 1024 + 256, 2048, 9 * 1024), (5000, -70, 12), (-123456, 98765, -5),
        (1023, 1, 512), (517, -2049, 77777), (334 * 5 + 105, 144 * 9 - 471, 94 * 30 + 171),
        (282 * 31 + 573, 562 * 0 - 489, 320 * 17 - 181), (2147483647 >> 8, -(2147483647 >> 8), 1 << 20),
        (-2049, -3073, -4097), (3 * 1024, 4 * 1024, 5 * 1024), (65535, 0, 99999),
    ]
    rows = []
    for (x, y, z) in points:
        rows.append("    {%d, %d, %d, %d, %d, %d}," % (
            x, y, z, noise.noise3(x, y, z), noise.noise3_linear(x, y, z),
            noise.noise3_tiled(x, y, z, 15, 31, 7)))
    hashes = []
    for (x, y, z) in [(0, 0, 0), (3, 5, 7), (-1, 0, 0), (1023, 0, 0), (2, -3, 1030), (2, 1021, 6), (1000, 24, -999)]:
        hashes.append("    {%d, %d, %d, %d}," % (x, y, z, noise.hash(x, y, z)))

    lines = [
        "// The permutation of the first noise call after three draws from seed 0,",
        "// and the seed after it.",
        "constexpr unsigned kNoiseSeedAfterInit = %du;" % seed_after,
        "constexpr int kNoisePermutation[1024] = {",
    ]
    for k in range(0, 1024, 16):
        lines.append("    " + ", ".join("%d" % v for v in noise.p[k:k + 16]) + ",")
    lines += [
        "};",
        "struct NoiseSample { int x, y, z, smooth, linear, tiled; };   // tiled: masks 15, 31, 7",
        "constexpr NoiseSample kNoiseSamples[] = {",
    ] + rows + [
        "};",
        "struct HashSample { int x, y, z, value; };",
        "constexpr HashSample kHashSamples[] = {",
    ] + hashes + ["};"]
    write_header("noise_table.h", SCRIPT, lines)


def fnv1a(words):
    h = 0x811C9DC5
    for w in words:
        for shift in (0, 8, 16, 24):
            h ^= (w >> shift) & 0xFF
            h = (h * 0x01000193) & 0xFFFFFFFF
    return h


def float_bits(x):
    return struct.unpack("<I", struct.pack("<f", x))[0]


def point_cloud(band=12, count=8000, draws_before=65536):
    gen = Generator(0)
    for _ in range(draws_before):
        gen.random()
    noise = None
    points = []
    attempts = 0
    low, high = 1000.0 * band, 1000.0 * (band + 2)
    while len(points) < count:
        attempts += 1
        X = gen.random() % 32
        Y = gen.random() % 32
        Z = gen.random() % 32
        if noise is None:
            noise = Noise(gen)   # the first noise call builds the table
        dx, dy, dz = X - 16, Y - 16, Z - 16
        dist = math.sqrt(dx * dx + dy * dy + dz * dz)
        F = f32((1.0 - dist * 0.0625) * 1024.0)
        s = (noise.noise3(334 * X + 105, 144 * Y - 471, 94 * Z + 171) +
             noise.noise3(282 * X + 573, 562 * Y - 489, 320 * Z - 181) +
             noise.noise3(312 * X - 417, 96 * Y + 182, 396 * Z + 212) +
             noise.noise3(162 * X + 187, 316 * Y - 712, 222 * Z - 192))
        V = 4.0 * s + 16000.0 - 16.0 * F
        if low < V < high:
            rx = gen.random_float()
            ry = gen.random_float()
            rz = gen.random_float()
            points.append((f32(4.0 * (dx + rx)), f32(4.0 * (dy + ry)), f32(4.0 * (dz + rz))))
    return points, attempts, gen.seed


def cloud_table():
    points, attempts, seed = point_cloud()
    words = []
    for p in points:
        words.extend(float_bits(c) for c in p)
    sample = list(range(0, 20)) + list(range(20, 8000, 97)) + [7999]
    lines = [
        "// Band 12 from seed 0 after 65536 draws: %d candidates tried." % attempts,
        "constexpr unsigned kCloudSeedAfter = %du;" % seed,
        "// FNV-1a over the little-endian bytes of the 24000 coordinates' float bits.",
        "constexpr unsigned kCloudChecksum = 0x%08Xu;" % fnv1a(words),
        "struct CloudSample { int index; float x, y, z; };",
        "constexpr CloudSample kCloudSamples[] = {",
    ]
    for i in sample:
        x, y, z = points[i]
        lines.append("    {%d, %s, %s, %s}," % (i, c_float(x), c_float(y), c_float(z)))
    lines.append("};")
    write_header("point_cloud_table.h", SCRIPT, lines)


if __name__ == "__main__":
    noise_tables()
    if "--noise-only" not in sys.argv:
        cloud_table()
