"""PNG pictures as a browser hands them out (a canvas read back, a
screenshot) turned into the 24-bit BMP files the desktop's capture writes,
so one comparison tool reads both. Standard library only: zlib for the
compressed data, the five PNG row filters undone here."""
import struct
import zlib


class PictureError(Exception):
    pass


def decode_png(data):
    """(width, height, rgb) of an 8-bit, non-interlaced truecolour PNG
    (with or without alpha; alpha is dropped); rgb holds the rows top
    first, 3 bytes a pixel."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise PictureError("not a PNG file")
    pos, idat, header = 8, bytearray(), None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length:
            raise PictureError("a PNG chunk cut short")
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    if header is None:
        raise PictureError("a PNG file with no header")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise PictureError(f"a PNG of depth {depth}, colour type {colour}, interlace {interlace}: only 8-bit RGB/RGBA is read")
    channels = 3 if colour == 2 else 4
    stride = width * channels
    raw = zlib.decompress(bytes(idat))
    if len(raw) != height * (stride + 1):
        raise PictureError("PNG data of the wrong size")
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        _unfilter(kind, row, previous, channels)
        rows.append(row)
        previous = row
    if channels == 3:
        return width, height, b"".join(bytes(r) for r in rows)
    rgb = bytearray(width * height * 3)
    for y, row in enumerate(rows):
        out = y * width * 3
        rgb[out:out + width * 3:3] = row[0::4]
        rgb[out + 1:out + width * 3:3] = row[1::4]
        rgb[out + 2:out + width * 3:3] = row[2::4]
    return width, height, bytes(rgb)


def _unfilter(kind, row, previous, bpp):
    n = len(row)
    if kind == 0:
        return
    if kind == 1:
        for i in range(bpp, n):
            row[i] = (row[i] + row[i - bpp]) & 0xFF
    elif kind == 2:
        for i in range(n):
            row[i] = (row[i] + previous[i]) & 0xFF
    elif kind == 3:
        for i in range(n):
            left = row[i - bpp] if i >= bpp else 0
            row[i] = (row[i] + ((left + previous[i]) >> 1)) & 0xFF
    elif kind == 4:
        for i in range(n):
            a = row[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            predictor = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
            row[i] = (row[i] + predictor) & 0xFF
    else:
        raise PictureError(f"unknown PNG row filter {kind}")


def bmp_bytes(width, height, rgb):
    """A 24-bit bottom-up BMP of `rgb` (rows top first, as decode_png gives)."""
    stride = (width * 3 + 3) // 4 * 4
    pad = bytes(stride - width * 3)
    body = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray(rgb[y * width * 3:(y + 1) * width * 3])
        row[0::3], row[2::3] = row[2::3], row[0::3]   # BMP keeps blue first
        body += row + pad
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    return header + info + bytes(body)


def png_to_bmp(png, path):
    """Writes the PNG bytes `png` as a BMP file at `path`; returns (width, height)."""
    width, height, rgb = decode_png(png)
    with open(path, "wb") as f:
        f.write(bmp_bytes(width, height, rgb))
    return width, height
