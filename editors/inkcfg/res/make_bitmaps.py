#!/usr/bin/env python3
"""Draws Pelvor's tool bar bitmap, the temperature mark beside the range dialog's fields and the
program icon into this folder.

Run it again after changing a picture; the files it writes are kept in the repository so that
the build does not need it.
"""
import os
import struct

OUT = os.path.dirname(os.path.abspath(__file__))
FACE = (192, 192, 192)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
BLUE = (0, 0, 160)
RED = (200, 0, 0)
YELLOW = (240, 200, 40)


def canvas(w, h, fill):
    return [[fill for _ in range(w)] for _ in range(h)]


def rect(p, x0, y0, x1, y1, c):
    for y in range(max(0, y0), min(len(p), y1)):
        for x in range(max(0, x0), min(len(p[0]), x1)):
            p[y][x] = c


def frame(p, x0, y0, x1, y1, c):
    rect(p, x0, y0, x1, y0 + 1, c)
    rect(p, x0, y1 - 1, x1, y1, c)
    rect(p, x0, y0, x0 + 1, y1, c)
    rect(p, x1 - 1, y0, x1, y1, c)


def page(p, x, y0, x1, y1):
    rect(p, x, y0, x1, y1, WHITE)
    frame(p, x, y0, x1, y1, BLACK)


def thermometer(p, x, y):
    rect(p, x + 6, y + 1, x + 9, y + 10, WHITE)
    frame(p, x + 5, y, x + 10, y + 11, BLACK)
    rect(p, x + 6, y + 6, x + 9, y + 10, RED)
    rect(p, x + 4, y + 10, x + 11, y + 14, RED)
    frame(p, x + 4, y + 10, x + 11, y + 15, BLACK)
    for k in range(3):
        rect(p, x + 10, y + 2 + 3 * k, x + 13, y + 3 + 3 * k, BLACK)


def button(p, index, draw):
    draw(p, index * 16)


def new_doc(p, x):
    page(p, x + 3, 1, x + 13, 14)


def open_doc(p, x):
    rect(p, x + 1, 4, x + 7, 6, YELLOW)
    rect(p, x + 1, 5, x + 15, 13, YELLOW)
    frame(p, x + 1, 5, x + 15, 13, BLACK)


def save_doc(p, x):
    rect(p, x + 2, 1, x + 14, 14, BLUE)
    rect(p, x + 4, 2, x + 12, 7, WHITE)
    rect(p, x + 5, 10, x + 11, 14, GREY)


def cut(p, x):
    for k in range(6):
        p[1 + k][x + 4 + k] = BLACK
        p[1 + k][x + 11 - k] = BLACK
    frame(p, x + 2, 8, x + 7, 13, BLACK)
    frame(p, x + 9, 8, x + 14, 13, BLACK)


def copy(p, x):
    page(p, x + 1, 1, x + 9, 11)
    page(p, x + 6, 4, x + 14, 14)


def paste(p, x):
    rect(p, x + 2, 2, x + 12, 14, YELLOW)
    frame(p, x + 2, 2, x + 12, 14, BLACK)
    rect(p, x + 5, 1, x + 9, 3, GREY)
    page(p, x + 7, 6, x + 15, 14)


def printer(p, x):
    page(p, x + 4, 1, x + 12, 6)
    rect(p, x + 1, 6, x + 15, 12, GREY)
    frame(p, x + 1, 6, x + 15, 12, BLACK)
    page(p, x + 4, 10, x + 12, 14)


def temp_range(p, x):
    thermometer(p, x, 0)


def style(kind):
    def draw(p, x):
        for r in range(3):
            y = 2 + 4 * r
            if kind == 0:
                rect(p, x + 2, y, x + 6, y + 3, BLUE)
                rect(p, x + 8, y, x + 14, y + 3, BLUE)
            elif kind == 1:
                rect(p, x + 2, y + 1, x + 4, y + 2, BLACK)
                rect(p, x + 6, y + 1, x + 14, y + 2, BLACK)
            else:
                rect(p, x + 2, y, x + 14, y + 3, WHITE)
                frame(p, x + 2, y, x + 14, y + 3, BLACK)
    return draw


def about(p, x):
    rect(p, x + 6, 2, x + 10, 5, BLUE)
    rect(p, x + 6, 7, x + 10, 14, BLUE)


def write_bmp(name, p):
    h, w = len(p), len(p[0])
    stride = (w * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(p):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += bytes(stride - len(line))
        data += line
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 0, 0, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(head + info + data)


def write_ico(name, p):
    n = len(p)
    xor = bytearray()
    for row in reversed(p):
        for r, g, b in row:
            xor += bytes((b, g, r, 255))
    mask = bytes(((n + 31) // 32) * 4 * n)
    info = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + xor + mask
    head = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(image), 6 + 16)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(head + entry + image)


def main():
    buttons = [new_doc, open_doc, save_doc, cut, copy, paste, printer, temp_range,
               style(0), style(1), style(2), about]
    bar = canvas(16 * len(buttons), 15, FACE)
    for i, draw in enumerate(buttons):
        button(bar, i, draw)
    write_bmp("Toolbar.bmp", bar)

    mark = canvas(16, 15, FACE)
    thermometer(mark, 0, 0)
    write_bmp("TempMark.bmp", mark)

    icon = canvas(32, 32, WHITE)
    colours = [(0, 174, 239), (236, 0, 140), (255, 242, 0), (0, 0, 0)]
    for k, c in enumerate(colours):
        for x in range(2, 30):
            y = 6 + 6 * k + (x // 4) % 3
            rect(icon, x, y, x + 1, y + 2, c)
    frame(icon, 0, 0, 32, 32, GREY)
    write_ico("Pelvor.ico", icon)


if __name__ == "__main__":
    main()
