"""PNG decoding (each of the five row filters, RGB and RGBA) and the BMP
layout the comparison tool reads, on a small seeded picture."""
import random
import struct
import unittest
import zlib

from pictures import PictureError, bmp_bytes, decode_png


def seeded_pixels(width, height, channels, seed=7):
    rng = random.Random(seed)
    return [bytes(rng.randrange(256) for _ in range(width * channels)) for _ in range(height)]


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def filtered(kind, row, previous, bpp):
    # The encoder's side of each of the five row filters, so every one the decoder undoes is tried.
    out = bytearray()
    for i, x in enumerate(row):
        a = row[i - bpp] if i >= bpp else 0
        b = previous[i]
        c = previous[i - bpp] if i >= bpp else 0
        predictor = [0, a, b, (a + b) >> 1, paeth(a, b, c)][kind]
        out.append((x - predictor) & 0xFF)
    return bytes(out)


def encode_png(width, height, channels, rows, filters):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw, previous = bytearray(), bytes(width * channels)
    for y, row in enumerate(rows):
        kind = filters[y % len(filters)]
        raw += bytes([kind]) + filtered(kind, row, previous, channels)
        previous = row
    header = struct.pack(">IIBBBBB", width, height, 8, 2 if channels == 3 else 6, 0, 0, 0)
    idat = zlib.compress(bytes(raw), 9)
    # The data split over two IDAT chunks, as encoders of big pictures do.
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", idat[:10])
            + chunk(b"IDAT", idat[10:]) + chunk(b"IEND", b""))


class DecodePng(unittest.TestCase):
    def test_each_filter_rgb_and_rgba(self):
        width, height = 7, 5
        for channels in (3, 4):
            rows = seeded_pixels(width, height, channels)
            expected = b"".join(bytes(r[i] for i in range(len(r)) if i % channels < 3) for r in rows)
            for filters in ([0], [1], [2], [3], [4], [4, 3, 2, 1, 0]):
                with self.subTest(channels=channels, filters=filters):
                    png = encode_png(width, height, channels, rows, filters)
                    self.assertEqual(decode_png(png), (width, height, expected))

    def test_refuses_what_it_does_not_read(self):
        rows = seeded_pixels(2, 2, 3)
        good = encode_png(2, 2, 3, rows, [0])
        sixteen_bit = good[:24] + b"\x10" + good[25:]
        with self.assertRaises(PictureError):
            decode_png(b"GIF89a" + bytes(20))
        with self.assertRaisesRegex(PictureError, "depth 16"):
            decode_png(sixteen_bit)


class BmpLayout(unittest.TestCase):
    def test_bottom_up_blue_first_rows_padded_to_four_bytes(self):
        width, height = 7, 3   # 21 bytes of pixels a row, 3 of padding
        rgb = bytes(b for y in range(height) for x in range(width) for b in (x, 10 * y, 200 + x))
        data = bmp_bytes(width, height, rgb)
        self.assertEqual(data[:2], b"BM")
        self.assertEqual(struct.unpack("<I", data[2:6])[0], len(data))
        self.assertEqual(len(data), 54 + 24 * height)
        self.assertEqual(struct.unpack("<iiHH", data[18:30]), (width, height, 1, 24))
        for x, y in [(0, 0), (6, 0), (3, 1), (6, 2)]:
            # Picture row y (top first) is file row height - 1 - y.
            at = 54 + 24 * (height - 1 - y) + 3 * x
            self.assertEqual(tuple(data[at:at + 3]), (200 + x, 10 * y, x), f"pixel {x},{y}")
        self.assertEqual(data[54 + 21:54 + 24], bytes(3))


if __name__ == "__main__":
    unittest.main()
