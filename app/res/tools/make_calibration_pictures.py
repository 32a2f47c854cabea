#!/usr/bin/env python3
"""Draws the calibration pictures of ZIRA's language module into app/res/pictures: the maintenance
view's two tab pictures, the label-cell backgrounds of the calibration pattern controls (one per
range of cell heights) and the calibration wizard's banners and parallelism picture.

Run it again after changing a picture; the files are kept in the repository (Calibration.rc).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_pictures import (BLUE, NAVY, PALE, STEEL, WHITE, Picture, lerp,  # noqa: E402
                           save_bmp, glyph)


def gradient(w, h, top, bottom):
    p = Picture(w, h, top)
    for y in range(h):
        c = lerp(top, bottom, y / max(1, h - 1))
        p.rect(0, y, w, y + 1, c)
    return p


def main():
    # Tabs: pattern brushes, tiled along the strip; 24 rows are used.
    save_bmp("tab_inactive_191.bmp", gradient(8, 24, (246, 246, 246), (214, 218, 224)))
    save_bmp("tab_active_192.bmp", gradient(8, 24, (255, 255, 255), (200, 216, 238)))
    # Label backgrounds, stretched to their cell: taller cells get taller pictures.
    for name, h in (("label_194.bmp", 60), ("label_265.bmp", 90), ("label_193.bmp", 110),
                    ("label_267.bmp", 130), ("label_266.bmp", 160)):
        save_bmp(name, gradient(16, h, (250, 250, 252), (222, 228, 236)))
    # Wizard: the start banner and one banner per step, with the step's number as dots.
    start = gradient(800, 80, BLUE, NAVY)
    glyph(start, "play", 24, 16, 48, WHITE)
    save_bmp("wizard_start_321.bmp", start)
    for step in range(6):
        b = gradient(800, 80, STEEL, BLUE)
        for i in range(6):
            colour = WHITE if i <= step else PALE
            size = 14 if i == step else 8
            b.rect(600 + 30 * i, 40 - size // 2, 600 + 30 * i + size, 40 + size // 2, colour)
        save_bmp("wizard_step_%d.bmp" % (315 + step), b)
    # Step 0: two heads drawn askew against the carriage rail.
    par = Picture(400, 200, WHITE)
    par.rect(20, 40, 380, 44, NAVY)
    par.rect(80, 60, 140, 160, STEEL)
    par.rect(240, 66, 300, 166, STEEL)
    save_bmp("wizard_parallel_313.bmp", par)


if __name__ == "__main__":
    main()
