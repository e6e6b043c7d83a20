"""Draws the program's icon, a form sheet with a pen, as one PNG per size the desktop asks for.

Usage: make_icon.py OUTPUT_FOLDER SIZE...
Writes dextrel-SIZE.png for each size in pixels. The picture is made from shapes given on a
square of side 1, sampled several times per pixel for smooth edges, so the build needs nothing but
Python's standard library.
"""
import math
import os
import struct
import sys
import zlib

NAVY = (22, 52, 112, 255)
SKY = (96, 150, 220, 255)
PAPER = (255, 255, 255, 255)
FOLD = (214, 224, 240, 255)
GREY = (150, 160, 176, 255)
GOLD = (226, 170, 40, 255)
INK = (30, 30, 40, 255)

# The sheet: its edges, and the size of the folded corner at its top right.
LEFT, TOP, RIGHT, BOTTOM, CORNER = 0.12, 0.05, 0.74, 0.95, 0.16
# The pen lies from its cap at the top right down to its nib on the sheet.
PEN_CAP = (0.93, 0.20)
PEN_NIB = (0.42, 0.78)
PEN_HALF_WIDTH = 0.075


def inside_sheet(x, y):
    if not (LEFT <= x <= RIGHT and TOP <= y <= BOTTOM):
        return False
    return (x - (RIGHT - CORNER)) - (y - TOP) <= 0


def inside_fold(x, y):
    # The turned-down corner: the triangle below the diagonal of the corner's square.
    return RIGHT - CORNER <= x <= RIGHT and TOP <= y <= TOP + CORNER and (x - (RIGHT - CORNER)) <= (y - TOP)


def on_outline(x, y, width):
    if not inside_sheet(x, y):
        return False
    near_edge = x - LEFT < width or RIGHT - x < width or y - TOP < width or BOTTOM - y < width
    diagonal = abs((x - (RIGHT - CORNER)) - (y - TOP)) / math.sqrt(2) < width
    return near_edge or diagonal


def ruled_lines(size):
    """The form's lines as (top, left, right, thickness): fewer and bolder where pixels are few."""
    if size <= 24:
        return [(0.36, 0.22, 0.62, 0.08), (0.56, 0.22, 0.50, 0.08)]
    return [(0.30, 0.22, 0.56, 0.045), (0.42, 0.22, 0.64, 0.045), (0.54, 0.22, 0.64, 0.045),
            (0.66, 0.22, 0.40, 0.045)]


def pen_frame(x, y):
    """The point in the pen's own frame: distance along it from the nib, and across it."""
    dx, dy = PEN_CAP[0] - PEN_NIB[0], PEN_CAP[1] - PEN_NIB[1]
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length
    px, py = x - PEN_NIB[0], y - PEN_NIB[1]
    return px * ux + py * uy, -px * uy + py * ux, length


def pen_colour(x, y, size):
    along, across, length = pen_frame(x, y)
    nib = 0.16
    if along < 0 or along > length:
        return None
    if along < nib:
        # The nib narrows to its point; its dark tip is the last third.
        if abs(across) > PEN_HALF_WIDTH * along / nib:
            return None
        return INK if along < nib / 3 else GOLD
    if abs(across) > PEN_HALF_WIDTH:
        return None
    if size >= 32 and along > length - 0.10:
        return SKY
    return NAVY


def colour_at(x, y, size):
    pen = pen_colour(x, y, size)
    if pen:
        return pen
    outline = 0.03 if size <= 24 else 0.018
    if on_outline(x, y, outline):
        return GREY
    if inside_fold(x, y):
        return FOLD
    if inside_sheet(x, y):
        for top, left, right, thickness in ruled_lines(size):
            if left <= x <= right and top <= y <= top + thickness:
                return SKY
        return PAPER
    return None


def pixel(px, py, size, samples):
    totals = [0, 0, 0, 0]
    for sy in range(samples):
        for sx in range(samples):
            colour = colour_at((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size, size)
            if colour:
                for i in range(3):
                    totals[i] += colour[i]
                totals[3] += 1
    count = samples * samples
    if totals[3] == 0:
        return (0, 0, 0, 0)
    # Colour averaged over the covered samples, coverage as alpha.
    return tuple(round(totals[i] / totals[3]) for i in range(3)) + (round(255 * totals[3] / count),)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(size):
    samples = 4 if size <= 64 else 2
    rows = b"".join(
        b"\0" + bytes(c for x in range(size) for c in pixel(x, y, size, samples)) for y in range(size))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
            chunk(b"IEND", b""))


if __name__ == "__main__":
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for size in map(int, sys.argv[2:]):
        with open(os.path.join(folder, "dextrel-%d.png" % size), "wb") as out:
            out.write(png(size))
