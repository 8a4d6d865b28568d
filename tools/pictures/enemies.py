"""The enemy sheet, enm (132 x 125).

Cells: patroller drone (0, 0)-(28, 28); spiked mine (0, 28)-(32, 60); energy
orb (0, 60)-(19, 79); bullet flying right (19, 60)-(32, 67) and left
(19, 67)-(32, 74); turret firing right (0, 79)-(32, 102) and left
(0, 102)-(32, 125); the boss, a horned war-machine skull, (32, 0)-(132, 100).
"""

import math

from pixels import Canvas, Palette
from rig import Piece, render

WIDTH, HEIGHT = 132, 125


def enemy_palette():
    pal = Palette(48)
    pal.put(1, (16, 10, 22))
    pal.next_free = 2
    pal.add("shell", [(44, 20, 66), (78, 34, 110), (122, 58, 160), (170, 102, 206), (222, 170, 240)])
    pal.add("eye", [(90, 10, 16), (180, 24, 30), (244, 70, 50), (255, 170, 120)])
    pal.add("steel", [(40, 44, 52), (72, 78, 90), (116, 124, 138), (168, 176, 190), (232, 236, 244)])
    pal.add("orb", [(16, 80, 40), (40, 150, 64), (100, 220, 100), (200, 255, 190)])
    pal.add("fire", [(160, 60, 10), (236, 130, 20), (255, 206, 60), (255, 250, 210)])
    pal.add("armour", [(48, 12, 14), (86, 20, 22), (132, 34, 30), (180, 62, 46), (226, 120, 90)])
    pal.add("bone", [(92, 78, 60), (146, 128, 100), (200, 184, 150), (240, 230, 204)])
    pal.add("glow", [(120, 0, 60), (220, 20, 90), (255, 100, 160), (255, 220, 240)])
    pal.add("olive", [(38, 44, 24), (66, 78, 38), (104, 120, 58), (150, 166, 90)])
    pal.put(46, (4, 2, 6))
    return pal


PAL = enemy_palette()
SHELL, EYE, STEEL, ORB = PAL.names["shell"], PAL.names["eye"], PAL.names["steel"], PAL.names["orb"]
FIRE, ARMOUR, BONE, GLOW = PAL.names["fire"], PAL.names["armour"], PAL.names["bone"], PAL.names["glow"]
OLIVE = PAL.names["olive"]
OUTLINE, SEAM, VOID = 1, 1, 46


def patroller():
    flame = Piece(FIRE, depth=1)
    flame.polygon([(10.5, 21), (17.5, 21), (14, 27.5)])
    nozzle = Piece(STEEL, seam=SEAM, depth=1)
    nozzle.polygon([(10, 18), (18, 18), (16.5, 23), (11.5, 23)])
    fins = Piece(SHELL[:3] + [SHELL[3]], seam=SEAM, depth=1)
    fins.polygon([(5, 9), (0.5, 4), (1.5, 16), (5, 17)])
    fins.polygon([(23, 9), (27.5, 4), (26.5, 16), (23, 17)])
    antenna = Piece(STEEL, depth=1)
    antenna.capsule((14, 5), (17, 1.5), 0.8)
    body = Piece(SHELL, seam=SEAM, depth=2)
    body.ellipse((14, 12.5), 10.2, 9.0)

    def face(layer, mask):
        for x, y in mask.points():
            d = math.hypot(x + 0.5 - 15.0, y + 0.5 - 13.0)
            if d <= 5.6:
                layer.set(x, y, OUTLINE if d > 4.6 else EYE[1] if d > 3.2 else EYE[2])
        for x, y in ((15, 11), (15, 12), (15, 13), (15, 14), (14, 12), (14, 13)):
            layer.set(x, y, VOID)
        layer.set(13, 11, EYE[3])
        layer.set(12, 11, EYE[3])
        for x in range(7, 22, 3):
            if mask.has(x, 20):
                layer.set(x, 19, SHELL[1])
        layer.set(17, 1, FIRE[3])
    body.detail(face)
    return render(28, 28, [flame, nozzle, fins, antenna, body], OUTLINE)


def spiked_mine():
    spikes = Piece(STEEL, seam=SEAM, depth=1)
    for k in range(8):
        a = math.radians(k * 45 + 22.5)
        tip = (16 + 15.2 * math.cos(a), 16 + 15.2 * math.sin(a))
        left = (16 + 8 * math.cos(a - 0.42), 16 + 8 * math.sin(a - 0.42))
        right = (16 + 8 * math.cos(a + 0.42), 16 + 8 * math.sin(a + 0.42))
        spikes.polygon([left, tip, right])
    core = Piece(STEEL, seam=SEAM, depth=2)
    core.ellipse((16, 16), 9.6, 9.6)

    def marks(layer, mask):
        for k in range(4):
            a = math.radians(k * 90 + 45)
            layer.set(int(16 + 5.5 * math.cos(a)), int(16 + 5.5 * math.sin(a)), STEEL[0])
        for x, y in mask.points():
            d = math.hypot(x + 0.5 - 16, y + 0.5 - 16)
            if d < 2.6:
                layer.set(x, y, EYE[2] if d < 1.5 else EYE[1])
        layer.set(15, 15, EYE[3])
    core.detail(marks)
    return render(32, 32, [spikes, core], OUTLINE)


def energy_orb():
    orb = Piece(ORB, depth=2)
    orb.ellipse((9.5, 9.5), 8.2, 8.2)

    def cross(layer, mask):
        for x, y in mask.points():
            if (8 <= x <= 10 and 5 <= y <= 13) or (5 <= x <= 13 and 8 <= y <= 10):
                layer.set(x, y, ORB[3] if (x == 9 or y == 9) else BONE[3])
        layer.set(5, 5, ORB[3])
        layer.set(6, 4, ORB[3])
    orb.detail(cross)
    return render(19, 19, [orb], OUTLINE)


def bullet():
    cell = Canvas(13, 7)
    for y in range(7):
        for x in range(13):
            dx, dy = x + 0.5 - 9.0, abs(y + 0.5 - 3.5)
            if dx >= 0:
                d = math.hypot(dx / 3.4, dy / 3.0)
            else:
                d = max(dy / (3.0 * (1 + dx / 9.5)) if dx > -9.5 else 9, 0)
            if d > 1.0:
                continue
            level = 3 if d < 0.35 else 2 if d < 0.65 else 1
            if dx < -4:
                level = min(level, 1)
            cell.set(x, y, [EYE[1], FIRE[1], FIRE[2], FIRE[3]][level])
    return cell


def turret():
    """Firing right: a bolted base, a domed housing and a long barrel."""
    base = Piece(OLIVE, seam=SEAM, depth=1)
    base.polygon([(1, 17), (23, 17), (25, 22.5), (0, 22.5)])

    def bolts(layer, mask):
        for x in (3, 9, 15, 21):
            layer.set(x, 20, OLIVE[3])
            layer.set(x, 21, OLIVE[0])
    base.detail(bolts)
    barrel = Piece(STEEL, seam=SEAM, depth=1)
    barrel.capsule((14, 10.5), (29.5, 10.5), 2.6)
    ring = Piece(STEEL, seam=SEAM, depth=1)
    ring.polygon([(27, 6.5), (31.5, 6.5), (31.5, 14.5), (27, 14.5)])
    dome = Piece(OLIVE, seam=SEAM, depth=2)
    dome.ellipse((11.5, 13.0), 9.5, 8.6)

    def sensor(layer, mask):
        for x, y in ((10, 10), (11, 10), (10, 11), (11, 11)):
            layer.set(x, y, EYE[2])
        layer.set(10, 10, EYE[3])
        for x in range(4, 20, 2):
            if mask.has(x, 17):
                layer.set(x, 16, OLIVE[0])
    dome.detail(sensor)
    return render(32, 23, [base, barrel, ring, dome], OUTLINE)


def boss():
    pieces = []
    cables = Piece(STEEL[:4], seam=SEAM, depth=1)
    for x0, x1 in ((30, 24), (38, 36), (62, 64), (70, 76)):
        cables.capsule((x0, 80), ((x0 + x1) / 2, 90), 2.2)
        cables.capsule(((x0 + x1) / 2, 90), (x1, 98.5), 2.0)
    pieces.append(cables)
    horns = Piece(BONE, seam=SEAM, depth=2)
    for side in (-1, 1):
        pts = [(50 + side * 24, 30), (50 + side * 36, 20), (50 + side * 42, 9), (50 + side * 46, 0.5)]
        for (ax, ay), (bx, by), r in zip(pts, pts[1:], (6.5, 5.0, 3.4)):
            horns.capsule((ax, ay), (bx, by), r)
    pieces.append(horns)
    pods = Piece(STEEL, seam=SEAM, depth=2)
    pods.ellipse((10, 56), 9.5, 14)
    pods.ellipse((90, 56), 9.5, 14)

    def vents(layer, mask):
        for cx in (10, 90):
            for y in range(48, 66, 4):
                for x in range(cx - 4, cx + 5):
                    if mask.has(x, y):
                        layer.set(x, y, STEEL[0])
    pods.detail(vents)
    pieces.append(pods)
    skull = Piece(ARMOUR, seam=SEAM, depth=3)
    skull.ellipse((50, 42), 36, 33)
    skull.polygon([(22, 52), (78, 52), (70, 80), (30, 80)])

    def plates(layer, mask):
        for x, y in mask.points():
            # seams between the armour plates
            if (x == 50 and y < 26) or (abs(x - 50) == 22 and y < 40 and y > 12 and (y % 3)):
                layer.set(x, y, ARMOUR[0])
            if y == 14 and 36 < x < 64:
                layer.set(x, y, ARMOUR[0])
        for x, y in ((40, 20), (60, 20), (30, 32), (70, 32), (44, 8), (56, 8)):
            layer.set(x, y, ARMOUR[4])
            layer.set(x + 1, y + 1, ARMOUR[0])
    skull.detail(plates)
    pieces.append(skull)
    brow = Piece(ARMOUR[:4], seam=SEAM, depth=1)
    brow.polygon([(18, 34), (48, 44), (48, 50), (22, 46)])
    brow.polygon([(82, 34), (52, 44), (52, 50), (78, 46)])
    pieces.append(brow)
    sockets = Piece([VOID, VOID, VOID], depth=1)
    sockets.polygon([(24, 47), (46, 52), (44, 61), (28, 58)])
    sockets.polygon([(76, 47), (54, 52), (56, 61), (72, 58)])
    pieces.append(sockets)
    eyes = Piece(GLOW, depth=1)
    eyes.polygon([(28, 50), (43, 54), (41, 58), (31, 56)])
    eyes.polygon([(72, 50), (57, 54), (59, 58), (69, 56)])

    def pupils(layer, mask):
        for cx in (36, 64):
            layer.set(cx, 54, GLOW[3])
            layer.set(cx + (1 if cx < 50 else -1), 54, GLOW[3])
            layer.set(cx, 55, GLOW[3])
    eyes.detail(pupils)
    pieces.append(eyes)
    gem = Piece(GLOW, seam=SEAM, depth=2)
    gem.polygon([(50, 22), (56, 30), (50, 38), (44, 30)])
    pieces.append(gem)
    nose = Piece([VOID, VOID, ARMOUR[0]], depth=1)
    nose.polygon([(50, 60), (54, 68), (46, 68)])
    pieces.append(nose)
    jaw = Piece(BONE, seam=SEAM, depth=2)
    jaw.polygon([(26, 70), (74, 70), (68, 90), (32, 90)])

    def teeth(layer, mask):
        for x, y in mask.points():
            if not 72 <= y <= 86 or not 31 <= x <= 68:
                continue
            k = (x - 31) % 6
            upper = 2.6 - (y - 72) * 0.5
            lower = 2.6 - (86 - y) * 0.5
            if abs(k - 2.5) <= upper or abs(k - 2.5) <= lower:
                near_tip = abs(k - 2.5) < 1
                layer.set(x, y, BONE[3] if near_tip and y < 79 else BONE[2] if near_tip else BONE[1])
            else:
                layer.set(x, y, GLOW[2] if y == 79 else GLOW[1] if 77 <= y <= 81 else VOID)
    jaw.detail(teeth)
    pieces.append(jaw)
    return render(100, 100, pieces, OUTLINE)


def enm_sheet():
    sheet = Canvas(WIDTH, HEIGHT)
    sheet.blit(patroller(), 0, 0)
    sheet.blit(spiked_mine(), 0, 28)
    sheet.blit(energy_orb(), 0, 60)
    shot = bullet()
    sheet.blit(shot, 19, 60)
    sheet.blit(shot.mirrored(), 19, 67)
    gun = turret()
    sheet.blit(gun, 0, 79)
    sheet.blit(gun.mirrored(), 0, 102)
    sheet.blit(boss(), 32, 0)
    return sheet, PAL
