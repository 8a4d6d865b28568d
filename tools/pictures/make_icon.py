#!/usr/bin/env python3
"""Draws the desktop icon: the hero's helmet and blaster, cut from the standing
sprite, on a warm disc, as one 16 x 16 pixel picture.

    python3 tools/pictures/make_icon.py [OUTPUT_DIR]

Writes wendrix2-N.png for each hicolor size N (the picture scaled up by whole
pixels and centred, so it stays crisp) and wendrix2.svg (the same pixels as
squares). Deterministic; the default output is packaging/icons/.
"""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import hero  # noqa: E402
from pixels import Canvas, gradient_index, write_png  # noqa: E402

BASE = 16
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# The standing hero's cell, from the crest down to the blaster, its back edge cut.
CROP_LEFT, CROP_TOP = 1, 0


def icon():
    picture = Canvas(BASE, BASE)
    warm = hero.ACCENT
    centre = (BASE - 1) / 2.0
    for y in range(BASE):
        for x in range(BASE):
            if (x - centre) ** 2 + (y - centre) ** 2 <= 7.6 ** 2:
                picture.set(x, y, gradient_index(warm, 1.0 - y / (BASE - 1), x, y))
    picture.blit(hero.upright(0).crop(CROP_LEFT, CROP_TOP, BASE, BASE), 0, 0)
    return picture


def scaled(picture, size):
    factor = max(1, size // picture.width)
    out = Canvas(size, size)
    offset = (size - picture.width * factor) // 2
    for y in range(picture.height * factor):
        for x in range(picture.width * factor):
            out.set(offset + x, offset + y, picture.get(x // factor, y // factor))
    return out


def svg(picture, palette):
    rects = []
    for y in range(picture.height):
        x = 0
        while x < picture.width:
            value = picture.get(x, y)
            run = 1
            while x + run < picture.width and picture.get(x + run, y) == value:
                run += 1
            if value:
                rects.append('<rect x="%d" y="%d" width="%d" height="1" fill="#%02x%02x%02x"/>'
                             % ((x, y, run) + tuple(palette.colours[value])))
            x += run
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
            'shape-rendering="crispEdges">\n%s\n</svg>\n'
            % (picture.width * 16, picture.height * 16, picture.width, picture.height, "\n".join(rects)))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "packaging", "icons")
    os.makedirs(out_dir, exist_ok=True)
    picture = icon()
    for size in SIZES:
        write_png(os.path.join(out_dir, "wendrix2-%d.png" % size), scaled(picture, size), hero.PAL,
                  transparent_zero=True)
    with open(os.path.join(out_dir, "wendrix2.svg"), "w") as f:
        f.write(svg(picture, hero.PAL))
    print("icons in %s: %s and svg" % (out_dir, ", ".join(str(s) for s in SIZES)))


if __name__ == "__main__":
    main()
