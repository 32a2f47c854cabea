#!/usr/bin/env python3
"""Draws the library's skin pictures (bitmaps and the hand cursor) into skinui/res.

Run it again after changing a picture; the files it writes are kept in the repository so that
the build does not need it. Magenta (255, 0, 255) is the key colour of the skin pictures.
"""
import os
import struct
import sys

KEY = (255, 0, 255)
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")


def bmp(path, pixels, bits):
    """pixels: rows top to bottom of (r, g, b). bits: 4, 8 or 24."""
    h = len(pixels)
    w = len(pixels[0])
    palette = []
    if bits in (4, 8):
        for row in pixels:
            for p in row:
                if p not in palette:
                    palette.append(p)
        if len(palette) > (1 << bits):
            sys.exit("%s: %d colours do not fit %d bits" % (path, len(palette), bits))
        palette += [(0, 0, 0)] * ((1 << bits) - len(palette))
    row_bytes = ((w * bits + 31) // 32) * 4
    data = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        if bits == 24:
            for r, g, b in row:
                line += bytes((b, g, r))
        elif bits == 8:
            line += bytes(palette.index(p) for p in row)
        else:
            idx = [palette.index(p) for p in row] + [0]
            for i in range(0, w, 2):
                line.append((idx[i] << 4) | (idx[i + 1] if i + 1 < w else 0))
        line += bytes(row_bytes - len(line))
        data += line
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = 14 + 40 + len(pal)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, 0, len(data), 2835, 2835,
                       len(palette), 0)
    with open(os.path.join(OUT, path), "wb") as f:
        f.write(header + info + pal + data)


def canvas(w, h, colour):
    return [[colour for _ in range(w)] for _ in range(h)]


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def round_button(face, edge):
    """A 16 x 16 rounded square on the key colour, shaded from light to face."""
    img = canvas(16, 16, KEY)
    for y in range(16):
        for x in range(16):
            corner = (x in (0, 15) and y in (0, 1, 14, 15)) or (y in (0, 15) and x in (1, 14))
            if corner:
                continue
            border = x in (0, 15) or y in (0, 15) or (x in (1, 14) and y in (1, 14))
            img[y][x] = edge if border else lerp((255, 255, 255), face, min(1.0, y / 9.0))
    return img


def glyph(img, points, colour):
    for x, y in points:
        img[y][x] = colour


def cross():
    pts = []
    for i in range(5, 11):
        pts += [(i, i), (i, 15 - i), (i + 1, i) if i < 10 else (i, i), (i + 1, 15 - i) if i < 10 else (i, 15 - i)]
    return pts


def box():
    pts = []
    for i in range(4, 12):
        pts += [(i, 4), (i, 5), (i, 11), (4, i), (11, i)]
    return pts


def bar():
    return [(i, y) for i in range(4, 12) for y in (10, 11)]


def caption_set(glyph_pts, faces):
    out = []
    for face, edge in faces:
        img = round_button(face, edge)
        glyph(img, glyph_pts, (255, 255, 255))
        out.append(img)
    return out


def radio_check_strip():
    """Twelve 16 x 16 images: radio normal, checked, hot, hot checked, disabled, disabled checked;
    then the same six of the check box."""
    strip = canvas(192, 16, KEY)
    looks = [((255, 255, 255), (125, 125, 126), (40, 120, 200)),
             ((255, 250, 235), (229, 151, 0), (40, 120, 200)),
             ((236, 236, 236), (180, 180, 180), (160, 160, 160))]
    for kind in range(2):
        for look in range(3):
            fill, edge, mark = looks[look]
            for checked in range(2):
                n = kind * 6 + look * 2 + checked
                ox = n * 16
                for y in range(16):
                    for x in range(16):
                        if kind == 0:
                            d = ((x - 7.5) ** 2 + (y - 7.5) ** 2) ** 0.5
                            if d <= 6.0:
                                strip[y][ox + x] = edge if d > 5.0 else fill
                                if checked and d <= 2.6:
                                    strip[y][ox + x] = mark
                        else:
                            if 2 <= x <= 13 and 2 <= y <= 13:
                                border = x in (2, 13) or y in (2, 13)
                                strip[y][ox + x] = edge if border else fill
                if kind == 1 and checked:
                    for x, y in [(5, 8), (6, 9), (7, 10), (8, 9), (9, 8), (10, 7), (11, 6),
                                 (5, 7), (6, 8), (7, 9), (8, 8), (9, 7), (10, 6), (11, 5)]:
                        strip[y][ox + x] = mark
    return strip


def drop_strip():
    """Three 16 x 16 drop buttons (normal, hot, pressed) on white, the mask colour here."""
    strip = canvas(48, 16, (255, 255, 255))
    faces = [((222, 230, 245), (125, 125, 126)), ((200, 224, 252), (0, 151, 229)),
             ((170, 200, 240), (0, 110, 190))]
    for n, (face, edge) in enumerate(faces):
        ox = n * 16
        for y in range(1, 15):
            for x in range(1, 15):
                border = x in (1, 14) or y in (1, 14)
                strip[y][ox + x] = edge if border else lerp((250, 250, 250), face, y / 14.0)
        for row, half in enumerate(range(4, 0, -1)):
            for x in range(8 - half, 8 + half):
                strip[6 + row][ox + x] = (60, 60, 60)
    return strip


def cursor(path):
    """A 32 x 32 pointing hand, hot spot (6, 0), as a 1-bit .cur."""
    rows = [
        "......##",
        ".....#..#",
        ".....#..#",
        ".....#..#",
        ".....#..#",
        ".....#..###",
        ".....#..#..###",
        ".....#..#..#..##",
        ".##..#..#..#..#.#",
        "#..#.#........#..#",
        "#...##...........#",
        ".#...#...........#",
        "..#..............#",
        "..#..............#",
        "...#............#",
        "...#............#",
        "....#..........#",
        "....#..........#",
        ".....##########",
    ]
    # Outline '#', inside of the outline white, everything else transparent.
    w = h = 32
    shape = [[0] * w for _ in range(h)]  # 0 transparent, 1 black, 2 white
    for y, row in enumerate(rows):
        for x, c in enumerate(row):
            if c == "#":
                shape[y][x + 1] = 1
    for y in range(h):
        xs = [x for x in range(w) if shape[y][x] == 1]
        if len(xs) >= 2:
            for x in range(xs[0] + 1, xs[-1]):
                if shape[y][x] == 0:
                    shape[y][x] = 2
    hot = (6, 0)
    # Shift so the finger tip lies at the hot spot's column.
    xor_rows, and_rows = [], []
    for y in reversed(range(h)):
        xb = bytearray(4)
        ab = bytearray(4)
        for x in range(w):
            v = shape[y][x]
            if v == 0:
                ab[x // 8] |= 0x80 >> (x % 8)
            elif v == 2:
                xb[x // 8] |= 0x80 >> (x % 8)
        xor_rows.append(bytes(xb))
        and_rows.append(bytes(ab))
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    pal = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    image = info + pal + b"".join(xor_rows) + b"".join(and_rows)
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", w, h, 0, 0, hot[0], hot[1], len(image), 6 + 16)
    with open(os.path.join(OUT, path), "wb") as f:
        f.write(header + entry + image)


def main():
    # Progress bar: the part not yet done (3 x 8) and the part done (12 x 8).
    rest = [[lerp((250, 250, 250), (222, 226, 232), y / 7.0)] * 3 for y in range(8)]
    for y in range(8):
        rest[y][2] = lerp(rest[y][2], (200, 200, 200), 0.3)
    bmp("progress_rest.bmp", rest, 24)
    done = []
    for y in range(8):
        base = lerp((120, 200, 120), (30, 140, 50), y / 7.0)
        done.append([lerp(base, (255, 255, 255), 0.35) if x < 2 else base for x in range(12)])
    bmp("progress_done.bmp", done, 24)
    # Pushed-in check box drawn like a button: a 4 x 4 two-tone weave.
    weave = [[(255, 255, 255) if (x + y) % 2 == 0 else (192, 220, 240) for x in range(4)]
             for y in range(4)]
    bmp("checked_weave.bmp", weave, 4)
    red = [((232, 17, 35), (150, 20, 30)), ((200, 70, 60), (120, 40, 40)),
           ((160, 10, 20), (100, 10, 15))]
    hover, normal, pressed = caption_set(cross(), red)
    bmp("close_hover.bmp", hover, 24)
    bmp("close_normal.bmp", normal, 24)
    bmp("close_pressed.bmp", pressed, 24)
    blue = [((40, 80, 160), (20, 40, 100)), ((70, 130, 210), (30, 70, 140)),
            ((90, 110, 150), (50, 60, 90))]
    for name, pts in (("max", box()), ("min", bar())):
        pressed, hover, normal = caption_set(pts, blue)
        bmp(name + "_pressed.bmp", pressed, 8)
        bmp(name + "_hover.bmp", hover, 8)
        bmp(name + "_normal.bmp", normal, 8)
    bmp("check_radio.bmp", radio_check_strip(), 24)
    bmp("combo_drop.bmp", drop_strip(), 8)
    band = [[lerp((252, 252, 253), (214, 222, 234), y / 20.0)] for y in range(21)]
    band[20] = [(180, 190, 205)]
    bmp("title_band.bmp", band, 8)
    cursor("hand.cur")


if __name__ == "__main__":
    main()
