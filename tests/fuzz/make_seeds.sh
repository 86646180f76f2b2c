#!/usr/bin/env bash
# Writes a small seed corpus for each fuzz target under $1 (tags/, decode/,
# picture/, key_file/), made with the real encoders the tests use: short MP3s of several
# kinds (rates, channels, tags of each version, no Info header, a change of
# rate, a WAV), JPEGs and BMPs of several layouts.
set -euo pipefail
out="${1:?usage: make_seeds.sh <folder>}"
mkdir -p "$out/tags" "$out/decode" "$out/picture" "$out/key_file"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mp3() {   # name rate channels seconds lame-options...
  local name="$1" rate="$2" channels="$3" seconds="$4"
  shift 4
  sox -R -q -n -r "$rate" -c "$channels" -b 16 "$work/$name.wav" synth "$seconds" sine 440 vol 0.4 2>/dev/null
  lame --quiet "$@" "$work/$name.wav" "$out/decode/$name.mp3"
}
mp3 stereo44 44100 2 0.2 -b 32
mp3 mono22 22050 1 0.2 -b 8
mp3 low8 8000 2 0.3 -b 8
mp3 plain48 48000 2 0.1 -b 32 -t
mp3 v1 44100 1 0.1 -b 32 --id3v1-only --ta Someone --tc Notes
mp3 v2 44100 1 0.1 -b 32 --id3v2-only --id3v2-latin1 --tt Title --ta Artist --tc Comment
mp3 v2utf16 44100 1 0.1 -b 32 --id3v2-only --id3v2-utf16 --tt Title --ta Artist
mp3 noinfo8 8000 1 0.3 -b 8 -t
mp3 noinfo44 44100 1 0.1 -b 32 -t
cat "$out/decode/noinfo8.mp3" "$out/decode/noinfo44.mp3" >"$out/decode/ratechange.mp3"
sox -R -q -n -r 8000 -c 1 -b 16 -t wav "$out/decode/recording.wav" synth 0.2 sine 440 vol 0.001 dither 2>/dev/null
ffmpeg -v error -y -i "$out/decode/stereo44.mp3" -c copy -id3v2_version 4 -metadata title=Four \
  -metadata artist=Someone "$out/decode/v24.mp3"

# Tags: the tagged files, and hand-made tags of each version and flag.
cp "$out/decode/v1.mp3" "$out/decode/v2.mp3" "$out/decode/v2utf16.mp3" "$out/decode/v24.mp3" "$out/tags/"
/usr/bin/python3 - "$out/tags" <<'PY'
import struct, sys
def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])
def tag(version, flags, body):
    return b"ID3" + bytes([version, 0, flags]) + syncsafe(len(body)) + body
def frame3(fid, value, fmt=0):
    return fid + struct.pack(">I", len(value)) + bytes([0, fmt]) + value
def frame4(fid, value, fmt=0):
    return fid + syncsafe(len(value)) + bytes([0, fmt]) + value
v1 = b"TAG" + b"Title".ljust(30, b"\0") + b"".ljust(30, b"\0") + b"Album".ljust(30, b" ") + b"1999" + \
    b"Comment".ljust(28, b"\0") + b"\0\x07" + b"\x11"
seeds = {
    "v22": tag(2, 0, b"TT2" + struct.pack(">I", 6)[1:] + b"\0Title" + b"COM" + struct.pack(">I", 9)[1:] + b"\0engwords"),
    "v23": tag(3, 0, frame3(b"TIT2", b"\0Title") + frame3(b"COMM", b"\0eng\0text") + frame3(b"TPE1", b"")),
    "v23unsync": tag(3, 0x80, frame3(b"TIT2", b"\0A\xff\x00B")),
    "v23extended": tag(3, 0x40, struct.pack(">I", 6) + b"\0" * 6 + frame3(b"TIT2", b"\0Ext")),
    "v24flags": tag(4, 0, frame4(b"TIT2", b"\x01\0\0\0\x06\0Title", 0x41) + frame4(b"COMM", b"\0eng\0x", 0x02)),
    "v24padded": tag(4, 0, frame4(b"TIT2", b"\0T") + b"\0" * 32),
    "v1only": b"\xff\xfb\x10\x00" + b"\0" * 60 + v1,
    "both": tag(3, 0, frame3(b"TIT2", b"\0Two")) + v1,
}
for name, data in seeds.items():
    open(f"{sys.argv[1]}/{name}.bin", "wb").write(data)
PY

# Pictures: JPEGs of each colour layout and coding, BMPs both ways up.
convert -seed 1 -size 16x16 plasma:fractal "$out/picture/colour.jpg"
convert -size 16x8 gradient: -colorspace Gray "$out/picture/grey.jpg"
convert -seed 2 -size 24x24 plasma:fractal -interlace Plane "$out/picture/progressive.jpg"
convert -size 8x8 xc:red -colorspace CMYK "$out/picture/cmyk.jpg"
convert -size 1x1 xc:white "$out/picture/dot.jpg"
convert -size 8x8 xc:blue "BMP3:$out/picture/picture.bmp"
/usr/bin/python3 - "$out/picture" <<'PY'
import struct, sys
# A 2 x 2 BMP stored top row first (negative height).
pixels = b"\0\0\xff\0\xff\0\0\0" * 2
header = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, 2, -2, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
open(f"{sys.argv[1]}/topdown.bmp", "wb").write(header + info + pixels)
PY
# Settings files: one as the show writes it, and the format's corners.
printf '# The set-up choices\n# of the last run\n\n[setup]\nmode=1920x1080@60\naspect=16:9\nfullscreen=true\nloop=false\nantialias=false\n' \
  >"$out/key_file/written.conf"
printf '\xef\xbb\xbf[setup]\r\n  mode = 800x600 \r\n[other]\nx=1\n[setup]  \nname[de_DE.UTF-8@euro]=\\s\\n\\t\\r\\\\ k\xc3\xa4se\n' \
  >"$out/key_file/corners.conf"
printf '[setup]\nbad=\\q\nend=\\\nutf=\xff\xfe\n[set\n' >"$out/key_file/broken.conf"
echo "seeds: $(find "$out" -type f | wc -l) files in $out"
