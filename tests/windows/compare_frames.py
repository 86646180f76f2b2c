"""Compares two folders of captured frames (pimNNNNN.bmp, 24-bit BMP):
the same files, the same size, every colour value within LIMIT levels.
Prints per frame how many values are exactly equal and the largest
difference; exits 1 on any frame out of bounds.

    compare_frames.py WINDOWS_FOLDER LINUX_FOLDER LIMIT
"""
import pathlib
import struct
import sys

import numpy


def read_bmp(path):
    data = path.read_bytes()
    if data[:2] != b"BM":
        raise ValueError(f"{path}: not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    if bits != 24:
        raise ValueError(f"{path}: {bits} bits per pixel, expected 24")
    row = (width * 3 + 3) // 4 * 4
    rows = numpy.frombuffer(data, numpy.uint8, row * abs(height), offset).reshape(abs(height), row)
    return rows[:, : width * 3].astype(numpy.int16), (width, height)


def main():
    windows, linux, limit = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), int(sys.argv[3])
    names = sorted(p.name for p in windows.glob("pim*.bmp"))
    other = sorted(p.name for p in linux.glob("pim*.bmp"))
    if not names or names != other:
        print(f"frames differ: Windows wrote {names}, Linux {other}")
        return 1
    failed = 0
    equal_total = values_total = 0
    for name in names:
        a, size_a = read_bmp(windows / name)
        b, size_b = read_bmp(linux / name)
        if size_a != size_b:
            print(f"{name}: {size_a} on Windows, {size_b} on Linux")
            failed = 1
            continue
        difference = numpy.abs(a - b)
        equal = int((difference == 0).sum())
        equal_total += equal
        values_total += difference.size
        largest = int(difference.max())
        print(f"{name}: {size_a[0]}x{abs(size_a[1])}, {equal} of {difference.size} values equal "
              f"({100.0 * equal / difference.size:.4f} %), largest difference {largest}")
        if largest > limit:
            failed = 1
    if values_total:
        print(f"all frames: {equal_total} of {values_total} values equal "
              f"({100.0 * equal_total / values_total:.4f} %)")
    return failed


if __name__ == "__main__":
    sys.exit(main())
