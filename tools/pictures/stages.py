"""The seven stage pictures, stg0 .. stg6.

Each holds the 40 x 40 block at its top-left corner (front face 32 x 32 at
the bottom left, the top face in the 8 rows above it and the side face in
the 8 columns right of it, both slanting up to the right; the two corner
triangles left over are value 0, transparent) and the backdrop at (40, 0).
Entry 1 of every palette is the stage's fill colour. Backdrops repeat side
by side (tiled ones also top to bottom) without a seam.
"""

import math

from noise import fractal, hash01, ridge
from pixels import Canvas, Palette, Random, dither, gradient_index, ramp_colours

# (backdrop width, height, tiled) as the stage files ask for them
BACKDROPS = {
    0: (640, 240, False),
    1: (160, 160, True),
    2: (640, 480, False),
    3: (128, 128, True),
    4: (640, 360, False),
    5: (640, 480, False),
    6: (640, 480, True),
}


def face_of(x, y):
    """Which face of the block (x, y) lies on, with coordinates across it."""
    if x < 32 and y >= 8:
        return "front", x, y - 8
    if y < 8 and 7 - y <= x <= 39 - y:
        return "top", x - (7 - y), 7 - y
    if x >= 32:
        k = x - 32
        if 8 - k <= y <= 39 - k:
            return "side", k, y - (8 - k)
    return None, 0, 0


def make_block(paint):
    """paint(face, u, v, x, y) gives the value of each block pixel."""
    block = Canvas(40, 40)
    for y in range(40):
        for x in range(40):
            face, u, v = face_of(x, y)
            if face:
                block.set(x, y, paint(face, u, v, x, y))
    return block


def voronoi(x, y, cells_x, cells_y, width, height, seed):
    """Distance to the nearest and second nearest jittered point, repeating."""
    cw, ch = width / cells_x, height / cells_y
    gx, gy = int(x // cw), int(y // ch)
    best, second, owner = 1e9, 1e9, (0, 0)
    for j in range(gy - 1, gy + 2):
        for i in range(gx - 1, gx + 2):
            wi, wj = i % cells_x, j % cells_y
            px = (i + 0.15 + 0.7 * hash01(wi, wj, seed)) * cw
            py = (j + 0.15 + 0.7 * hash01(wi, wj, seed + 7)) * ch
            d = math.hypot(x - px, y - py)
            if d < best:
                best, second, owner = d, best, (wi, wj)
            elif d < second:
                second = d
    return best, second, owner


class Stage:
    def __init__(self, number):
        self.number = number
        self.bw, self.bh, self.tiled = BACKDROPS[number]
        self.canvas = Canvas(40 + self.bw, max(40, self.bh))
        self.pal = Palette(100)

    def put(self, x, y, v):
        self.canvas.set(40 + x, y, v)

    def get(self, x, y):
        return self.canvas.get(40 + x, y)


def sky_gradient(stage, ramp, top, bottom):
    for y in range(top, bottom):
        t = (y - top) / max(1, bottom - top - 1)
        for x in range(stage.bw):
            stage.put(x, y, gradient_index(ramp, t, x, y))


def range_layer(stage, ramp, base, amplitude, cells, seed, light_from_left=True, snow=None, octaves=4):
    """A mountain or hill line: filled from its ridge down, lit on one flank."""
    w = stage.bw
    heights = [base - amplitude * ridge(x, w, cells, seed, octaves) for x in range(w)]
    for x in range(w):
        top = int(heights[x])
        slope = heights[(x + 1) % w] - heights[x - 1]
        for y in range(max(0, top), stage.bh):
            depth = (y - top) / max(1.0, stage.bh - top)
            lit = 0.55 + (0.35 if (slope > 0) == light_from_left else -0.15) * min(1.0, abs(slope) * 0.8)
            t = max(0.0, min(1.0, lit - depth * 0.9))
            v = gradient_index(ramp, t, x, y)
            if snow is not None and y - top < snow[1] * (0.6 + 0.8 * hash01(x // 3, 0, seed)) \
                    and top < base - amplitude * snow[2]:
                v = snow[0][1] if (slope > 0) == light_from_left else snow[0][0]
            stage.put(x, y, v)
    return heights


def mountains(stage, rock, snow, base, amplitude, cells, seed, snowline):
    """Peaks lit from the left, with snow above a ragged snow line and on the crests."""
    w = stage.bw
    heights = [base - amplitude * ridge(x, w, cells, seed, 4) for x in range(w)]
    for x in range(w):
        top = int(heights[x])
        lit = heights[(x + 1) % w] - heights[x - 1] > 0
        line = base - amplitude * snowline + 40 * (fractal(x / 20.0, 0.5, seed + 5, 3, period_x=w // 20) - 0.5)
        cap = 6 + 10 * fractal(x / 10.0, 1.5, seed + 9, 2, period_x=w // 10)
        for y in range(max(0, top), stage.bh):
            if y < line or y - top < cap:
                v = snow[-1] if lit else snow[1]
                if not lit and dither(x, y, 0.3):
                    v = snow[0]
            else:
                depth = (y - top) / max(1.0, stage.bh - top)
                t = (0.7 if lit else 0.35) - depth * 0.5 + 0.2 * (fractal(x / 8.0, y / 10.0, seed + 3, 2, period_x=w // 8) - 0.5)
                v = gradient_index(rock, t, x, y)
            stage.put(x, y, v)


# --- stage 0: meadow -------------------------------------------------------

def meadow():
    s = Stage(0)
    pal = s.pal
    pal.put(1, (124, 192, 244))
    pal.next_free = 2
    cloud = pal.add("cloud", [(170, 214, 248), (214, 236, 252), (250, 252, 255)])
    far = pal.add("far", ramp_colours([(92, 128, 176), (150, 186, 222)], 4))
    mid = pal.add("mid", ramp_colours([(46, 110, 96), (96, 170, 110)], 5))
    near = pal.add("near", ramp_colours([(30, 84, 40), (80, 160, 56), (150, 210, 80)], 6))
    trees = pal.add("tree", ramp_colours([(18, 52, 30), (40, 100, 46), (74, 140, 60)], 4))
    flowers = pal.add("flower", [(250, 240, 120), (250, 150, 170), (255, 255, 255)])
    dirt = pal.add("dirt", ramp_colours([(52, 30, 20), (110, 70, 40), (166, 118, 70)], 6))
    grass = pal.add("grass", ramp_colours([(32, 96, 30), (76, 164, 48), (168, 226, 96)], 5))
    stone = pal.add("stone", ramp_colours([(70, 66, 70), (150, 146, 140)], 3))
    s.canvas.rect(40, 0, s.bw, s.bh, 1)
    # clouds: puffs drawn as overlapping ellipses, wrapping round the edges
    rng = Random(5)
    for k in range(7):
        cx, cy = k * 92 + rng.randint(0, 40), rng.randint(18, 70)
        for p in range(5):
            px, py = cx + p * 10 - 20 + rng.randint(-3, 3), cy - (8 if p in (1, 2, 3) else 0) + rng.randint(-2, 2)
            rx, ry = rng.randint(10, 16), rng.randint(7, 10)
            for y in range(py - ry, py + ry + 1):
                for x in range(px - rx, px + rx + 1):
                    if ((x - px) / rx) ** 2 + ((y - py) / ry) ** 2 <= 1:
                        t = 1.0 - (y - (py - ry)) / (2 * ry) * 0.9
                        s.put(x % s.bw, y, gradient_index(cloud, t, x, y))
    range_layer(s, far, 125, 70, 6, 21, snow=([far[2], far[3]], 6, 0.7))
    range_layer(s, mid, 160, 46, 9, 33)
    hills = range_layer(s, near, 196, 40, 5, 47)
    for k in range(26):
        x = int(k * 640 / 26 + 10 * hash01(k, 1, 9))
        top = int(hills[x]) + 4
        r = 6 + int(6 * hash01(k, 2, 9))
        for y in range(top - 2 * r, top + 2):
            for xx in range(x - r, x + r + 1):
                if ((xx - x) / r) ** 2 + ((y - (top - r)) / (r * 1.1)) ** 2 <= 1:
                    t = 0.8 - (y - (top - 2 * r)) / (2 * r) * 0.6 + (0.3 if xx < x else -0.1)
                    s.put(xx % s.bw, y, gradient_index(trees, t, xx, y))
        for y in range(top, top + 5):
            s.put(x % s.bw, y, trees[0])
    for k in range(160):
        x = int(hash01(k, 3, 4) * 640)
        y = int(hills[x] + 8 + hash01(k, 4, 4) * (s.bh - hills[x] - 10))
        if y < s.bh:
            s.put(x, y, flowers[k % 3])

    def paint(face, u, v, x, y):
        n = fractal(x / 5.0, y / 5.0, 3)
        if face == "top":
            blade = hash01(x, 0, 8) > 0.5 and v in (1, 4)
            return grass[4] if blade else grass[3] if v > 1 else grass[2]
        if face == "side":
            if v < 5 + int(3 * hash01(u, 9, 2)):
                return grass[1]
            return dirt[1] if n > 0.45 else dirt[0]
        if v < 3 + int(4 * hash01(u, 7, 2)):
            return grass[3] if v == 0 else grass[2] if v < 3 else grass[1]
        if hash01(u // 6, v // 5, 17) > 0.86 and (u % 6) and (v % 5):
            return stone[2] if (u % 6 == 1 or v % 5 == 1) else stone[1]
        return dirt[2] + (1 if n > 0.62 else 0) - (1 if n < 0.35 else 0) - (1 if v > 26 else 0)
    s.canvas.blit(make_block(paint), 0, 0)
    return s


# --- stage 1: cavern -------------------------------------------------------

def cavern():
    s = Stage(1)
    pal = s.pal
    pal.put(1, (20, 16, 26))
    pal.next_free = 2
    rock = pal.add("rock", ramp_colours([(22, 18, 28), (54, 44, 58), (92, 76, 84), (132, 112, 108)], 8))
    moss = pal.add("moss", ramp_colours([(30, 56, 40), (64, 104, 60)], 3))
    gem = pal.add("gem", [(30, 90, 130), (60, 170, 210), (170, 240, 255)])
    brock = pal.add("brock", ramp_colours([(40, 30, 36), (96, 78, 76), (170, 146, 120)], 7))
    for y in range(s.bh):
        for x in range(s.bw):
            f1, f2, owner = voronoi(x, y, 5, 5, s.bw, s.bh, 3)
            edge = f2 - f1
            n = fractal(x / 10.0, y / 10.0, 5, 3, period_x=16, period_y=16)
            if edge < 1.6:
                v = rock[0]
            else:
                lift = hash01(owner[0], owner[1], 11) * 0.25
                t = 0.15 + lift + min(0.35, edge / 40) + 0.35 * (n - 0.5)
                # light from the top left: darker towards each stone's lower right
                t -= 0.12 if edge < 4 and f1 > 6 else 0
                v = gradient_index(rock[1:5], t * 0.85, x, y)
            s.put(x, y, v)
    for k in range(5):
        cx, cy = int(hash01(k, 1, 31) * 150) + 5, int(hash01(k, 2, 31) * 150) + 5
        for d in range(4):
            s.put((cx + d) % s.bw, (cy - d) % s.bh, gem[1])
            s.put((cx + d + 1) % s.bw, (cy - d) % s.bh, gem[2] if d == 1 else gem[0])
    for x in range(s.bw):
        for y in range(s.bh):
            if s.get(x, y) in rock[3:6] and fractal(x / 8.0, y / 8.0, 9, 2, 20, 20) > 0.68:
                s.put(x, y, moss[1] if dither(x, y, 0.5) else moss[0])

    def paint(face, u, v, x, y):
        n = fractal(x / 4.0, y / 4.0, 13)
        f1, f2, _ = voronoi(x, y, 3, 3, 40, 40, 19)
        crack = f2 - f1 < 1.2
        if face == "top":
            if crack:
                return brock[2]
            return brock[5] if n > 0.55 else brock[4]
        if face == "side":
            return brock[0] if crack else brock[1] if n < 0.6 else brock[2]
        if crack:
            return brock[0]
        level = 3 + (1 if n > 0.6 else 0) - (1 if n < 0.38 else 0) - (1 if v > 24 else 0)
        if v < 2:
            level = 5
        return brock[level]
    s.canvas.blit(make_block(paint), 0, 0)
    return s


# --- stage 2: glacier ------------------------------------------------------

def glacier():
    s = Stage(2)
    pal = s.pal
    pal.put(1, (150, 196, 236))
    pal.next_free = 2
    sky = pal.add("sky", ramp_colours([(150, 196, 236), (196, 224, 246), (232, 244, 252)], 6))
    far = pal.add("far", ramp_colours([(110, 140, 190), (170, 196, 228)], 4))
    snow = pal.add("snow", ramp_colours([(150, 176, 214), (220, 234, 250), (255, 255, 255)], 5))
    rock = pal.add("rock", ramp_colours([(62, 76, 108), (128, 144, 176)], 4))
    ice = pal.add("ice", ramp_colours([(40, 100, 160), (90, 170, 220), (170, 226, 250), (240, 252, 255)], 8))
    sky_gradient(s, sky, 0, s.bh)
    mountains(s, far, [far[2], far[3], snow[1], snow[3]], 250, 150, 5, 61, 0.5)
    mountains(s, rock, snow, 340, 190, 4, 71, 0.35)
    range_layer(s, snow[:4] + [snow[4]], 420, 40, 6, 83)
    # a frozen lake along the bottom
    for y in range(440, s.bh):
        for x in range(s.bw):
            t = 0.35 + 0.5 * (y - 440) / 40 + 0.2 * (fractal(x / 40.0, y / 3.0, 91, 2, period_x=16) - 0.5)
            v = gradient_index(ice[2:7], t, x, y)
            if (y - 440) % 9 == 0 and hash01(x // 20, y, 3) > 0.6:
                v = ice[7]
            s.put(x, y, v)

    def paint(face, u, v, x, y):
        glint = (u - v) % 13 == 0 or (u - v) % 13 == 1
        if face == "top":
            return snow[4] if v < 3 or hash01(u, v, 4) > 0.7 else snow[3]
        if face == "side":
            return ice[1] if not glint else ice[3]
        if v < 3:
            return snow[4] if v == 0 else snow[3] if hash01(u, 1, 5) > 0.3 else ice[5]
        depth = (u + v) / 64
        level = 6 - int(depth * 4)
        if glint and v < 20:
            level = 7
        if u == 0 or v == 31:
            level = 2
        return ice[max(1, level)]
    s.canvas.blit(make_block(paint), 0, 0)
    return s


# --- stage 3: fortress wall ------------------------------------------------

def fortress():
    s = Stage(3)
    pal = s.pal
    pal.put(1, (46, 44, 56))
    pal.next_free = 2
    mortar = pal.add("mortar", [(26, 24, 32), (38, 36, 46)])
    brick = pal.add("brick", ramp_colours([(46, 36, 40), (78, 62, 60), (112, 92, 84)], 7))
    slit = pal.add("slit", [(8, 8, 14), (20, 18, 30)])
    torch = pal.add("torch", [(150, 60, 20), (240, 140, 40), (255, 230, 140)])
    banner = pal.add("banner", ramp_colours([(80, 16, 20), (170, 40, 40)], 4))
    stone = pal.add("stone", ramp_colours([(46, 48, 62), (100, 104, 120), (176, 180, 194)], 7))
    for y in range(s.bh):
        row = y // 16
        for x in range(s.bw):
            shift = 16 if row % 2 else 0
            bx, by = (x + shift) % 32, y % 16
            if bx == 0 or by == 0:
                s.put(x, y, mortar[0])
                continue
            if bx == 31 or by == 15:
                s.put(x, y, mortar[1])
                continue
            brick_id = ((x + shift) // 32) % 4, row
            t = 0.3 + 0.3 * hash01(*brick_id, 5) + 0.3 * (fractal(x / 8.0, y / 8.0, 7, 2, 16, 16) - 0.5)
            if bx == 1 or by == 1:
                t += 0.25
            if bx == 30 or by == 14:
                t -= 0.2
            s.put(x, y, gradient_index(brick, t, x, y))
    # an arrow slit with a torch beside it, and a torn banner
    for y in range(36, 70):
        for x in range(29, 34):
            s.put(x, y, slit[1] if x in (29, 33) else slit[0])
    for y in range(44, 52):
        s.put(44, y, mortar[0])
    for y in range(38, 44):
        for x in range(42, 47):
            if abs(x - 44) <= (y - 37) // 2:
                s.put(x, y, torch[2] if abs(x - 44) == 0 and y > 40 else torch[1] if y > 39 else torch[0])
    for y in range(70, 118):
        for x in range(84, 104):
            if y > 110 and (x - 84) % 6 > 2 + (y - 110) // 3:
                continue
            t = 0.8 - (x - 84) / 20 * 0.6
            s.put(x, y, gradient_index(banner, t, x, y))
    for x in range(82, 106):
        s.put(x, 69, stone[1])

    def paint(face, u, v, x, y):
        if face == "top":
            return stone[6] if v == 0 else stone[5] if v < 6 else stone[4]
        if face == "side":
            return stone[0] if v == 31 or u == 7 else stone[2]
        if u == 0 or v == 0:
            return stone[5]
        if u == 31 or v == 31:
            return stone[1]
        if u in (1, 30) or v in (1, 30):
            return stone[4] if u == 1 or v == 1 else stone[2]
        if (u, v) in ((5, 5), (26, 5), (5, 26), (26, 26)):
            return stone[0]
        n = fractal(u / 5.0, v / 5.0, 41)
        return stone[3] if n > 0.4 else stone[2]
    s.canvas.blit(make_block(paint), 0, 0)
    return s


# --- stage 4: foundry ------------------------------------------------------

def foundry():
    s = Stage(4)
    pal = s.pal
    pal.put(1, (44, 32, 34))
    pal.next_free = 2
    haze = pal.add("haze", ramp_colours([(44, 32, 34), (92, 52, 40), (170, 84, 40)], 6))
    metal = pal.add("metal", ramp_colours([(20, 18, 22), (52, 48, 54), (92, 86, 90)], 6))
    glow = pal.add("glow", [(200, 80, 20), (255, 160, 40), (255, 236, 150)])
    smoke = pal.add("smoke", ramp_colours([(60, 50, 52), (110, 96, 92)], 3))
    plate = pal.add("plate", ramp_colours([(40, 40, 48), (96, 98, 110), (176, 180, 190)], 7))
    hazard = pal.add("hazard", [(24, 22, 20), (232, 184, 36)])
    sky_gradient(s, haze, 0, s.bh)
    w = s.bw
    # distant chimneys with smoke
    for k in range(6):
        cx = k * 107 + 30
        top = 60 + int(40 * hash01(k, 1, 2))
        for y in range(top, s.bh):
            for x in range(cx - 8, cx + 9):
                s.put(x % w, y, metal[1] if x < cx + 3 else metal[0])
        for y in range(top - 60, top):
            spread = (top - y) * 0.35 + 6
            for x in range(int(cx - spread), int(cx + spread)):
                n = fractal(x / 9.0, y / 9.0, 17 + k)
                if n > 0.48 + abs(x - cx) / (spread * 3) and y >= 0:
                    s.put(x % w, y, smoke[2] if n > 0.62 else smoke[1] if n > 0.54 else smoke[0])
    # the works: a wall of sheds, pipes and gears
    # saw-tooth roofs of the sheds
    roof = [150 + (x % 80) // 2 + (12 if (x // 80) % 3 == 1 else 0) for x in range(w)]
    for x in range(w):
        for y in range(roof[x], s.bh):
            s.put(x, y, gradient_index(metal[1:5], 0.5 - (y - roof[x]) / 300 + (0.2 if x % 80 < 3 else 0), x, y))
    for k in range(8):
        cx, cy, r = k * 80 + 40, 296 + (k % 3) * 14, 22 + (k % 2) * 8
        for y in range(cy - r - 4, cy + r + 5):
            for x in range(cx - r - 4, cx + r + 5):
                d = math.hypot(x - cx, y - cy)
                a = math.atan2(y - cy, x - cx)
                teeth = r + (4 if math.cos(a * 10) > 0.2 else 0)
                if d <= teeth:
                    v = metal[0] if d < r * 0.35 or abs(d - r * 0.7) < 1 else metal[3] if y < cy else metal[2]
                    s.put(x % w, y, v)
    for x in range(w):
        for dy in range(7):
            s.put(x, 216 + dy, metal[4] if dy == 1 else metal[2] if dy < 5 else metal[0])
        if x % 40 < 4:
            for y in range(223, 290):
                s.put(x, y, metal[2])
    # furnace windows glowing through the shed walls
    for k in range(16):
        x0 = k * 40 + 8
        for y in range(228 + (k % 2) * 6, 258):
            for x in range(x0, x0 + 14):
                t = (y - 228) / 30
                v = glow[0] if x in (x0, x0 + 13) else gradient_index(glow, 1 - t, x, y)
                s.put(x, y, v)
    for x in range(w):
        for y in range(340, s.bh):
            s.put(x, y, hazard[1] if ((x + y) // 8) % 2 else hazard[0])

    def paint(face, u, v, x, y):
        if face == "top":
            return hazard[1] if ((u + v) // 4) % 2 else hazard[0]
        if face == "side":
            return plate[1] if v % 10 else plate[0]
        if v < 2:
            return plate[6]
        if u == 31 or v == 31:
            return plate[0]
        if u == 0:
            return plate[5]
        if (u in (3, 28)) and (v in (4, 27)):
            return plate[6]
        if (u in (4, 29)) and (v in (5, 28)):
            return plate[1]
        if v in (15, 16):
            return plate[2] if v == 15 else plate[4]
        return plate[4] if (u + v) % 17 == 0 else plate[3]
    s.canvas.blit(make_block(paint), 0, 0)
    return s


# --- stage 5: night spire --------------------------------------------------

def night():
    s = Stage(5)
    pal = s.pal
    pal.put(1, (10, 10, 30))
    pal.next_free = 2
    sky = pal.add("sky", ramp_colours([(10, 10, 30), (30, 24, 70), (80, 50, 110), (150, 90, 130)], 8))
    star = pal.add("star", [(120, 120, 170), (220, 220, 255)])
    moon = pal.add("moon", ramp_colours([(170, 170, 190), (250, 246, 226)], 4))
    far = pal.add("far", ramp_colours([(24, 20, 52), (44, 36, 80)], 3))
    near = pal.add("near", ramp_colours([(10, 8, 22), (22, 18, 42)], 3))
    lit = pal.add("lit", [(200, 150, 60), (255, 220, 120)])
    slate = pal.add("slate", ramp_colours([(22, 20, 40), (60, 56, 96), (150, 150, 200)], 7))
    sky_gradient(s, sky, 0, s.bh)
    w = s.bw
    for k in range(140):
        x, y = int(hash01(k, 1, 6) * w), int(hash01(k, 2, 6) * 320)
        s.put(x, y, star[1] if k % 5 == 0 else star[0])
        if k % 11 == 0:
            for d in (-1, 1):
                s.put(x + d, y, star[0])
                s.put(x, y + d, star[0])
    cx, cy, r = 470, 110, 38
    for y in range(cy - r - 12, cy + r + 13):
        for x in range(cx - r - 12, cx + r + 13):
            d = math.hypot(x - cx, y - cy)
            if d <= r:
                crater = fractal(x / 9.0, y / 9.0, 3) > 0.62
                t = 0.95 - (d / r) * 0.5 * (1 if x > cx else 0.6) - (0.3 if crater else 0)
                s.put(x, y, gradient_index(moon, t, x, y))
            elif d <= r + 12 and dither(x, y, (r + 12 - d) / 24):
                s.put(x, y, sky[4])

    def skyline(ramp, base, seed, windows):
        x = 0
        rng = Random(seed)
        while x < w:
            bw = rng.randint(18, 46)
            top = base - rng.randint(20, 120)
            spire = rng.randint(0, 3) == 0
            for xx in range(x, min(w, x + bw)):
                for y in range(top, s.bh):
                    s.put(xx, y, ramp[2] if xx == x else ramp[1] if xx < x + 3 else ramp[0])
                if spire:
                    mid = x + bw // 2
                    for y in range(top - 40, top):
                        if abs(xx - mid) <= (y - (top - 40)) * bw / 80:
                            s.put(xx, y, ramp[1] if xx <= mid else ramp[0])
            if windows:
                for wy in range(top + 6, s.bh - 4, 9):
                    for wx in range(x + 4, x + bw - 4, 7):
                        if rng.randint(0, 4) == 0:
                            s.put(wx, wy, lit[0])
                            s.put(wx + 1, wy, lit[1])
                            s.put(wx, wy + 1, lit[0])
                            s.put(wx + 1, wy + 1, lit[0])
            x += bw + rng.randint(0, 8)
    skyline(far, 380, 3, False)
    skyline(near, 470, 9, True)

    def paint(face, u, v, x, y):
        if face == "top":
            return slate[6] if v < 2 else slate[5]
        if face == "side":
            return slate[0] if u > 5 else slate[1]
        course = v // 8
        bu = (u + (8 if course % 2 else 0)) % 16
        if v % 8 == 0 or bu == 0:
            return slate[0]
        if v % 8 == 1 or bu == 1:
            return slate[4]
        n = fractal(x / 4.0, y / 4.0, 51)
        return slate[3] if n > 0.5 else slate[2]
    s.canvas.blit(make_block(paint), 0, 0)
    return s


# --- stage 6: the lair -----------------------------------------------------

def lair():
    s = Stage(6)
    pal = s.pal
    pal.put(1, (12, 6, 12))
    pal.next_free = 2
    wall = pal.add("wall", ramp_colours([(12, 6, 12), (38, 22, 34), (74, 46, 60), (110, 76, 84)], 10))
    bone = pal.add("bone", ramp_colours([(70, 60, 56), (150, 136, 120), (214, 204, 180)], 5))
    chain = pal.add("chain", ramp_colours([(30, 28, 34), (90, 88, 100)], 3))
    obsidian = pal.add("obsidian", ramp_colours([(14, 10, 18), (52, 40, 58), (110, 96, 120)], 6))
    # entries 63 to 99 glow red while the boss charges: the lava, the runes and the cracks
    pal.next_free = 63
    lava = pal.add("lava", ramp_colours([(90, 10, 10), (200, 40, 16), (255, 140, 30), (255, 230, 140)], 12))
    rune = pal.add("rune", ramp_colours([(80, 20, 80), (190, 40, 150), (255, 140, 230)], 8))
    ember = pal.add("ember", ramp_colours([(60, 16, 20), (140, 30, 30), (220, 70, 40)], 8))
    pal.add("spare", ramp_colours([(100, 20, 20), (220, 60, 40)], 9))
    w, h = s.bw, s.bh
    for y in range(h):
        for x in range(w):
            f1, f2, owner = voronoi(x, y, 10, 7, w, h, 77)
            edge = f2 - f1
            n = fractal(x / 16.0, y / 16.0, 13, 3, period_x=40, period_y=30)
            if edge < 1.5:
                v = ember[1] if hash01(owner[0], owner[1], 3) > 0.8 and y > 250 else wall[0]
            else:
                t = 0.2 + 0.25 * hash01(owner[0], owner[1], 5) + min(0.3, edge / 60) + 0.3 * (n - 0.5)
                t *= 0.55 + 0.45 * (1 - abs(y - 200) / 300)
                v = gradient_index(wall[1:8], t, x, y)
            s.put(x, y, v)
    # four pillars with runes, the centre left open for the fight
    for px in (40, 180, 440, 580):
        for y in range(0, h):
            for x in range(px - 18, px + 19):
                d = abs(x - px)
                t = 0.75 - (x - px + 18) / 36 * 0.6
                v = gradient_index(obsidian[1:], t, x, y) if d < 17 else obsidian[0]
                if (y % 64) < 3:
                    v = obsidian[4] if (y % 64) == 1 else obsidian[0]
                s.put(x, y, v)
            for k in range(6):
                ry = 40 + k * 64
                for y in range(ry, ry + 20):
                    for x in range(px - 6, px + 7):
                        shape = (abs(x - px) == 5 and y < ry + 16) or y == ry + 8 or \
                                (abs(x - px) == abs(y - ry - 10) and y < ry + 20) or (x == px and y < ry + 6)
                        if shape:
                            s.put(x, y, rune[6] if (x + y) % 3 == 0 else rune[5])
                        elif abs(x - px) <= 6 and s.get(x, y) in obsidian[1:]:
                            near = any(s.get(x + a, y + b) in rune for a, b in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                            if near:
                                s.put(x, y, rune[1])
    # chains hanging from the ceiling
    for cx in (110, 300, 340, 520):
        length = 120 + int(80 * hash01(cx, 1, 1))
        for y in range(0, length):
            link = (y // 6) % 2
            for x in range(cx - 3, cx + 4):
                ring = (abs(x - cx) == 3 and link == 0) or (abs(x - cx) <= 1 and link == 1)
                if ring or (link == 0 and y % 6 in (0, 5) and abs(x - cx) < 3):
                    s.put(x, y, chain[2] if x < cx else chain[1])
    # a lava river with skulls in it, below the floor line (y 416), so that the
    # player stands on the floor in front of the wall, not in the lava
    for y in range(416, h):
        for x in range(w):
            n = fractal(x / 16.0, y / 5.0 - x / 40.0, 29, 3)
            t = (y - 416) / 64
            v = gradient_index(lava, 0.02 + 0.55 * (n - 0.3) + 0.25 * t, x, y)
            if (y - 416) < 6 and hash01(x // 4, y, 2) > 0.55:
                v = ember[2]
            s.put(x, y, v)
    for k in range(30):
        cx = int(k * w / 30 + 8 * hash01(k, 1, 3))
        cy = 432 + int(12 * hash01(k, 2, 3))
        for y in range(cy - 7, cy + 8):
            for x in range(cx - 7, cx + 8):
                d = math.hypot(x - cx, (y - cy) * 1.1)
                if d <= 7:
                    v = bone[3] if x < cx and y < cy else bone[2] if d < 5 else bone[1]
                    if abs(y - cy - 1) <= 1 and abs(abs(x - cx) - 3) <= 1:
                        v = lava[2]
                    if y > cy + 4 and (x - cx) % 2 == 0:
                        v = bone[0]
                    s.put(x % w, y, v)

    def paint(face, u, v, x, y):
        f1, f2, _ = voronoi(x, y, 3, 3, 40, 40, 91)
        crack = f2 - f1 < 1.3
        if face == "top":
            return lava[9] if crack else obsidian[5] if v < 2 else obsidian[4]
        if face == "side":
            return lava[4] if crack else obsidian[1]
        if crack:
            return lava[7] if v < 16 else lava[5]
        n = fractal(x / 5.0, y / 5.0, 57)
        return obsidian[3] if n > 0.55 else obsidian[2] if v < 26 else obsidian[1]
    s.canvas.blit(make_block(paint), 0, 0)
    return s


BUILDERS = [meadow, cavern, glacier, fortress, foundry, night, lair]


def stage_picture(number):
    stage = BUILDERS[number]()
    return stage.canvas, stage.pal
