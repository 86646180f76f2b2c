"""Checks the generated pictures as the show reads them (decoded with
ffmpeg, independently of the generator's libjpeg).

Usage: content_pictures_check.py <folder holding data/ and resources/>
Prints one line per check and exits 1 when any fails.
"""
import math
import struct
import subprocess
import sys

import numpy as np

# Must match the relief shader's parallaxHeight, which the normal map is
# derived with.
RELIEF_DEPTH = 0.025


def load_jpeg(path):
    size = subprocess.run(
        ["ffprobe", "-v", "error", "-show_entries", "stream=width,height", "-of", "csv=p=0", path],
        check=True, capture_output=True, text=True).stdout.strip().split(",")
    width, height = int(size[0]), int(size[1])
    raw = subprocess.run(
        ["ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
        check=True, capture_output=True).stdout
    return np.frombuffer(raw, dtype=np.uint8).reshape(height, width, 3)


def is_power_of_two(n):
    return n > 0 and (n & (n - 1)) == 0


class Checks:
    def __init__(self):
        self.failed = 0

    def expect(self, ok, text):
        print(("ok   " if ok else "FAIL ") + text)
        if not ok:
            self.failed += 1


def check_relief(checks, data):
    height = load_jpeg(data + "/spyke_DISP.jpg")[:, :, 0].astype(np.float64) / 255.0
    normal = load_jpeg(data + "/spyke_NRM.jpg").astype(np.float64) / 255.0 * 2.0 - 1.0
    colour = load_jpeg(data + "/spyke_COLOR.jpg")
    size = height.shape[0]
    checks.expect(height.shape[0] == height.shape[1] and is_power_of_two(size),
                  f"height map is square with a power-of-two side ({height.shape[1]} x {height.shape[0]})")
    checks.expect(normal.shape[:2] == height.shape, "normal map has the height map's size")
    checks.expect(is_power_of_two(colour.shape[0]) and is_power_of_two(colour.shape[1]),
                  "colour map has power-of-two sides (it repeats)")
    checks.expect(height.max() > 0.9 and np.percentile(height, 50) < 0.4,
                  f"heights span the range: median {np.median(height):.2f}, top {height.max():.2f}")
    # The normal the shader expects: x along s, y against t (rows go down
    # in t), z up, from the wrapped central differences of the heights.
    k = RELIEF_DEPTH * size
    dx = (np.roll(height, -1, axis=1) - np.roll(height, 1, axis=1)) * 0.5
    dy = (np.roll(height, -1, axis=0) - np.roll(height, 1, axis=0)) * 0.5
    expected = np.stack([-k * dx, k * dy, np.ones_like(dx)], axis=2)
    expected /= np.linalg.norm(expected, axis=2, keepdims=True)
    stored = normal / np.linalg.norm(normal, axis=2, keepdims=True)
    angle = np.degrees(np.arccos(np.clip((expected * stored).sum(axis=2), -1.0, 1.0)))
    checks.expect(angle.mean() < 2.5 and np.percentile(angle, 99) < 12.0,
                  f"normal map follows the height gradient: mean error {angle.mean():.2f} deg, "
                  f"99th percentile {np.percentile(angle, 99):.2f} deg")
    tilted = np.degrees(np.arccos(np.clip(stored[:, :, 2], -1.0, 1.0)))
    checks.expect(np.percentile(tilted, 90) > 10.0,
                  f"the surface has slopes worth lighting (90th percentile tilt {np.percentile(tilted, 90):.1f} deg)")
    # The relief tiles: the wrapped differences across the edges look like
    # those inside.
    inner = np.abs(np.diff(height, axis=1)).mean()
    across = np.abs(height[:, 0] - height[:, -1]).mean()
    checks.expect(across < 2.0 * inner + 0.004, f"height map tiles left/right ({across:.4f} vs {inner:.4f})")
    inner = np.abs(np.diff(height, axis=0)).mean()
    across = np.abs(height[0, :] - height[-1, :]).mean()
    checks.expect(across < 2.0 * inner + 0.004, f"height map tiles top/bottom ({across:.4f} vs {inner:.4f})")
    c = colour.astype(np.float64)
    inner = np.abs(np.diff(c, axis=1)).mean()
    across = np.abs(c[:, 0] - c[:, -1]).mean()
    checks.expect(across < 2.0 * inner + 1.0, f"colour map wraps left/right ({across:.2f} vs {inner:.2f})")


def check_sky(checks, data):
    sky = load_jpeg(data + "/stars4.jpg").astype(np.float64)
    h, w = sky.shape[:2]
    checks.expect(w == 2 * h and is_power_of_two(w), f"star sky is a 2:1 power-of-two picture ({w} x {h})")
    # Compare the wrap with the other places where JPEG coding units meet
    # (every 16 columns), which carry the same coding error.
    boundaries = np.mean([np.abs(sky[:, x - 1] - sky[:, x]).mean() for x in range(16, w, 16)])
    across = np.abs(sky[:, 0] - sky[:, -1]).mean()
    checks.expect(across < 1.25 * boundaries,
                  f"no seam at s = 0/1 ({across:.2f} vs {boundaries:.2f} between coding units)")
    # The sphere's first ring of triangles spans 1/64 of t: each pole row
    # there must be even, or it fans out into streaks.
    ring = h // 64
    for name, rows in (("north", sky[:ring]), ("south", sky[h - ring:])):
        spread = rows.std(axis=1).max()
        checks.expect(spread < 3.0, f"{name} pole cap is even across s (largest row spread {spread:.2f})")
    checks.expect(sky.max() > 200 and np.median(sky) < 40, "dark sky with bright stars")


def check_cloud(checks, data):
    cloud = load_jpeg(data + "/cloudsprite.jpg")[:, :, 0]
    h, w = cloud.shape
    checks.expect(h == w and is_power_of_two(w), f"cloud sprite is square, power of two ({w} x {h})")
    border = np.concatenate([cloud[0], cloud[-1], cloud[:, 0], cloud[:, -1]])
    checks.expect(border.max() == 0, f"cloud opacity is 0 on the border (largest {border.max()})")
    centre = cloud[h // 4: 3 * h // 4, w // 4: 3 * w // 4]
    checks.expect(centre.mean() > 60 and centre.max() > 150,
                  f"the puff is dense in the middle (mean {centre.mean():.0f}, top {centre.max()})")


def check_credits(checks, data):
    credits = load_jpeg(data + "/credits.jpg").astype(np.float64)
    h, w = credits.shape[:2]
    checks.expect(abs(w / h - 16.0 / 9.0) < 0.01, f"credits picture is 16:9 ({w} x {h})")
    # Lettering: bright ink in the middle band, darker sky at top and bottom.
    bright = (credits.min(axis=2) > 220).mean(axis=1)
    checks.expect(bright[int(h * 0.3):int(h * 0.8)].max() > 0.2 and bright[:int(h * 0.15)].max() < 0.01,
                  "credits lettering sits in the middle of a dark picture")


def check_title(checks, resources):
    with open(resources + "/title.bmp", "rb") as f:
        blob = f.read()
    magic, file_size, offset = blob[:2], struct.unpack_from("<I", blob, 2)[0], struct.unpack_from("<I", blob, 10)[0]
    header, width, height, planes, bits, compression = struct.unpack_from("<IiiHHI", blob, 14)
    checks.expect(magic == b"BM" and file_size == len(blob), "title picture is a BMP file of the size it states")
    checks.expect((width, height, bits, compression, planes) == (320, 100, 24, 0, 1),
                  f"title picture is 320 x 100, 24 bits, uncompressed (got {width} x {height}, {bits} bits, "
                  f"compression {compression})")
    pixels = np.frombuffer(blob, dtype=np.uint8, count=320 * 100 * 3, offset=offset).reshape(100, 320, 3)
    checks.expect((pixels.min(axis=2) > 230).mean() > 0.05, "title picture carries bright lettering")


def check_font(checks, data):
    font = load_jpeg(data + "/font.jpg")[:, :, 0].astype(np.int64)
    h, w = font.shape
    checks.expect(h % 8 == 0 and w % 8 == 0, f"font picture splits into 8 x 8 cells ({w} x {h})")
    cw, ch = w // 8, h // 8
    bad = []
    for r in range(8):
        for k in range(8):
            cell = font[r * ch:(r + 1) * ch, k * cw:(k + 1) * cw]
            columns = np.nonzero((cell > 8).any(axis=0))[0]
            # The font loader's measure: the first and last columns with red
            # above 8 must exist and differ.
            if len(columns) < 2 or columns[0] == columns[-1]:
                bad.append((r, k, "no width"))
            elif columns[0] == 0 or columns[-1] == cw - 1:
                bad.append((r, k, "ink touches the cell edge"))
    checks.expect(not bad, f"every font cell has a measurable glyph inside its cell {bad[:4]}")


def main():
    root = sys.argv[1]
    checks = Checks()
    check_relief(checks, root + "/data")
    check_sky(checks, root + "/data")
    check_cloud(checks, root + "/data")
    check_credits(checks, root + "/data")
    check_title(checks, root + "/resources")
    check_font(checks, root + "/data")
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
