#!/usr/bin/env python3
"""Draws a stamp picture (a 24-bit BMP) from its description.

A description is a text file of commands, one a line; a line beginning with "#" is a comment:
  size W H              the picture's width and height in pixels
  background #RRGGBB    fills the picture
  ink #RRGGBB           the colour of what follows
  frame INSET WIDTH     a rectangle INSET pixels inside the edge, WIDTH pixels wide
  ring RADIUS WIDTH     a circle around the centre, WIDTH pixels wide inside RADIUS
  text SCALE Y TEXT     TEXT in capitals, centred, its top at row Y, each dot SCALE pixels square
The same description always gives the same bytes.
"""
import struct
import sys

FONT = {
    'A': '01110 10001 10001 11111 10001 10001 10001', 'B': '11110 10001 10001 11110 10001 10001 11110',
    'C': '01110 10001 10000 10000 10000 10001 01110', 'D': '11100 10010 10001 10001 10001 10010 11100',
    'E': '11111 10000 10000 11110 10000 10000 11111', 'F': '11111 10000 10000 11110 10000 10000 10000',
    'G': '01110 10001 10000 10111 10001 10001 01111', 'H': '10001 10001 10001 11111 10001 10001 10001',
    'I': '01110 00100 00100 00100 00100 00100 01110', 'J': '00111 00010 00010 00010 00010 10010 01100',
    'K': '10001 10010 10100 11000 10100 10010 10001', 'L': '10000 10000 10000 10000 10000 10000 11111',
    'M': '10001 11011 10101 10101 10001 10001 10001', 'N': '10001 10001 11001 10101 10011 10001 10001',
    'O': '01110 10001 10001 10001 10001 10001 01110', 'P': '11110 10001 10001 11110 10000 10000 10000',
    'Q': '01110 10001 10001 10001 10101 10010 01101', 'R': '11110 10001 10001 11110 10100 10010 10001',
    'S': '01111 10000 10000 01110 00001 00001 11110', 'T': '11111 00100 00100 00100 00100 00100 00100',
    'U': '10001 10001 10001 10001 10001 10001 01110', 'V': '10001 10001 10001 10001 10001 01010 00100',
    'W': '10001 10001 10001 10101 10101 10101 01010', 'X': '10001 10001 01010 00100 01010 10001 10001',
    'Y': '10001 10001 10001 01010 00100 00100 00100', 'Z': '11111 00001 00010 00100 01000 10000 11111',
    '0': '01110 10001 10011 10101 11001 10001 01110', '1': '00100 01100 00100 00100 00100 00100 01110',
    '2': '01110 10001 00001 00010 00100 01000 11111', '3': '11111 00010 00100 00010 00001 10001 01110',
    '4': '00010 00110 01010 10010 11111 00010 00010', '5': '11111 10000 11110 00001 00001 10001 01110',
    '6': '00110 01000 10000 11110 10001 10001 01110', '7': '11111 00001 00010 00100 01000 01000 01000',
    '8': '01110 10001 10001 01110 10001 10001 01110', '9': '01110 10001 10001 01111 00001 00010 01100',
    ' ': '00000 00000 00000 00000 00000 00000 00000', '-': '00000 00000 00000 11111 00000 00000 00000',
    '.': '00000 00000 00000 00000 00000 01100 01100', '&': '01100 10010 10100 01000 10101 10010 01101',
    '/': '00000 00001 00010 00100 01000 10000 00000',
}


def colour(text):
    value = int(text.lstrip('#'), 16)
    return ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)


def draw(lines, source):
    pixels = None
    width = height = 0
    ink = (0, 0, 0)

    def plot(x, y):
        if 0 <= x < width and 0 <= y < height:
            pixels[y][x] = ink

    for number, raw in enumerate(lines, 1):
        line = raw.strip()
        if not line or line.startswith('#'):
            continue
        word, _, rest = line.partition(' ')
        if word == 'size':
            width, height = (int(v) for v in rest.split())
            pixels = [[(255, 255, 255)] * width for _ in range(height)]
        elif pixels is None:
            sys.exit(f'{source}:{number}: "size" must come first')
        elif word == 'background':
            fill = colour(rest.split()[0])
            pixels = [[fill] * width for _ in range(height)]
        elif word == 'ink':
            ink = colour(rest.split()[0])
        elif word == 'frame':
            inset, thick = (int(v) for v in rest.split())
            for y in range(height):
                for x in range(width):
                    d = min(x - inset, y - inset, width - 1 - inset - x, height - 1 - inset - y)
                    if 0 <= d < thick:
                        plot(x, y)
        elif word == 'ring':
            radius, thick = (int(v) for v in rest.split())
            cx, cy = (width - 1) / 2, (height - 1) / 2
            for y in range(height):
                for x in range(width):
                    r2 = (x - cx) ** 2 + (y - cy) ** 2
                    if (radius - thick) ** 2 <= r2 <= radius ** 2:
                        plot(x, y)
        elif word == 'text':
            scale, top, text = rest.split(' ', 2)
            scale, top = int(scale), int(top)
            glyphs = [FONT[c] for c in text.upper()]
            left = (width - (len(glyphs) * 6 - 1) * scale) // 2
            for i, glyph in enumerate(glyphs):
                for row, bits in enumerate(glyph.split()):
                    for col, bit in enumerate(bits):
                        if bit == '1':
                            for dy in range(scale):
                                for dx in range(scale):
                                    plot(left + (i * 6 + col) * scale + dx, top + row * scale + dy)
        else:
            sys.exit(f'{source}:{number}: unknown command "{word}"')
    if pixels is None:
        sys.exit(f'{source}: no "size" line')
    return width, height, pixels


def bmp(width, height, pixels):
    stride = (width * 3 + 3) & ~3
    body = bytearray()
    for row in reversed(pixels):
        for r, g, b in row:
            body += bytes((b, g, r))
        body += b'\0' * (stride - width * 3)
    header = struct.pack('<2sIHHI', b'BM', 54 + len(body), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    return header + info + bytes(body)


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: make_stamp.py DESCRIPTION OUTPUT.bmp')
    with open(sys.argv[1], encoding='utf-8') as f:
        width, height, pixels = draw(f.read().splitlines(), sys.argv[1])
    with open(sys.argv[2], 'wb') as f:
        f.write(bmp(width, height, pixels))


if __name__ == '__main__':
    main()
