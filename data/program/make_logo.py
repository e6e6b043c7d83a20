"""Draws the program's logo (a PNG) for the quick-start window and the About box.

Usage: make_logo.py OUTPUT.png
The picture is made from shapes only, so the build needs nothing but Python's standard library.
"""
import struct
import sys
import zlib

WIDTH, HEIGHT = 240, 64
NAVY = (22, 52, 112)
SKY = (96, 150, 220)
WHITE = (255, 255, 255)
GREY = (200, 206, 216)


def pixel(x, y):
    # A navy badge with a white quill-like "D" on the left, ruled lines of a form on the right.
    if 8 <= x < 56 and 8 <= y < 56:
        cx, cy = x - 24, y - 32
        in_bowl = cx >= 0 and cx * cx + cy * cy <= 18 * 18 and cx * cx + cy * cy >= 11 * 11
        in_stem = -10 <= cx < -3 and -18 <= cy <= 18
        in_bars = cx >= -10 and cx < 0 and (-18 <= cy < -11 or 11 < cy <= 18)
        return WHITE if (in_bowl or in_stem or in_bars) else NAVY
    if 68 <= x < 232:
        for top in (14, 28, 42):
            if top <= y < top + 3:
                return SKY if x < 68 + (232 - 68) * (3 - (top - 14) // 14) // 3 else GREY
    return WHITE


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png():
    rows = b"".join(b"\0" + bytes(c for x in range(WIDTH) for c in pixel(x, y)) for y in range(HEIGHT))
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as out:
        out.write(png())
