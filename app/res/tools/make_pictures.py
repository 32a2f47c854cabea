#!/usr/bin/env python3
"""Draws the pictures of ZIRA's language module (bitmaps and icons) into app/res/pictures.

Run it again after changing a picture; the files it writes are kept in the repository so that
the build does not need it. Magenta (255, 0, 255) is the key colour of the skin pictures; file
names carry the resource id they are stored under (Core.rc, Main.rc).
"""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "skinui", "tools"))
import make_skin  # noqa: E402 (its picture writers)

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pictures")
# The default machine's pictures, written into the program folder by the machine writer.
MACHINE_OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "machine",
                           "pictures")
KEY = (255, 0, 255)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)

# The skin's colours.
NAVY = (31, 58, 96)
BLUE = (43, 76, 126)
STEEL = (92, 122, 163)
PALE = (214, 223, 235)
PANEL = (232, 235, 236)  # the message box's background, RGB (its COLORREF is 0xECEBE8)
GREY = (150, 150, 150)
LIGHT_GREY = (200, 200, 200)
GREEN = (40, 160, 60)
RED = (200, 40, 40)
YELLOW = (240, 190, 30)
TEAL = (30, 120, 130)
STATUS_ROW = (40, 64, 100)  # the band below the main window's work area


class Picture:
    """An RGB picture, rows top to bottom, with anti-aliased shapes drawn by coverage."""

    def __init__(self, w, h, colour):
        self.w, self.h = w, h
        self.px = [[colour for _ in range(w)] for _ in range(h)]

    def put(self, x, y, colour, cover=1.0):
        if 0 <= x < self.w and 0 <= y < self.h and cover > 0:
            if cover >= 1.0:
                self.px[y][x] = colour
            elif self.px[y][x] == KEY:
                # A key-colour pixel is drawn through or not at all: an edge blended with the
                # key colour would show as a magenta fringe once the key is made transparent.
                if cover >= 0.5:
                    self.px[y][x] = colour
            else:
                old = self.px[y][x]
                self.px[y][x] = tuple(int(round(old[i] + (colour[i] - old[i]) * cover))
                                      for i in range(3))

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.px[y][x] = colour

    def frame(self, x0, y0, x1, y1, colour, width=1):
        self.rect(x0, y0, x1, y0 + width, colour)
        self.rect(x0, y1 - width, x1, y1, colour)
        self.rect(x0, y0, x0 + width, y1, colour)
        self.rect(x1 - width, y0, x1, y1, colour)

    def vgradient(self, x0, y0, x1, y1, top, bottom):
        for y in range(max(0, y0), min(self.h, y1)):
            t = (y - y0) / max(1, y1 - y0 - 1)
            self.rect(x0, y, x1, y + 1, lerp(top, bottom, t))

    def shape(self, inside, colour, box=None):
        """Fills the points p for which inside(x, y) holds, 4 x 4 samples a pixel."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                hits = sum(1 for sy in range(4) for sx in range(4)
                           if inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4))
                self.put(x, y, colour, hits / 16)

    def disc(self, cx, cy, r, colour):
        box = (int(cx - r) - 1, int(cy - r) - 1, int(cx + r) + 2, int(cy + r) + 2)
        self.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour, box)

    def ring(self, cx, cy, r, width, colour):
        box = (int(cx - r) - 1, int(cy - r) - 1, int(cx + r) + 2, int(cy + r) + 2)
        self.shape(lambda x, y: (r - width) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r,
                   colour, box)

    def polygon(self, points, colour):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        box = (int(min(xs)) - 1, int(min(ys)) - 1, int(max(xs)) + 2, int(max(ys)) + 2)
        self.shape(lambda x, y: in_polygon(points, x, y), colour, box)

    def line(self, x0, y0, x1, y1, width, colour):
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny),
                      (x0 - nx, y0 - ny)], colour)

    def blit(self, other, x, y):
        for row in range(other.h):
            for col in range(other.w):
                self.put(x + col, y + row, other.px[row][col])

    def round_corners(self, radius, corners="tl tr bl br"):
        """Paints the key colour outside a quarter circle in the named corners."""
        for name in corners.split():
            for y in range(radius):
                for x in range(radius):
                    dx, dy = radius - x - 0.5, radius - y - 0.5
                    if dx * dx + dy * dy > radius * radius:
                        px = x if "l" in name else self.w - 1 - x
                        py = y if "t" in name else self.h - 1 - y
                        self.px[py][px] = KEY


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def in_polygon(points, x, y):
    inside = False
    j = len(points) - 1
    for i, (xi, yi) in enumerate(points):
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def save_bmp(name, picture, folder=OUT):
    """A 24-bit .bmp, written by the skin library's tool."""
    make_skin.bmp(os.path.join(folder, name), picture.px, 24)


def save_ico(name, picture, clear=KEY, folder=OUT):
    """A 32 x 32 icon, 32-bit with alpha; pixels of the clear colour are transparent."""
    n = picture.w
    xor = bytearray()
    mask = bytearray()
    for row in reversed(picture.px):
        bits = bytearray(((n + 31) // 32) * 4)
        for x, p in enumerate(row):
            transparent = p == clear
            xor += bytes((p[2], p[1], p[0], 0 if transparent else 255))
            if transparent:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    info = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    # (n is also the icon's size: 32 for the module's icons, 24 for the main window's buttons)
    image = info + xor + mask
    head = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(image), 6 + 16)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(head + entry + image)


# Glyphs: a few symbols as strokes in a unit square, drawn at any size.
def glyph(p, kind, x, y, size, colour, width=None):
    w = width if width else max(1.5, size / 7)

    def at(u, v):
        return x + u * size, y + v * size

    def stroke(u0, v0, u1, v1):
        p.line(*at(u0, v0), *at(u1, v1), w, colour)

    if kind == "i":
        p.disc(*at(0.5, 0.18), w * 0.75, colour)
        stroke(0.5, 0.38, 0.5, 0.85)
    elif kind == "!":
        stroke(0.5, 0.12, 0.5, 0.62)
        p.disc(*at(0.5, 0.84), w * 0.75, colour)
    elif kind == "?":
        cx, cy, r = x + 0.5 * size, y + 0.32 * size, 0.2 * size
        for k in range(10):
            a0 = math.pi * (1.0 - k / 7.0)
            a1 = math.pi * (1.0 - (k + 1) / 7.0)
            if k >= 8:
                break
            p.line(cx + r * math.cos(a0), cy - r * math.sin(a0), cx + r * math.cos(a1),
                   cy - r * math.sin(a1), w, colour)
        stroke(0.5 + 0.2 * math.cos(-math.pi / 7 * 1.0) * 0.9, 0.45, 0.5, 0.6)
        p.disc(*at(0.5, 0.84), w * 0.75, colour)
    elif kind == "x":
        stroke(0.25, 0.25, 0.75, 0.75)
        stroke(0.75, 0.25, 0.25, 0.75)
    elif kind == "left":
        p.polygon([at(0.15, 0.5), at(0.55, 0.15), at(0.55, 0.35), at(0.85, 0.35),
                   at(0.85, 0.65), at(0.55, 0.65), at(0.55, 0.85)], colour)
    elif kind == "right":
        p.polygon([at(0.85, 0.5), at(0.45, 0.15), at(0.45, 0.35), at(0.15, 0.35),
                   at(0.15, 0.65), at(0.45, 0.65), at(0.45, 0.85)], colour)
    elif kind == "up":
        p.polygon([at(0.5, 0.12), at(0.85, 0.5), at(0.65, 0.5), at(0.65, 0.88),
                   at(0.35, 0.88), at(0.35, 0.5), at(0.15, 0.5)], colour)
    elif kind == "down":
        p.polygon([at(0.5, 0.88), at(0.85, 0.5), at(0.65, 0.5), at(0.65, 0.12),
                   at(0.35, 0.12), at(0.35, 0.5), at(0.15, 0.5)], colour)
    elif kind == "stop":
        p.rect(int(x + 0.22 * size), int(y + 0.22 * size), int(x + 0.78 * size),
               int(y + 0.78 * size), colour)
    elif kind == "play":
        p.polygon([at(0.25, 0.15), at(0.85, 0.5), at(0.25, 0.85)], colour)
    elif kind == "pause":
        p.rect(int(x + 0.22 * size), int(y + 0.18 * size), int(x + 0.42 * size),
               int(y + 0.82 * size), colour)
        p.rect(int(x + 0.58 * size), int(y + 0.18 * size), int(x + 0.78 * size),
               int(y + 0.82 * size), colour)
    elif kind == "drop":
        cx, cy, r = x + 0.5 * size, y + 0.62 * size, 0.24 * size
        p.disc(cx, cy, r, colour)
        p.polygon([at(0.5, 0.1), at(0.72, 0.56), at(0.28, 0.56)], colour)
    elif kind == "drops":
        for u, v in ((0.3, 0.3), (0.7, 0.3), (0.5, 0.68)):
            p.disc(*at(u, v), size * 0.12, colour)
    elif kind == "home":
        p.polygon([at(0.5, 0.12), at(0.88, 0.48), at(0.12, 0.48)], colour)
        p.rect(int(x + 0.24 * size), int(y + 0.48 * size), int(x + 0.76 * size),
               int(y + 0.88 * size), colour)
    elif kind == "edge":  # media edge search: a sheet between two arrows
        p.rect(int(x + 0.38 * size), int(y + 0.15 * size), int(x + 0.62 * size),
               int(y + 0.85 * size), colour)
        p.polygon([at(0.05, 0.5), at(0.28, 0.3), at(0.28, 0.7)], colour)
        p.polygon([at(0.95, 0.5), at(0.72, 0.3), at(0.72, 0.7)], colour)
    elif kind == "brush":  # cleaning
        p.line(*at(0.2, 0.2), *at(0.6, 0.6), w * 1.4, colour)
        p.polygon([at(0.55, 0.5), at(0.85, 0.75), at(0.75, 0.9), at(0.45, 0.65)], colour)
    elif kind == "cap":  # capping: a lid over a head
        p.rect(int(x + 0.15 * size), int(y + 0.55 * size), int(x + 0.85 * size),
               int(y + 0.7 * size), colour)
        p.rect(int(x + 0.3 * size), int(y + 0.2 * size), int(x + 0.7 * size),
               int(y + 0.5 * size), colour)
    elif kind == "open":  # capping off: the lid lifted
        p.rect(int(x + 0.15 * size), int(y + 0.72 * size), int(x + 0.85 * size),
               int(y + 0.85 * size), colour)
        p.rect(int(x + 0.3 * size), int(y + 0.15 * size), int(x + 0.7 * size),
               int(y + 0.45 * size), colour)
    elif kind == "shove":  # ink push: a drop under a bar
        p.rect(int(x + 0.2 * size), int(y + 0.12 * size), int(x + 0.8 * size),
               int(y + 0.26 * size), colour)
        glyph(p, "drop", x + 0.15 * size, y + 0.25 * size, size * 0.7, colour, w)
    elif kind == "roll":  # roll media
        p.ring(*at(0.5, 0.5), size * 0.36, w * 1.2, colour)
        p.disc(*at(0.5, 0.5), size * 0.1, colour)
    elif kind == "menu":
        for v in (0.25, 0.5, 0.75):
            stroke(0.15, v, 0.85, v)
    elif kind == "link":
        p.rect(int(x + 0.1 * size), int(y + 0.4 * size), int(x + 0.9 * size),
               int(y + 0.6 * size), colour)
    elif kind == "addfile":  # a sheet with a folded corner and a plus
        p.polygon([at(0.18, 0.08), at(0.58, 0.08), at(0.78, 0.28), at(0.78, 0.92),
                   at(0.18, 0.92)], colour)
        p.polygon([at(0.58, 0.08), at(0.58, 0.28), at(0.78, 0.28)], lerp(colour, WHITE, 0.5))
        p.disc(*at(0.72, 0.72), size * 0.22, GREEN)
        p.line(*at(0.72, 0.6), *at(0.72, 0.84), w, WHITE)
        p.line(*at(0.6, 0.72), *at(0.84, 0.72), w, WHITE)
    elif kind == "origin":  # the head's place taken as the origin: cross hairs in a ring
        p.ring(*at(0.5, 0.5), size * 0.34, w, colour)
        stroke(0.5, 0.05, 0.5, 0.35)
        stroke(0.5, 0.65, 0.5, 0.95)
        stroke(0.05, 0.5, 0.35, 0.5)
        stroke(0.65, 0.5, 0.95, 0.5)
        p.disc(*at(0.5, 0.5), size * 0.08, RED)
    elif kind == "nozzles":  # the nozzle-status chart: short lines in staircase rows
        for row in range(4):
            for k in range(5):
                u = 0.12 + k * 0.17 + row * 0.04
                v = 0.14 + row * 0.2
                stroke(u, v, u, v + 0.13)
    elif kind == "check":
        p.line(*at(0.15, 0.52), *at(0.42, 0.78), w, colour)
        p.line(*at(0.4, 0.8), *at(0.86, 0.22), w, colour)
    elif kind == "clock":
        p.ring(*at(0.5, 0.5), size * 0.42, w, colour)
        stroke(0.5, 0.5, 0.5, 0.24)
        stroke(0.5, 0.5, 0.7, 0.6)
    elif kind == "resume":  # play behind a bar: continue where it stopped
        p.rect(int(x + 0.14 * size), int(y + 0.18 * size), int(x + 0.3 * size),
               int(y + 0.82 * size), colour)
        p.polygon([at(0.4, 0.15), at(0.9, 0.5), at(0.4, 0.85)], colour)
    elif kind == "picture":  # a framed picture: a mountain and the sun
        p.frame(int(x + 0.08 * size), int(y + 0.16 * size), int(x + 0.92 * size),
                int(y + 0.84 * size), colour, max(1, int(w)))
        p.polygon([at(0.14, 0.78), at(0.42, 0.42), at(0.62, 0.64), at(0.72, 0.54),
                   at(0.86, 0.78)], colour)
        p.disc(*at(0.68, 0.32), size * 0.07, colour)
    elif kind == "broken":
        p.rect(int(x + 0.1 * size), int(y + 0.4 * size), int(x + 0.4 * size),
               int(y + 0.6 * size), colour)
        p.rect(int(x + 0.6 * size), int(y + 0.4 * size), int(x + 0.9 * size),
               int(y + 0.6 * size), colour)


# The digit displays' symbols, 7 x 11 pixels with strokes two pixels wide: the shapes of a
# printed font, so that 5, 6, 9 and 3 read as digits on a small display, which the seven
# segments of a calculator did not (a 5 read as S or J, a 9 as g).
DIGIT_GLYPHS = {
    "0": [".#####.", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##",
          "##...##", "##...##", "##...##", ".#####."],
    "1": ["...##..", "..###..", ".####..", "...##..", "...##..", "...##..", "...##..",
          "...##..", "...##..", "...##..", ".######"],
    "2": [".#####.", "##...##", ".....##", ".....##", "....##.", "...##..", "..##...",
          ".##....", "##.....", "##.....", "#######"],
    "3": [".#####.", "##...##", ".....##", ".....##", ".....##", "..####.", ".....##",
          ".....##", ".....##", "##...##", ".#####."],
    "4": ["....##.", "...###.", "..####.", ".##.##.", "##..##.", "##..##.", "#######",
          "....##.", "....##.", "....##.", "....##."],
    "5": ["#######", "##.....", "##.....", "##.....", "##.....", "######.", ".....##",
          ".....##", ".....##", "##...##", ".#####."],
    "6": ["..####.", ".##....", "##.....", "##.....", "##.....", "######.", "##...##",
          "##...##", "##...##", "##...##", ".#####."],
    "7": ["#######", ".....##", ".....##", "....##.", "....##.", "...##..", "...##..",
          "..##...", "..##...", "..##...", "..##..."],
    "8": [".#####.", "##...##", "##...##", "##...##", "##...##", ".#####.", "##...##",
          "##...##", "##...##", "##...##", ".#####."],
    "9": [".#####.", "##...##", "##...##", "##...##", "##...##", ".######", ".....##",
          ".....##", ".....##", "....##.", ".####.."],
    ":": [".......", ".......", "..##...", "..##...", ".......", ".......", ".......",
          "..##...", "..##...", ".......", "......."],
    "-": [".......", ".......", ".......", ".......", ".......", ".#####.", ".#####.",
          ".......", ".......", ".......", "......."],
    ".": [".......", ".......", ".......", ".......", ".......", ".......", ".......",
          ".......", ".......", "..##...", "..##..."],
}


def digit_cell(symbol, on, background):
    """A 9 x 13 cell: the symbol's glyph from its top-left corner one pixel down; its last two
    columns and its top and bottom rows stay background, so neighbouring cells never touch."""
    p = Picture(9, 13, background)
    for y, row in enumerate(DIGIT_GLYPHS.get(symbol, [])):
        for x, c in enumerate(row):
            if c == "#":
                p.rect(x, 1 + y, x + 1, 2 + y, on)
    return p


def strip(cells):
    out = Picture(sum(c.w for c in cells), max(c.h for c in cells), KEY)
    x = 0
    for c in cells:
        out.blit(c, x, 0)
        x += c.w
    return out


def frame_pieces(prefix, ids, top, side, bottom, corner_w, title_top, title_bottom, edge, radius):
    """The eight pieces of a skinned frame: ids maps tl tm tr ml mr bl bm br to resource ids."""
    def band(w, h):
        p = Picture(w, h, edge)
        p.vgradient(0, 0, w, h, title_top, title_bottom)
        return p

    tl = band(corner_w, top)
    tl.rect(0, 0, side, top, edge)
    tl.vgradient(side, 0, corner_w, top, title_top, title_bottom)
    tl.round_corners(radius, "tl")
    tm = band(8, top)
    tr = band(corner_w, top)
    tr.rect(corner_w - side, 0, corner_w, top, edge)
    tr.vgradient(0, 0, corner_w - side, top, title_top, title_bottom)
    tr.round_corners(radius, "tr")
    for p in (tl, tm, tr):
        p.rect(0, 0, p.w, 1, lerp(title_top, WHITE, 0.35))
    ml = Picture(side, 8, edge)
    mr = Picture(side, 8, edge)
    bl = Picture(corner_w, bottom, edge)
    bl.round_corners(radius, "bl")
    bm = Picture(8, bottom, edge)
    br = Picture(corner_w, bottom, edge)
    br.round_corners(radius, "br")
    pieces = {"tl": tl, "tm": tm, "tr": tr, "ml": ml, "mr": mr, "bl": bl, "bm": bm, "br": br}
    for name, picture in pieces.items():
        save_bmp("%s_%s_%d.bmp" % (prefix, name, ids[name]), picture)


def tool_button(kind, enabled=True, pressed=False):
    """A 70 x 59 tool button: a glyph in the upper part; the caption goes below it at y 38."""
    p = Picture(70, 59, KEY)
    face_top, face_bottom = (PALE, (176, 192, 214)) if enabled else ((225, 225, 225),
                                                                     (205, 205, 205))
    p.vgradient(2, 2, 68, 57, face_top, face_bottom)
    p.frame(1, 1, 69, 58, STEEL if enabled else GREY)
    p.round_corners(4)
    colour = NAVY if enabled else GREY
    glyph(p, kind, 22, 5, 26, colour)
    return p


def keyed(picture, back):
    """The pixels of the background colour become the key colour: shapes drawn on a background
    close to the one they are shown on keep edges blended with it, not with the key colour."""
    for row in picture.px:
        for i, c in enumerate(row):
            if c == back:
                row[i] = KEY
    return picture


def panel_button(kind, state):
    """An 80 x 50 button of the print status panel: a glyph on a plate, its caption drawn below
    it from y 36; state is normal, hover or disabled (pressed shows the normal picture)."""
    p = Picture(80, 50, KEY)
    faces = {"normal": (PALE, (176, 192, 214), STEEL),
             "hover": ((236, 242, 250), (196, 210, 230), BLUE),
             "disabled": ((232, 232, 232), (214, 214, 214), LIGHT_GREY)}
    top, bottom, edge = faces[state]
    p.vgradient(1, 1, 79, 49, top, bottom)
    p.frame(0, 0, 80, 50, edge)
    p.round_corners(4)
    colour = GREY if state == "disabled" else NAVY
    glyph(p, kind, 27, 3, 26, colour, 2.4)
    if state == "disabled":  # the glyph's colours greyed as well (the plus, the red dot)
        for row in p.px:
            for i, c in enumerate(row):
                if c != KEY:
                    g = (c[0] * 30 + c[1] * 59 + c[2] * 11) // 100
                    row[i] = lerp((g, g, g), (232, 232, 232), 0.35)
    return p


def main():
    os.makedirs(OUT, exist_ok=True)

    # Dialog frame of the stand-alone dialogs: 30-pixel title band, 4-pixel border.
    frame_pieces("xp", {"tl": 231, "tm": 230, "tr": 232, "ml": 228, "mr": 229, "bl": 225,
                        "bm": 224, "br": 226},
                 top=30, side=4, bottom=4, corner_w=8, title_top=BLUE, title_bottom=NAVY,
                 edge=NAVY, radius=5)
    # Frame of the information windows: a thin teal band.
    frame_pieces("info", {"tl": 165, "tm": 167, "tr": 168, "ml": 157, "mr": 158, "bl": 152,
                          "bm": 155, "br": 156},
                 top=10, side=3, bottom=3, corner_w=6, title_top=(70, 160, 170),
                 title_bottom=TEAL, edge=TEAL, radius=3)
    # The information window's background pattern.
    back = Picture(8, 8, (255, 252, 232))
    back.put(1, 1, (246, 240, 214))
    back.put(5, 5, (246, 240, 214))
    save_bmp("ripinfo_back_169.bmp", back)

    # The media-head page's background pattern (SetupMotion.rc): a light ground under its fields.
    back = Picture(8, 8, (247, 249, 252))
    back.put(2, 2, (232, 238, 246))
    back.put(6, 6, (232, 238, 246))
    save_bmp("media_head_back_299.bmp", back)

    # The main window's frame: the title and the tool-button row above the work area, the tab
    # strip on its left, the menu button, message strip and status row below it.
    top, left, right, bottom = 100, 105, 12, 70
    tl = Picture(left, top, NAVY)
    tl.vgradient(0, 0, left, 30, BLUE, NAVY)
    tl.vgradient(0, 30, left, top, (58, 86, 128), (40, 64, 100))
    tl.round_corners(6, "tl")
    save_bmp("main_tl_143.bmp", tl)
    tm = Picture(8, top, NAVY)
    tm.vgradient(0, 0, 8, 30, BLUE, NAVY)
    tm.vgradient(0, 30, 8, top, (58, 86, 128), (40, 64, 100))
    save_bmp("main_tm_141.bmp", tm)
    tr = Picture(right, top, NAVY)
    tr.vgradient(0, 0, right, 30, BLUE, NAVY)
    tr.vgradient(0, 30, right, top, (58, 86, 128), (40, 64, 100))
    tr.round_corners(6, "tr")
    save_bmp("main_tr_145.bmp", tr)
    save_bmp("main_ml_146.bmp", Picture(left, 8, STATUS_ROW))
    save_bmp("main_mr_140.bmp", Picture(right, 8, STATUS_ROW))
    for name, ident, w in (("bl", 130, left), ("bm", 133, 8), ("br", 134, right)):
        p = Picture(w, bottom, STATUS_ROW)
        if name != "bm":
            p.round_corners(6, "bl" if name == "bl" else "br")
        save_bmp("main_%s_%d.bmp" % (name, ident), p)
    # The product picture in the work area's corner, until a site puts its own.
    logo = Picture(300, 90, WHITE)
    for i, c in enumerate((BLUE, TEAL, YELLOW, RED)):
        logo.disc(40 + i * 16, 45, 22, lerp(c, WHITE, 0.25))
    logo.rect(120, 38, 290, 52, PALE)
    logo.rect(120, 58, 240, 64, PALE)
    save_bmp("main_logo_137.bmp", logo)

    # Tabs of the view strip: normal, hot, selected.
    for ident, top_c, bottom_c, mark in ((196, (70, 98, 140), (40, 64, 100), None),
                                         (206, (96, 128, 172), (60, 88, 128), None),
                                         (197, PALE, (190, 204, 224), YELLOW)):
        p = Picture(100, 80, NAVY)
        p.vgradient(0, 1, 100, 79, top_c, bottom_c)
        p.rect(0, 79, 100, 80, NAVY)
        if mark:
            p.rect(0, 1, 4, 79, mark)
        save_bmp("tab_%d.bmp" % ident, p)

    # The system-menu button: normal, pressed, hover.
    for ident, face in ((207, (70, 98, 140)), (208, (30, 50, 84)), (209, (96, 128, 172))):
        p = Picture(101, 32, KEY)
        p.vgradient(1, 1, 100, 31, lerp(face, WHITE, 0.2), face)
        p.frame(0, 0, 101, 32, NAVY)
        p.round_corners(4)
        glyph(p, "menu", 10, 6, 20, WHITE)
        save_bmp("menu_button_%d.bmp" % ident, p)

    # Splitter bars: stripes along the bar.
    tall = Picture(8, 8, (190, 204, 224))
    tall.rect(3, 0, 5, 8, (150, 170, 200))
    save_bmp("split_tall_198.bmp", tall)
    wide = Picture(8, 8, (190, 204, 224))
    wide.rect(0, 3, 8, 5, (150, 170, 200))
    save_bmp("split_wide_200.bmp", wide)

    # Digit strips: 14 cells ('0'-'9', ':', '-', '.', blank).
    led_key = (0x81, 0x8A, 0xA5)  # COLORREF 0xA58A81, the strip's mask colour
    symbols = list("0123456789:-.") + [" "]
    save_bmp("led_digits_205.bmp",
             strip([digit_cell(s, (20, 120, 40), led_key) for s in symbols]))
    # The position digits sit on the main window's status row and draw whole cells over it, so
    # a dropped position (cell 10) leaves nothing of the digit that was there. Their glyphs keep
    # the cell's last columns free: an 80-pixel display shows eight cells 10 apart from x 2, and
    # the eighth cell's last column falls outside it.
    pos = [digit_cell(s, (200, 220, 250), STATUS_ROW)
           for s in list("0123456789") + [" ", "-", ".", " "]]
    save_bmp("pos_digits_221.bmp", strip(pos))

    # Level icons of the message strip, 16 x 16: note, information, warning, error.
    icons = []
    for colour, kind in ((GREY, "i"), (STEEL, "i"), (YELLOW, "!"), (RED, "x")):
        p = Picture(16, 16, KEY)
        if kind == "!":
            p.polygon([(8, 1), (15.5, 15), (0.5, 15)], colour)
            glyph(p, "!", 3, 3, 11, BLACK, 1.8)
        else:
            p.disc(8, 8, 7.5, colour)
            glyph(p, kind, 3, 3, 10, WHITE, 1.8)
        icons.append(p)
    save_bmp("msg_levels_210.bmp", strip(icons))

    # Message box icons, 32 x 32 on the box's background: information, question,
    # exclamation, stop.
    for ident, kind in ((214, "i"), (215, "?"), (216, "!"), (217, "x")):
        p = Picture(32, 32, PANEL)
        if kind == "!":
            p.polygon([(16, 2), (31, 29), (1, 29)], YELLOW)
            glyph(p, "!", 8, 8, 19, BLACK, 3)
        else:
            p.disc(16, 16, 14.5, RED if kind == "x" else STEEL)
            glyph(p, kind, 7, 7, 18, WHITE, 3)
        save_bmp("msgbox_icon_%d.bmp" % ident, p)

    # Connection icons, 45 x 28: connected, not connected, connected (second board kind).
    conn = []
    for colour, kind in ((GREEN, "link"), (RED, "broken"), ((40, 140, 170), "link")):
        p = Picture(45, 28, KEY)
        p.disc(14, 14, 11, colour)
        glyph(p, kind, 26, 4, 18, colour, 3)
        glyph(p, "i" if kind == "link" else "x", 7, 7, 14, WHITE, 2)
        conn.append(p)
    save_bmp("connection_219.bmp", strip(conn))

    # The run-information line's background and its state icons (16 x 16, mask 0xEDD4BE).
    pattern = Picture(8, 8, (236, 240, 246))
    pattern.put(0, 0, (226, 232, 242))
    pattern.put(4, 4, (226, 232, 242))
    save_bmp("runinfo_back_233.bmp", pattern)
    mask = (0xBE, 0xD4, 0xED)
    states = []
    for colour, kind in ((GREY, "stop"), (GREEN, "play"), (YELLOW, "pause"), (RED, "x"),
                         (STEEL, "i"), (YELLOW, "!"), (TEAL, "drops"), (STEEL, "home")):
        p = Picture(16, 16, mask)
        glyph(p, kind, 1, 1, 14, colour, 2)
        states.append(p)
    save_bmp("runinfo_states_340.bmp", strip(states))

    # Tool buttons: normal / disabled images by resource id.
    buttons = (("play", 238, 237), ("pause", 255, 254), ("stop", 260, 259), ("edge", 253, 246),
               ("drops", 242, 241), ("drops", 243, None), ("shove", 263, 264),
               ("brush", 236, 235), ("cap", 306, 292), ("open", 305, None), ("home", 1, 234),
               ("left", 245, 244), ("right", 248, 247), ("stop", 250, 249), ("up", 252, 251),
               ("down", 240, 239))
    for kind, normal, disabled in buttons:
        picture = tool_button(kind)
        if normal == 243:  # idle flash on: the drops lit
            picture = tool_button(kind)
            picture.frame(3, 3, 67, 56, YELLOW, 2)
        save_bmp("tool_%s_%d.bmp" % (kind, normal), picture)
        if disabled:
            save_bmp("tool_%s_%d.bmp" % (kind, disabled), tool_button(kind, enabled=False))

    # Icons: the program, and the head-height jog buttons (up, down).
    prog = Picture(32, 32, KEY)
    prog.disc(16, 16, 15, BLUE)
    for i, c in enumerate(((60, 200, 220), (230, 60, 160), YELLOW)):
        prog.disc(10 + i * 6, 16, 5, c)
    save_ico("zira_129.ico", prog)
    for ident, kind in ((3010, "up"), (3007, "down")):
        p = Picture(32, 32, KEY)
        glyph(p, kind, 2, 2, 28, NAVY)
        save_ico("jog_%s_%d.ico" % (kind, ident), p)
    # The print dialog's caption icon, shown at 16 x 16 on the dark title band: a printer with
    # its sheet, light on the band's blue.
    printer = Picture(32, 32, KEY)
    printer.rect(8, 2, 24, 12, WHITE)  # the sheet going in
    printer.rect(2, 11, 30, 24, LIGHT_GREY)  # the body
    printer.frame(2, 11, 30, 24, WHITE, 2)
    printer.rect(23, 15, 27, 18, GREEN)  # the ready lamp
    printer.rect(8, 20, 24, 30, WHITE)  # the printed sheet coming out
    for y in (23, 26):
        printer.rect(10, y, 22, y + 1, STEEL)
    save_ico("print_164.ico", printer)

    # The job preview's placeholder: a framed picture (mountain and sun) in pale grey.
    none = Picture(96, 72, WHITE)
    none.frame(0, 0, 96, 72, LIGHT_GREY)
    none.frame(24, 16, 72, 52, GREY, 2)
    none.disc(36, 27, 4, LIGHT_GREY)
    for y in range(30, 50):
        for x in range(26, 70):
            if y >= 50 - (x - 26) * 0.9 and y >= 50 - (70 - x) * 0.9:
                none.put(x, y, LIGHT_GREY)
    save_bmp("no_preview_153.bmp", none)

    # The print status panel's buttons: add files, origin here, nozzle-status print; normal,
    # hover and disabled pictures by resource id (Workspace.rc).
    for kind, ids in (("addfile", (172, 173, 183)), ("origin", (273, 272, 271)),
                      ("nozzles", (185, 188, 186))):
        for state, ident in zip(("normal", "hover", "disabled"), ids):
            save_bmp("panel_%s_%d.bmp" % (kind, ident), panel_button(kind, state))

    # The job list: the row states as 16 x 16 cells on the key colour (waiting, printing,
    # paused, stopped, finished, resumable); the header pictures of its first two columns; the
    # job icon of its large image list, which the thumbnail list also shows for a preview that
    # could not be made.
    list_back = (254, 254, 254)  # a little off the list's white, which the key leaves to show
    states = []
    for colour, kind in ((GREY, "clock"), (GREEN, "play"), (YELLOW, "pause"), (RED, "stop"),
                         (GREEN, "check"), (STEEL, "resume")):
        cell = Picture(16, 16, list_back)
        glyph(cell, kind, 1, 1, 14, colour, 2)
        states.append(keyed(cell, list_back))
    save_bmp("job_states_202.bmp", strip(states))
    header_back = (240, 240, 240)  # the header strip's plain colour
    number = Picture(16, 16, header_back)
    for v in (5, 10):
        number.rect(2, v, 14, v + 2, NAVY)
    for u in (5, 10):
        number.rect(u, 2, u + 2, 14, NAVY)
    save_bmp("job_header_number_204.bmp", keyed(number, header_back))
    name = Picture(16, 16, header_back)
    glyph(name, "picture", 0, 0, 16, NAVY, 1.2)
    save_bmp("job_header_name_149.bmp", keyed(name, header_back))
    job = Picture(32, 32, list_back)
    job.polygon([(5, 2), (21, 2), (28, 9), (28, 30), (5, 30)], WHITE)
    job.polygon([(21, 2), (21, 9), (28, 9)], LIGHT_GREY)
    for edge in ((5, 2, 21, 2), (21, 2, 28, 9), (28, 9, 28, 30), (28, 30, 5, 30), (5, 30, 5, 2)):
        job.line(*edge, 1.2, STEEL)
    glyph(job, "picture", 7, 10, 18, STEEL, 1.5)
    save_ico("job_135.ico", keyed(job, list_back))


def machine_pictures():
    """The pictures the main window loads from the default machine's "WFACE" folder: the tab
    strip's five pictures (55 x 55 cells side by side: print options, browser, print screen,
    maintenance, exit) and the icons of the message and job list buttons (24 x 24). The machine
    writer puts them into the program folder."""
    os.makedirs(MACHINE_OUT, exist_ok=True)
    cells = []
    # The print options: three sliders with their knobs.
    p = Picture(55, 55, KEY)
    for i, knob in enumerate((30, 16, 38)):
        y = 12 + 11 * i
        p.line(9, y, 46, y, 2.5, NAVY)
        p.disc(knob, y, 5, WHITE)
        p.ring(knob, y, 5, 2, NAVY)
    cells.append(p)
    # The folder browser: an open folder.
    p = Picture(55, 55, KEY)
    p.polygon([(6, 12), (20, 12), (24, 16), (46, 16), (46, 42), (6, 42)], (200, 160, 60))
    p.polygon([(6, 42), (12, 22), (50, 22), (44, 42)], YELLOW)
    p.line(12, 22, 50, 22, 1.2, (200, 160, 60))
    cells.append(p)
    # The print screen: a printer with its sheet.
    p = Picture(55, 55, KEY)
    p.rect(16, 6, 39, 18, WHITE)
    p.frame(16, 6, 39, 18, STEEL)
    p.rect(6, 17, 49, 36, STEEL)
    p.frame(6, 17, 49, 36, NAVY, 2)
    p.rect(40, 22, 45, 26, GREEN)
    p.rect(15, 31, 40, 46, WHITE)
    p.frame(15, 31, 40, 46, STEEL)
    for y in (36, 40):
        p.rect(19, y, 36, y + 1, (60, 200, 220))
    cells.append(p)
    # The maintenance view: a wrench.
    p = Picture(55, 55, KEY)
    p.line(14, 41, 33, 22, 6, NAVY)
    p.disc(36, 19, 10, NAVY)
    p.polygon([(36, 19), (50, 9), (46, 5), (32, 15)], KEY)
    p.disc(14, 41, 3, NAVY)
    cells.append(p)
    # Exit: the power sign.
    p = Picture(55, 55, KEY)
    p.ring(27.5, 26, 15, 4, RED)
    p.polygon([(19, 4), (36, 4), (27.5, 22)], KEY)
    p.line(27.5, 6, 27.5, 25, 4, RED)
    cells.append(p)
    save_bmp("MTAB.BMP", strip(cells), MACHINE_OUT)

    # The message button: a speech bubble with a question mark.
    p = Picture(24, 24, KEY)
    p.disc(12, 10.5, 9.5, WHITE)
    p.ring(12, 10.5, 9.5, 1.5, STEEL)
    p.polygon([(6, 16), (11, 19), (4, 23)], STEEL)
    glyph(p, "?", 5, 3, 14, NAVY, 2)
    save_ico("MsgHelper.ico", p, folder=MACHINE_OUT)
    # The job list button: a sheet with the list's rows.
    p = Picture(24, 24, KEY)
    p.rect(3, 2, 21, 23, WHITE)
    p.frame(3, 2, 21, 23, STEEL)
    for i, colour in enumerate((GREEN, YELLOW, GREY, GREY)):
        y = 6 + 4 * i
        p.rect(6, y, 9, y + 2, colour)
        p.rect(10, y, 18, y + 2, NAVY)
    save_ico("PrtList.ico", p, folder=MACHINE_OUT)


if __name__ == "__main__":
    main()
    machine_pictures()
