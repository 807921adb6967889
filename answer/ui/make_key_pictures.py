#!/usr/bin/env python3
"""Draws the keypad pictures: the exponent key at rest (sisuu.bmp), the
exponent key while the caret is in an exponent (sisuu2.bmp) and the comma
key (comma.bmp). 24-bit Windows bitmaps. Usage: make_key_pictures.py OUTDIR"""
import struct
import sys

# 5 x 7 glyphs, '#' = ink
GLYPHS = {
    'x': [".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"],
    'n': ["...", "##.", "#.#", "#.#"],
    ',': ["##", "##", ".#", "#."],
}


def bmp(width, height, pixels):
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for x in range(width):
            r, g, b = pixels[y][x]
            line += bytes((b, g, r))
        line += b"\0" * (row - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 3780, 3780, 0, 0)
    return header + info + bytes(data)


def canvas(w, h, colour):
    return [[colour for _ in range(w)] for _ in range(h)]


def put(pix, glyph, left, top, scale, colour):
    for gy, line in enumerate(GLYPHS[glyph]):
        for gx, ch in enumerate(line):
            if ch == '#':
                for dy in range(scale):
                    for dx in range(scale):
                        y, x = top + gy * scale + dy, left + gx * scale + dx
                        if 0 <= y < len(pix) and 0 <= x < len(pix[0]):
                            pix[y][x] = colour


def exponent_key(background, exponent_colour, frame):
    w, h = 40, 20
    pix = canvas(w, h, background)
    put(pix, 'x', 9, 2, 2, (0, 0, 0))           # base letter
    put(pix, 'n', 22, 1, 2, exponent_colour)    # raised small letter
    if frame:
        for x in range(21, 30):
            pix[0][x] = exponent_colour
            pix[10][x] = exponent_colour
        for y in range(0, 11):
            pix[y][21] = exponent_colour
            pix[y][29] = exponent_colour
    return bmp(w, h, pix)


def comma_key():
    w, h = 20, 20
    pix = canvas(w, h, (192, 192, 192))
    put(pix, ',', 7, 6, 3, (0, 0, 255))
    return bmp(w, h, pix)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    with open(f"{out}/sisuu.bmp", "wb") as f:
        f.write(exponent_key((192, 192, 192), (0, 0, 0), False))
    with open(f"{out}/sisuu2.bmp", "wb") as f:
        f.write(exponent_key((255, 255, 192), (255, 0, 0), True))
    with open(f"{out}/comma.bmp", "wb") as f:
        f.write(comma_key())


if __name__ == "__main__":
    main()
