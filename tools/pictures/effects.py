"""The explosion sheet, bmb (32 x 320), and the pattern sheet, pat (222 x 71).

bmb: ten 32 x 32 frames stacked downwards, a flash that blooms into a
fireball, breaks up into burning smoke and fades away.

pat: digits 0-9 (16 x 17 each) along the top at x 16d; the bar frame
(106 x 26) at (0, 17) with a dark well inside that the bars fill; the kill
icon (28 x 28, drawn opaque, so no value 0 in it) at (0, 43); and the label
"TIME" at (161, 0), 61 x 16: one letter in each 16 x 16 piece at
x 161 + 15k, the pieces sharing an empty column where they meet.
"""

import math

from font import GLYPHS
from noise import fractal
from pixels import Canvas, Palette, dither


def bomb_palette():
    pal = Palette(32)
    pal.next_free = 1
    pal.add("smoke", [(28, 24, 28), (48, 42, 46), (72, 64, 66), (100, 92, 90), (132, 124, 118),
                      (166, 158, 148)])
    pal.add("fire", [(96, 16, 10), (156, 30, 14), (208, 62, 18), (240, 110, 26), (252, 162, 40),
                     (255, 212, 80), (255, 242, 160), (255, 255, 236)])
    return pal


# Per frame: radius, heat (how much of it burns), smoke share, density (0..1 kept).
EXPLOSION = [
    (8.5, 1.00, 0.00, 1.00),
    (9.5, 0.95, 0.00, 1.00),
    (12.0, 0.85, 0.05, 1.00),
    (13.5, 0.70, 0.15, 1.00),
    (14.5, 0.55, 0.30, 0.95),
    (15.0, 0.42, 0.50, 0.90),
    (15.5, 0.30, 0.70, 0.78),
    (15.5, 0.18, 0.85, 0.62),
    (15.5, 0.08, 0.95, 0.42),
    (15.5, 0.00, 1.00, 0.22),
]


def explosion_frame(t, pal):
    smoke, fire = pal.names["smoke"], pal.names["fire"]
    radius, heat, smoke_share, density = EXPLOSION[t]
    cell = Canvas(32, 32)
    rise = t * 0.6
    for y in range(32):
        for x in range(32):
            dx, dy = x + 0.5 - 16, y + 0.5 - 16 + rise * 0.5
            r = math.hypot(dx, dy) / radius
            n = fractal(x / 6.0 + t * 0.35, y / 6.0 - t * 0.5, 11)
            f = 1.0 - r + 0.45 * (n - 0.5) * (0.4 + t * 0.12)
            if t == 0:
                # a star-shaped flash
                a = math.atan2(dy, dx)
                f = 1.0 - math.hypot(dx, dy) / (radius * (0.55 + 0.45 * abs(math.cos(2 * a))))
            if f <= 0:
                continue
            if density < 1.0 and not dither(x, y, density + 0.25 * (f - 0.3)):
                continue
            burn = heat * (0.35 + 1.1 * f) + 0.25 * (n - 0.5)
            if burn > 0.42 - smoke_share * 0.2 or (t < 2):
                level = int(max(0.0, min(0.999, (burn - 0.2) / 0.9)) * len(fire))
                cell.set(x, y, fire[level])
            else:
                shade_t = 0.25 + 0.9 * (n - 0.3) + 0.5 * f - 0.35 * (t / 9)
                level = int(max(0.0, min(0.999, shade_t)) * len(smoke))
                cell.set(x, y, smoke[level])
    return cell


def bmb_sheet():
    pal = bomb_palette()
    sheet = Canvas(32, 320)
    for t in range(10):
        sheet.blit(explosion_frame(t, pal), 0, 32 * t)
    return sheet, pal


def pattern_palette():
    pal = Palette(16)
    pal.put(1, (8, 8, 14))
    pal.next_free = 2
    pal.add("digit", [(150, 96, 24), (232, 170, 40), (255, 232, 120), (255, 255, 240)])
    pal.add("frame", [(44, 48, 62), (96, 104, 124), (160, 168, 186), (222, 228, 240)])
    pal.add("well", [(16, 18, 30), (30, 34, 52)])
    pal.add("icon", [(70, 30, 100), (150, 80, 196), (226, 50, 44), (255, 200, 170)])
    return pal


def glyph_cell(canvas, ch, x, y, ramp, outline):
    """A 5 x 7 glyph at double size, lit from the top, ringed with `outline`."""
    layer = Canvas(14, 18)
    rows = GLYPHS[ch]
    for gy, row in enumerate(rows):
        for gx, c in enumerate(row):
            if c == "#":
                colour = ramp[3] if gy == 0 else ramp[2] if gy < 4 else ramp[1]
                layer.rect(2 + gx * 2, 2 + gy * 2, 2, 2, colour)
                layer.set(3 + gx * 2, 3 + gy * 2, ramp[0] if gy >= 5 else colour)
    layer.outline(outline, diagonal=True)
    canvas.blit(layer, x - 2, y - 2)


def bar_frame(canvas, x0, y0, pal):
    frame, well = pal.names["frame"], pal.names["well"]
    w, h = 106, 26
    canvas.rect(x0, y0, w, h, frame[1])
    canvas.rect(x0, y0, w, 1, frame[3])
    canvas.rect(x0, y0, 1, h, frame[3])
    canvas.rect(x0 + 1, y0 + 1, w - 2, 1, frame[2])
    canvas.rect(x0 + 1, y0 + 1, 1, h - 2, frame[2])
    canvas.rect(x0, y0 + h - 1, w, 1, frame[0])
    canvas.rect(x0 + w - 1, y0, 1, h, frame[0])
    canvas.frame(x0 + 2, y0 + 2, w - 4, h - 4, 1)
    canvas.rect(x0 + 3, y0 + 3, w - 6, h - 6, well[0])
    for x in range(x0 + 3, x0 + w - 3):
        for y in range(y0 + 3, y0 + h - 3):
            if (x - x0) % 10 == 2 or (y == y0 + 3):
                canvas.set(x, y, well[1])
    for cx in (x0 + 1, x0 + w - 2):
        for cy in (y0 + 1, y0 + h - 2):
            canvas.set(cx, cy, frame[3])
    canvas.set(x0, y0, 0)
    canvas.set(x0 + w - 1, y0, 0)
    canvas.set(x0, y0 + h - 1, 0)
    canvas.set(x0 + w - 1, y0 + h - 1, 0)


def kill_icon(canvas, x0, y0, pal):
    """A badge with the drone's eye: one of these per kill still needed."""
    well, icon, frame = pal.names["well"], pal.names["icon"], pal.names["frame"]
    canvas.rect(x0, y0, 28, 28, well[0])
    canvas.frame(x0, y0, 28, 28, frame[1])
    canvas.frame(x0 + 1, y0 + 1, 26, 26, well[1])
    for y in range(28):
        for x in range(28):
            d = math.hypot(x + 0.5 - 14, y + 0.5 - 14)
            if d <= 9.5:
                v = icon[1] if (x + y) < 26 else icon[0]
                if d > 8.6:
                    v = 1
                elif d <= 5.2:
                    v = 1 if d > 4.3 else icon[2]
                canvas.set(x0 + x, y0 + y, v)
    for x, y in ((14, 12), (14, 13), (14, 14), (14, 15)):
        canvas.set(x0 + x, y0 + y, 1)
    canvas.set(x0 + 12, y0 + 12, icon[3])
    for side in (-1, 1):
        for k in range(4):
            canvas.set(x0 + 14 + side * (10 + k // 2), y0 + 10 + k, icon[0])
            canvas.set(x0 + 14 + side * (10 + k // 2) - (side > 0), y0 + 10 + k, icon[1])


def pat_sheet():
    pal = pattern_palette()
    sheet = Canvas(222, 71)
    digit = pal.names["digit"]
    for d in range(10):
        glyph_cell(sheet, str(d), 16 * d + 3, 1, digit, 1)
    bar_frame(sheet, 0, 17, pal)
    kill_icon(sheet, 0, 43, pal)
    for k, ch in enumerate("TIME"):
        glyph_cell(sheet, ch, 161 + 15 * k + 3, 1, digit, 1)
    return sheet, pal
