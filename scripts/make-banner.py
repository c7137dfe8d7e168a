#!/usr/bin/env python3
"""Writes the About box's banner, res/banner.bmp: 363 x 66 pixels, 24 bits per
pixel, uncompressed, bottom-up, no colour table. With --fixtures it also
writes the palette fixtures of the banner tests: tests/fixtures/palette8.bmp
(8 bits, a full table of 256 entries, count left 0) and
tests/fixtures/palette4.bmp (4 bits, 16 entries, count given).

Standard library only; the output is the same on every run."""
import math
import os
import struct
import sys

WIDTH, HEIGHT = 363, 66

# 5 x 7 glyphs, one string per row, '#' set.
GLYPHS = {
    'A': [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    'D': ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    'E': ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    'G': [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    'I': [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    'L': ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    'N': ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    'O': [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    'R': ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    'T': ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    'V': ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    'Z': ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    ' ': ["....."] * 7,
}


def blend(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def banner_pixels():
    """Rows top to bottom, each a list of (r, g, b)."""
    left, right = (18, 38, 82), (24, 120, 140)
    rows = []
    for y in range(HEIGHT):
        shade = 1.0 - 0.25 * y / (HEIGHT - 1)
        row = []
        for x in range(WIDTH):
            r, g, b = blend(left, right, x / (WIDTH - 1))
            row.append((int(r * shade), int(g * shade), int(b * shade)))
        rows.append(row)

    def put(x, y, colour):
        if 0 <= x < WIDTH and 0 <= y < HEIGHT:
            rows[y][x] = colour

    def text(s, x0, y0, scale, colour):
        for n, ch in enumerate(s):
            glyph = GLYPHS[ch]
            for gy, line in enumerate(glyph):
                for gx, cell in enumerate(line):
                    if cell != '#':
                        continue
                    for dy in range(scale):
                        for dx in range(scale):
                            put(x0 + n * 6 * scale + gx * scale + dx, y0 + gy * scale + dy, colour)

    text("VANTOREL", 14, 8, 4, (245, 245, 240))
    text("DIGITIZER", 16, 44, 2, (170, 220, 230))

    # A hemisphere of three arcs with a stylus ray through its centre.
    cx, cy = 300, 58
    for radius, colour in ((46, (90, 170, 200)), (36, (120, 195, 215)), (26, (160, 220, 230))):
        for step in range(0, 1800):
            angle = math.pi * step / 1800
            put(int(round(cx + radius * math.cos(angle))), int(round(cy - radius * math.sin(angle))), colour)
    for t in range(0, 60):
        put(cx - 40 + t, cy - 50 + int(t * 0.8), (255, 200, 60))
        put(cx - 40 + t, cy - 49 + int(t * 0.8), (255, 200, 60))
    # A thin rule under the name.
    for x in range(14, 200):
        put(x, 39, (120, 190, 210))
    return rows


def bmp(width, height, bits, palette, rows, colours_used=0):
    """rows: top to bottom; pixels are (r, g, b) for 24 bits, indices else.
    colours_used 0 means a full table of 2 to the power of bits entries."""
    if bits == 24:
        stride = (width * 3 + 3) & ~3
    else:
        stride = ((width * bits + 31) // 32) * 4
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        if bits == 24:
            for r, g, b in row:
                line += bytes((b, g, r))
        elif bits == 8:
            line += bytes(row)
        else:  # 4 bits: two pixels a byte, the first in the high half
            for i in range(0, width, 2):
                hi = row[i]
                lo = row[i + 1] if i + 1 < width else 0
                line.append((hi << 4) | lo)
        line += b"\0" * (stride - len(line))
        data += line
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(data), 2835, 2835,
                       colours_used, 0)
    return header + info + table + bytes(data)


def fixture(bits, colours_used):
    count = 1 << bits
    # Distinct, non-grey entries, so a wrong order or a wrong source shows.
    palette = [((i * 37) % 256, (255 - i * 11) % 256, (i * 73 + 19) % 256) for i in range(count)]
    width, height = 16, 8
    rows = [[(x + y * width) % count for x in range(width)] for y in range(height)]
    return bmp(width, height, bits, palette, rows, colours_used)


def write(path, content):
    with open(path, "wb") as out:
        out.write(content)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    write(os.path.join(root, "res", "banner.bmp"), bmp(WIDTH, HEIGHT, 24, [], banner_pixels()))
    if "--fixtures" in sys.argv[1:]:
        write(os.path.join(root, "tests", "fixtures", "palette8.bmp"), fixture(8, 0))
        write(os.path.join(root, "tests", "fixtures", "palette4.bmp"), fixture(4, 16))


if __name__ == "__main__":
    main()
