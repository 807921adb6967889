#!/usr/bin/env python3
"""Writes the pointing-hand pointer of the problem page's hot spots as a
Windows cursor file (32 x 32, two colours plus transparency, hotspot at the
tip of the index finger).

    python3 grading/ui/tools/make_hpoint_cur.py content/files/H_point.cur
"""
import struct
import sys

# '#' black outline, '.' white fill, ' ' transparent. 32 columns each.
ART = [
    "      ##                        ",
    "     #..#                       ",
    "     #..#                       ",
    "     #..#                       ",
    "     #..#                       ",
    "     #..###                     ",
    "     #..#..###                  ",
    "     #..#..#..##                ",
    "     #..#..#..#.#               ",
    " ### #..#..#..#..#              ",
    " #..##........#..#              ",
    " #...#...........#              ",
    "  #..#...........#              ",
    "  #..............#              ",
    "   #.............#              ",
    "   #.............#              ",
    "    #...........#               ",
    "    #...........#               ",
    "     #.........#                ",
    "     #.........#                ",
    "     ###########                ",
]
HOTSPOT = (6, 0)
SIZE = 32


def pixel(x, y):
    if y < len(ART) and x < len(ART[y]):
        return ART[y][x]
    return " "


def build():
    xor_rows = []
    and_rows = []
    for y in range(SIZE):
        xr = 0
        ar = 0
        for x in range(SIZE):
            c = pixel(x, y)
            bit = 1 << (SIZE - 1 - x)
            if c == " ":
                ar |= bit          # transparent: AND 1, XOR 0
            elif c == ".":
                xr |= bit          # white: AND 0, XOR 1 (palette entry 1)
            # '#': black, AND 0, XOR 0
        xor_rows.append(struct.pack(">I", xr))
        and_rows.append(struct.pack(">I", ar))
    # bitmaps are stored bottom-up
    pixels = b"".join(reversed(xor_rows)) + b"".join(reversed(and_rows))
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 1, 0,
                         len(pixels), 0, 0, 2, 0)
    palette = struct.pack("<BBBB", 0, 0, 0, 0) + struct.pack("<BBBB", 255, 255, 255, 0)
    image = header + palette + pixels
    icondir = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 2, 0, HOTSPOT[0], HOTSPOT[1],
                        len(image), 6 + 16)
    return icondir + entry + image


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "H_point.cur"
    with open(out, "wb") as f:
        f.write(build())
