"""The hero's sheet, plr: a small armoured runner with a blaster, and its shots.

Layout (57 x 440): upright cells 17 x 44 in a column at x 0 (standing and
four run frames facing right, then the same facing left); at x 17, one block
of 220 rows per facing with the jump (17 x 38), fall (17 x 36) and down
(40 x 19) poses; shots 23 x 11 at x 34, four per direction (right at y 0,
left at y 220), the swelling frames small to large.
"""

from pixels import Canvas, Palette, Random
from rig import Piece, render, rotate

WIDTH, HEIGHT = 57, 440


def hero_palette():
    pal = Palette(48)
    pal.put(1, (18, 16, 34))
    pal.next_free = 2
    pal.add("armour", [(28, 52, 104), (36, 88, 156), (56, 130, 204), (108, 182, 236), (206, 238, 255)])
    pal.add("suit", [(26, 26, 44), (44, 46, 70), (68, 72, 100), (100, 104, 132)])
    pal.add("metal", [(40, 40, 52), (74, 76, 90), (124, 128, 144), (194, 198, 212)])
    pal.add("accent", [(140, 44, 22), (214, 96, 30), (248, 166, 48), (255, 228, 136)])
    pal.add("visor", [(18, 76, 90), (36, 164, 170), (118, 236, 220), (228, 255, 248)])
    # Warm-cored and dark-rimmed, so that the bolt reads on every backdrop, pale sky and ice included.
    pal.add("shot", [(52, 14, 6), (196, 62, 14), (246, 142, 30), (255, 214, 104), (255, 250, 226)])
    pal.put(28, (255, 255, 214))
    pal.put(29, (22, 30, 62))
    # The status bars take these two: the energy lost a moment ago, and the energy.
    pal.put(31, (236, 64, 44))
    pal.put(34, (72, 224, 96))
    return pal


PAL = hero_palette()
ARMOUR = PAL.names["armour"]
SUIT = PAL.names["suit"]
METAL = PAL.names["metal"]
ACCENT = PAL.names["accent"]
VISOR = PAL.names["visor"]
SHOT = PAL.names["shot"]
OUTLINE, SEAM = 1, 29
ARMOUR_BACK = [SUIT[0]] + ARMOUR[:4]
SUIT_BACK = [SUIT[0], SUIT[0], SUIT[1], SUIT[2]]


def leg(pieces, hip, knee, ankle, toe, back):
    thigh = Piece(SUIT_BACK if back else SUIT, seam=SEAM, depth=1)
    thigh.capsule(hip, knee, 1.9)
    shin = Piece(ARMOUR_BACK if back else ARMOUR, seam=SEAM, depth=1)
    shin.capsule(knee, ankle, 1.8)
    boot = Piece(ARMOUR_BACK if back else ARMOUR, seam=SEAM, depth=1)
    boot.capsule(ankle, toe, 1.5)
    boot.capsule((ankle[0] - 0.5, ankle[1] + 0.3), ankle, 1.7)
    pieces += [thigh, shin, boot]


def upper_body(pieces, ox, oy, lean=0.0, gun_lift=0.0):
    """Torso, helmet, arm and blaster of a right-facing hero, moved by (ox, oy)."""
    def at(x, y):
        return (x + ox + lean * (30 - y) / 30, y + oy)

    pack = Piece([SUIT[0], METAL[0], METAL[1], METAL[2]], seam=SEAM, depth=1)
    pack.capsule(at(4.0, 14.5), at(4.0, 21.5), 2.2)
    back_arm = Piece(SUIT_BACK, seam=SEAM, depth=1)
    back_arm.capsule(at(7.0, 15.5), at(10.5, 18.5 - gun_lift), 1.5)
    torso = Piece(ARMOUR, seam=SEAM, depth=2)
    torso.capsule(at(8.0, 14.5), at(8.0, 23.5), 3.4)

    def belt(layer, mask):
        for x in range(17):
            for y in (int(at(0, 24.5)[1]), int(at(0, 25.5)[1])):
                if mask.has(x, y):
                    layer.set(x, y, ACCENT[1] if y == int(at(0, 25.5)[1]) else ACCENT[2])
        cx, cy = at(9.0, 16.0)
        layer.set(int(cx), int(cy), ACCENT[3])
    torso.detail(belt)
    neck = Piece(SUIT, depth=1)
    neck.capsule(at(8.5, 10.0), at(8.5, 12.0), 2.0)

    helmet = Piece(ARMOUR, seam=SEAM, depth=2)
    helmet.ellipse(at(8.5, 5.6), 4.6, 5.2)

    def helmet_marks(layer, mask):
        for x, y in mask.points():
            hx, hy = x - ox, y - oy
            # crest stripe over the crown, visor over the face
            if 7 <= hx <= 8 and hy <= 3:
                layer.set(x, y, ACCENT[2] if hy <= 1 else ACCENT[1])
            if hx >= 10 and 4 <= hy <= 7:
                layer.set(x, y, VISOR[3] if (hx == 11 and hy == 5) else VISOR[2] if hy <= 5 else VISOR[1])
            if hx >= 10 and hy == 8:
                layer.set(x, y, VISOR[0])
    helmet.detail(helmet_marks)

    shoulder = Piece(ARMOUR, seam=SEAM, depth=1)
    shoulder.ellipse(at(8.5, 15.0), 2.6, 2.3)
    forearm = Piece(SUIT, seam=SEAM, depth=1)
    forearm.capsule(at(8.5, 16.5), at(10.0, 19.0 - gun_lift), 1.4)
    forearm.capsule(at(10.0, 19.0 - gun_lift), at(11.5, 17.0 - gun_lift), 1.4)
    gun = Piece(METAL, seam=SEAM, depth=1)
    gun.capsule(at(9.5, 15.8 - gun_lift), at(15.6, 15.8 - gun_lift), 1.5)
    gun.capsule(at(11.0, 17.5 - gun_lift), at(11.0, 18.8 - gun_lift), 0.9)

    def muzzle(layer, mask):
        mx, my = at(15.6, 15.8 - gun_lift)
        for x, y in mask.points():
            if x >= int(mx):
                layer.set(x, y, ACCENT[2])
        layer.set(int(mx) - 4, int(my) - 1, VISOR[2])
    gun.detail(muzzle)
    pieces += [pack, back_arm, torso, neck, helmet, shoulder, forearm, gun]


# Leg joints for the right-facing upright frames: (hip, knee, ankle, toe) of the
# back leg and then the front leg, and the bob of the body.
STRIDES = [
    # standing
    (((7.5, 27), (7.0, 34.5), (6.5, 41.0), (9.0, 41.5)), ((9.0, 27), (9.5, 34.5), (10.0, 41.0), (12.5, 41.5)), 0),
    # front foot strikes ahead, back leg pushes off
    (((7.5, 27), (5.5, 34.0), (2.5, 40.0), (4.0, 41.8)), ((9.0, 27), (11.5, 33.5), (13.0, 40.5), (15.5, 41.0)), 0),
    # front leg passes under, back leg swings through
    (((7.5, 26), (10.5, 31.5), (8.0, 37.0), (10.5, 37.5)), ((9.0, 26), (8.5, 33.5), (8.0, 40.5), (10.5, 41.0)), -1),
    # back foot strikes ahead, front leg pushes off
    (((7.5, 27), (11.5, 33.5), (13.0, 40.5), (15.5, 41.0)), ((9.0, 27), (5.5, 34.0), (2.5, 40.0), (4.0, 41.8)), 0),
    # back leg passes under, front leg swings through
    (((7.5, 26), (8.5, 33.5), (8.0, 40.5), (10.5, 41.0)), ((9.0, 26), (10.5, 31.5), (8.0, 37.0), (10.5, 37.5)), -1),
]


def upright(frame):
    back, front, bob = STRIDES[frame]
    pieces = []
    leg(pieces, *back, back=True)
    upper_body(pieces, 0, bob, lean=0.0 if frame == 0 else 0.6)
    leg(pieces, *front, back=False)
    return render(17, 44, pieces, OUTLINE)


def jump():
    pieces = []
    leg(pieces, (7.5, 26), (11.0, 29.5), (8.5, 34.5), (11.0, 35.2), back=True)
    upper_body(pieces, 0, -1, lean=0.3, gun_lift=0.5)
    leg(pieces, (9.0, 26), (12.5, 30.5), (12.0, 35.0), (14.5, 35.5), back=False)
    return render(17, 38, pieces, OUTLINE)


def fall():
    pieces = []
    leg(pieces, (7.5, 26), (6.0, 30.5), (4.0, 33.5), (6.0, 34.2), back=True)
    upper_body(pieces, 0, 0, lean=-0.4, gun_lift=-1.0)
    leg(pieces, (9.0, 26), (11.5, 29.5), (11.0, 33.5), (13.5, 34.0), back=False)
    return render(17, 36, pieces, OUTLINE)


def down():
    """Thrown on its back: head towards the left (behind), feet to the right."""
    centre = (8.5, 22.0)

    def turned(points):
        return [rotate(p, centre, -80) for p in points]

    body = []
    upper_body(body, 0, 0)
    # the blaster has slipped out of reach: leave out the forearm and the gun
    body = body[:-2]
    for piece in body:
        piece.shapes = [turned_shape(s, centre) for s in piece.shapes]
        piece.details = []
    leg_parts = []
    leg(leg_parts, *turned([(7.5, 27), (8.0, 33.0), (11.5, 39.0), (14.0, 38.0)]), back=True)
    leg(leg_parts, *turned([(9.0, 27), (11.5, 32.0), (12.5, 39.0), (15.0, 38.5)]), back=False)
    pieces = leg_parts[:3] + body + leg_parts[3:]
    canvas = render(60, 60, pieces, OUTLINE)
    # find the figure and set it on the 40 x 19 cell, lying on its bottom rows
    xs = [i % 60 for i, v in enumerate(canvas.px) if v]
    ys = [i // 60 for i, v in enumerate(canvas.px) if v]
    cell = Canvas(40, 19)
    cell.blit(canvas, (40 - (max(xs) - min(xs) + 1)) // 2 - min(xs), 18 - max(ys))
    # dazed sparks over the helmet
    for x, y in ((6, 1), (12, 0), (9, 3)):
        cell.set(x, y, ACCENT[3])
    return cell


def turned_shape(shape, centre):
    if shape[0] == "capsule":
        return ("capsule", rotate(shape[1], centre, -80), rotate(shape[2], centre, -80), shape[3])
    if shape[0] == "ellipse":
        return ("ellipse", rotate(shape[1], centre, -80), shape[3], shape[2])
    return ("polygon", [rotate(p, centre, -80) for p in shape[1]])


def shot(size):
    """A blaster bolt flying right; size 0 is the full bolt, 3 the smallest."""
    cell = Canvas(23, 11)
    rng = Random(77 + size)
    length = [21, 17, 12, 7][size]
    radius = [4.6, 3.8, 2.9, 2.0][size]
    head = 21.5
    for y in range(11):
        for x in range(23):
            dx = head - (x + 0.5)
            dy = abs(y + 0.5 - 5.5)
            if dx < 0:
                d = (dx * dx + dy * dy) ** 0.5 / radius
            elif dx <= length:
                r = radius * (1.0 - 0.75 * dx / length)
                d = dy / r if r > 0 else 9
            else:
                continue
            if d > 1.0:
                continue
            level = 4 if d < 0.35 else 3 if d < 0.6 else 2 if d < 0.82 else 1
            if dx > length * 0.7 and level > 1:
                level -= 1
            cell.set(x, y, SHOT[level])
    for _ in range(3 - size + 1):
        x = int(head - 4 - rng.uniform(0, length))
        y = 5 + rng.randint(-3, 3)
        if cell.get(x, y) == 0:
            cell.set(x, y, SHOT[2])
    cell.set(int(head) - 1, 5, 28)
    rim = [(x, y) for y in range(11) for x in range(23) if cell.get(x, y) == 0 and any(
        0 <= x + dx < 23 and 0 <= y + dy < 11 and cell.get(x + dx, y + dy) != 0
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))]
    for x, y in rim:
        cell.set(x, y, SHOT[0])
    return cell


def plr_sheet():
    sheet = Canvas(WIDTH, HEIGHT)
    cells = [upright(f) for f in range(5)]
    for f, cell in enumerate(cells):
        sheet.blit(cell, 0, 44 * f)
        sheet.blit(cell.mirrored(), 0, 44 * (5 + f))
    poses = [(jump(), 0), (fall(), 38), (down(), 74)]
    for cell, top in poses:
        sheet.blit(cell, 17, top)
        sheet.blit(cell.mirrored(), 17, 220 + top)
    for n in range(4):
        bolt = shot(n)
        sheet.blit(bolt, 34, 11 * n)
        sheet.blit(bolt.mirrored(), 34, 220 + 11 * n)
    return sheet, PAL
