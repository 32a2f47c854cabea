#!/usr/bin/env python3
"""Draws the waveform editor's icons (32 x 32, 32-bit with alpha) into this folder.

Run it again after changing a picture; the files it writes are kept in the repository so that
the build does not need it.
"""
import math
import os
import struct

OUT = os.path.dirname(os.path.abspath(__file__))
N = 32
CLEAR = (0, 0, 0, 0)


def ico(name, pixels):
    """pixels: N rows top to bottom of (r, g, b, a)."""
    xor = bytearray()
    for row in reversed(pixels):
        for r, g, b, a in row:
            xor += bytes((b, g, r, a))
    mask_row = ((N + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(mask_row)
        for x, p in enumerate(row):
            if p[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    info = struct.pack("<IiiHHIIiiII", 40, N, 2 * N, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + xor + mask
    head = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", N, N, 0, 0, 1, 32, len(image), 6 + 16)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(head + entry + image)


def canvas():
    return [[CLEAR for _ in range(N)] for _ in range(N)]


def rect(p, x0, y0, x1, y1, c):
    for y in range(max(0, y0), min(N, y1)):
        for x in range(max(0, x0), min(N, x1)):
            p[y][x] = c


def frame(p, x0, y0, x1, y1, c, w=1):
    rect(p, x0, y0, x1, y0 + w, c)
    rect(p, x0, y1 - w, x1, y1, c)
    rect(p, x0, y0, x0 + w, y1, c)
    rect(p, x1 - w, y0, x1, y1, c)


def line(p, x0, y0, x1, y1, c, w=2):
    steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
    for i in range(steps + 1):
        t = i / steps
        x = x0 + (x1 - x0) * t
        y = y0 + (y1 - y0) * t
        rect(p, int(round(x - w / 2)), int(round(y - w / 2)), int(round(x + w / 2)),
             int(round(y + w / 2)), c)


def check_box(on):
    p = canvas()
    rect(p, 6, 6, 26, 26, (255, 255, 255, 255))
    frame(p, 6, 6, 26, 26, (60, 70, 120, 255), 2)
    if on:
        rect(p, 9, 9, 23, 23, (40, 150, 70, 255))
        line(p, 11, 16, 15, 20, (255, 255, 255, 255), 3)
        line(p, 15, 20, 22, 11, (255, 255, 255, 255), 3)
    return p


def folder():
    p = canvas()
    rect(p, 3, 8, 14, 12, (214, 160, 40, 255))
    rect(p, 3, 11, 29, 27, (240, 190, 60, 255))
    frame(p, 3, 11, 29, 27, (150, 100, 20, 255))
    rect(p, 6, 15, 31, 27, (250, 214, 110, 255))
    return p


def floppy(pencil):
    p = canvas()
    rect(p, 4, 4, 28, 28, (40, 80, 170, 255))
    rect(p, 9, 4, 23, 12, (220, 225, 235, 255))
    rect(p, 18, 5, 21, 11, (40, 80, 170, 255))
    rect(p, 8, 17, 24, 28, (250, 250, 250, 255))
    for y in (20, 23):
        rect(p, 10, y, 22, y + 1, (150, 160, 180, 255))
    if pencil:
        line(p, 17, 29, 29, 17, (230, 120, 30, 255), 4)
        line(p, 16, 30, 18, 28, (40, 40, 40, 255), 2)
    return p


def leave():
    p = canvas()
    rect(p, 6, 3, 22, 29, (120, 80, 50, 255))
    rect(p, 8, 5, 20, 29, (170, 120, 80, 255))
    rect(p, 17, 16, 19, 18, (250, 220, 80, 255))
    line(p, 20, 16, 30, 16, (200, 40, 40, 255), 3)
    line(p, 30, 16, 26, 12, (200, 40, 40, 255), 3)
    line(p, 30, 16, 26, 20, (200, 40, 40, 255), 3)
    return p


def waveform():
    p = canvas()
    rect(p, 1, 1, 31, 31, (20, 30, 60, 255))
    rect(p, 3, 24, 29, 25, (90, 110, 160, 255))
    pts = [(3, 24), (6, 24), (9, 12), (13, 12), (15, 20), (18, 20), (20, 8), (24, 8), (27, 24),
           (29, 24)]
    for a, b in zip(pts, pts[1:]):
        line(p, a[0], a[1], b[0], b[1], (0, 220, 120, 255), 2)
    return p


ico("check_off.ico", check_box(False))
ico("check_on.ico", check_box(True))
ico("exit.ico", leave())
ico("open.ico", folder())
ico("save.ico", floppy(False))
ico("save_as.ico", floppy(True))
ico("vamu.ico", waveform())
