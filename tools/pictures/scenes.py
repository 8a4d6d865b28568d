"""The full-screen pictures: title, stage clear, continue, game over and the ending.

Each uses all 256 palette entries (the stage clear only 0-227: the tally's
label and digits come from the pattern sheet at 228-243). Sprites and stage
backdrops are brought in by moving their values to a free run of entries.
"""

import math

import effects
import enemies
import hero
import stages
from font import draw_fancy_text, draw_text, text_width
from noise import fractal, ridge
from pixels import Canvas, Palette, Random, dither, gradient_index, ramp_colours


class Scene:
    def __init__(self, width=640, height=480, limit=256):
        self.canvas = Canvas(width, height)
        self.pal = Palette(limit)
        self.pal.put(0, (0, 0, 0))

    def bring(self, picture, palette, first, count):
        """Copies palette entries 1..count-1 to first.. and returns the value mapping."""
        for i in range(1, count):
            self.pal.put(first + i - 1, palette.colours[i])
        return {i: first + i - 1 for i in range(1, count)}

    def blit_scaled(self, picture, sx, sy, w, h, x, y, scale, mapping):
        for yy in range(h * scale):
            for xx in range(w * scale):
                v = picture.get(sx + xx // scale, sy + yy // scale)
                if v:
                    self.canvas.set(x + xx, y + yy, mapping[v])

    def ramp(self, name, stops, count):
        return self.pal.add(name, ramp_colours(stops, count))

    def centred_text(self, text, y, colour, scale, shadow=None, outline=None, centre=320):
        x = centre - text_width(text, scale) // 2
        draw_text(self.canvas, text, x, y, colour, scale, shadow=shadow, outline=outline)

    def logo(self, text, y, ramp, scale, outline, shadow, centre=320, x=None):
        width = text_width(text, scale)
        vertical = [ramp[-2], ramp[-3], ramp[-3], ramp[-4], ramp[-5]]
        return draw_fancy_text(self.canvas, text, centre - width // 2 if x is None else x, y, ramp, scale,
                               outline, shadow=shadow, vertical=vertical)


def sky(scene, ramp, top, bottom):
    for y in range(top, bottom):
        t = (y - top) / max(1, bottom - top - 1)
        for x in range(scene.canvas.width):
            scene.canvas.set(x, y, gradient_index(ramp, t, x, y))


def stars(scene, count, colours, bottom, seed):
    rng = Random(seed)
    for k in range(count):
        x, y = rng.randint(0, 639), rng.randint(0, bottom)
        scene.canvas.set(x, y, colours[k % len(colours)])


def hills(scene, ramp, base, amplitude, cells, seed, bottom=480):
    for x in range(640):
        top = int(base - amplitude * ridge(x, 640, cells, seed))
        for y in range(top, bottom):
            t = 1.0 - (y - top) / 120.0
            scene.canvas.set(x, y, gradient_index(ramp, t, x, y))


def panel(scene, x, y, w, h, fill, light, dark):
    c = scene.canvas
    c.rect(x, y, w, h, fill)
    c.rect(x, y, w, 2, light)
    c.rect(x, y, 2, h, light)
    c.rect(x, y + h - 2, w, 2, dark)
    c.rect(x + w - 2, y, 2, h, dark)


def hero_sheet():
    sheet, pal = hero.plr_sheet()
    return sheet, pal


# --- title -----------------------------------------------------------------

def opening():
    s = Scene(640, 557)
    c = s.canvas
    night = s.ramp("sky", [(8, 8, 30), (30, 20, 70), (120, 50, 90), (240, 120, 70), (255, 200, 120)], 16)
    far = s.ramp("far", [(40, 24, 60), (80, 44, 86)], 4)
    near = s.ramp("near", [(14, 10, 26), (34, 24, 50)], 4)
    star = s.pal.add("star", [(140, 140, 200), (255, 255, 255)])
    gold = s.ramp("gold", [(110, 50, 16), (200, 110, 30), (255, 200, 70), (255, 250, 210)], 7)
    blue = s.ramp("blue", [(20, 50, 120), (50, 130, 220), (160, 230, 255), (250, 255, 255)], 7)
    ink = s.pal.add("ink", [(10, 6, 18), (40, 24, 50)])
    white = s.pal.add("white", [(180, 180, 200), (255, 255, 255), (255, 220, 120)])
    sheet, plr_pal = hero_sheet()
    plr = s.bring(sheet, plr_pal, 160, 48)
    boss_sheet, enm_pal = enemies.enm_sheet()
    enm = s.bring(boss_sheet, enm_pal, 207, 48)
    sky(s, night, 0, 480)
    stars(s, 160, star, 250, 3)
    # the boss's face looms over the horizon
    s.blit_scaled(boss_sheet, 32, 0, 100, 100, 452, 178, 2, enm)
    hills(s, far, 360, 80, 5, 7)
    hills(s, near, 430, 60, 4, 11)
    # a cliff for the hero on the left
    c.polygon([(0, 340), (120, 336), (150, 360), (170, 480), (0, 480)], near[1])
    c.line(0, 340, 120, 336, far[3])
    s.blit_scaled(sheet, 0, 0, 17, 44, 40, 160, 4, plr)
    s.logo("WENDRIX", 60, gold, 10, ink[0], ink[1], x=60)
    s.logo("2", 60, blue, 10, ink[0], ink[1], x=60 + text_width("WENDRIX ", 10))
    s.centred_text("THE RUN TO THE LAIR", 150, white[0], 3, shadow=ink[0])
    s.centred_text("RUN  JUMP  SHOOT", 450, white[0], 2, shadow=ink[0])
    # the blinking block: the title's own background with the words on it
    c.blit(c.crop(125, 353, 366, 77), 0, 480, transparent=False)
    text = "PRESS FIRE"
    tw = text_width(text, 5)
    draw_text(c, text, (366 - tw) // 2, 480 + 20, white[2], 5, shadow=ink[0], outline=ink[0])
    return c, s.pal


# --- stage clear -----------------------------------------------------------

def stage_clear():
    s = Scene(limit=228)
    c = s.canvas
    back = s.ramp("back", [(10, 20, 50), (30, 60, 120), (80, 150, 200)], 12)
    ray = s.ramp("ray", [(40, 80, 140), (70, 120, 180)], 3)
    gold = s.ramp("gold", [(110, 50, 16), (200, 110, 30), (255, 200, 70), (255, 250, 210)], 7)
    ink = s.pal.add("ink", [(8, 8, 20), (30, 30, 60)])
    box = s.pal.add("box", [(14, 18, 40), (80, 100, 160), (4, 6, 16)])
    white = s.pal.add("white", [(190, 200, 230), (255, 255, 255)])
    sheet, plr_pal = hero_sheet()
    plr = s.bring(sheet, plr_pal, 120, 48)
    bmb, bmb_pal = effects.bmb_sheet()
    boom = s.bring(bmb, bmb_pal, 170, 32)
    sky(s, back, 0, 480)
    for y in range(480):
        for x in range(640):
            a = math.atan2(y - 200, x - 320)
            if math.cos(a * 12) > 0.6 and dither(x, y, 0.5):
                c.set(x, y, ray[1] if y < 300 else ray[0])
    for k, (x, y, f) in enumerate(((90, 90, 3), (510, 70, 2), (560, 250, 4), (40, 260, 5))):
        s.blit_scaled(bmb, 0, 32 * f, 32, 32, x, y, 2, boom)
    s.logo("STAGE", 60, gold, 8, ink[0], ink[1])
    s.logo("CLEAR!", 140, gold, 8, ink[0], ink[1])
    s.blit_scaled(sheet, 0, 44, 17, 44, 286, 218, 3, plr)
    # Wide enough for the tally the game stamps in: TIME at x 200, the digits
    # up to x 456, and FRAMES after them.
    panel(s, 176, 336, 340, 44, box[0], box[1], box[2])
    draw_text(c, "FRAMES", 466, 356, white[0], 1, shadow=ink[0])
    s.centred_text("ON TO THE NEXT STAGE", 410, white[1], 2, shadow=ink[0])
    return c, s.pal


# --- continue and game over ------------------------------------------------

def choice_box(s, x, y, w, h, text, marked, colours):
    c = s.canvas
    on, off, fill, dark, ink = colours
    c.rect(x, y, w, h, fill)
    c.frame(x, y, w, h, on if marked else dark)
    c.frame(x + 1, y + 1, w - 2, h - 2, on if marked else dark)
    c.frame(x + 3, y + 3, w - 6, h - 6, dark)
    scale = 3
    tw = text_width(text, scale)
    draw_text(c, text, x + (w - tw) // 2 + (8 if marked else 0), y + (h - 21) // 2,
              on if marked else off, scale, shadow=ink)
    if marked:
        ax, ay = x + 14, y + h // 2
        c.polygon([(ax, ay - 9), (ax + 12, ay), (ax, ay + 9)], on)


def continue_screen():
    s = Scene(640, 600)
    c = s.canvas
    back = s.ramp("back", [(6, 4, 16), (30, 14, 50), (70, 24, 70)], 12)
    gold = s.ramp("gold", [(110, 50, 16), (200, 110, 30), (255, 200, 70), (255, 250, 210)], 7)
    ink = s.pal.add("ink", [(6, 4, 12), (24, 14, 34)])
    ui = s.pal.add("ui", [(255, 230, 120), (120, 100, 140), (20, 12, 36), (60, 40, 80)])
    white = s.pal.add("white", [(190, 180, 210), (255, 255, 255)])
    sheet, plr_pal = hero_sheet()
    plr = s.bring(sheet, plr_pal, 120, 48)
    sky(s, back, 0, 480)
    s.logo("CONTINUE?", 70, gold, 8, ink[0], ink[1])
    s.blit_scaled(sheet, 17, 74, 40, 19, 240, 200, 4, plr)
    colours = (ui[0], ui[1], ui[2], ui[3], ink[0])
    # continue marked on the screen; give up marked in the block below it
    c.blit(c.crop(81, 290, 472, 120), 0, 480, transparent=False)
    choice_box(s, 101, 315, 210, 70, "CONTINUE", True, colours)
    choice_box(s, 331, 315, 210, 70, "GIVE UP", False, colours)
    block = Scene(472, 120)
    block.canvas = c.crop(0, 480, 472, 120)
    block.pal = s.pal
    choice_box(block, 20, 25, 210, 70, "CONTINUE", False, colours)
    choice_box(block, 250, 25, 210, 70, "GIVE UP", True, colours)
    c.blit(block.canvas, 0, 480, transparent=False)
    s.centred_text("LEFT OR RIGHT TO CHOOSE, FIRE TO CONFIRM", 440, white[0], 2, shadow=ink[0])
    return c, s.pal


def game_over():
    s = Scene()
    c = s.canvas
    back = s.ramp("back", [(0, 0, 0), (40, 4, 8), (90, 10, 16)], 12)
    red = s.ramp("red", [(70, 0, 6), (170, 20, 20), (250, 90, 60), (255, 220, 190)], 7)
    ink = s.pal.add("ink", [(4, 0, 2), (30, 2, 6)])
    white = s.pal.add("white", [(170, 140, 140)])
    sheet, plr_pal = hero_sheet()
    plr = s.bring(sheet, plr_pal, 120, 48)
    sky(s, back, 0, 480)
    for y in range(300, 480):
        for x in range(640):
            if fractal(x / 30.0, y / 12.0, 5) > 0.55 and dither(x, y, (y - 300) / 180):
                c.set(x, y, back[2])
    s.logo("GAME", 110, red, 11, ink[0], ink[1])
    s.logo("OVER", 210, red, 11, ink[0], ink[1])
    s.blit_scaled(sheet, 17, 74, 40, 19, 260, 340, 3, plr)
    s.centred_text("THE LAIR KEEPS ITS SECRETS", 420, white[0], 2)
    return c, s.pal


# --- ending ----------------------------------------------------------------

END_LINES = [
    "THE MACHINE SKULL HAS FALLEN.",
    "ITS LAIR CRUMBLES INTO THE LAVA.",
    "AND THE RUNNER HEADS FOR HOME...",
]


def ending_lines():
    s = Scene(640, 180)
    c = s.canvas
    s.pal.put(254, (255, 255, 255))
    ink = s.pal.add("ink", [(30, 30, 60), (120, 130, 170)])
    night = s.pal.add("night", [(230, 220, 180), (90, 80, 60)])
    c.rect(0, 0, 640, 120, 254)
    c.rect(0, 120, 640, 60, 0)
    for k, line in enumerate(END_LINES):
        colour, shadow = (ink[0], ink[1]) if k < 2 else (night[0], night[1])
        s.centred_text(line, 60 * k + 19, colour, 3, shadow=shadow)
    return c, s.pal


def stage_backdrop_scene(number, tint=None):
    """A scene whose background is a stage's backdrop (entries 0-99), optionally re-tinted."""
    stage = stages.BUILDERS[number]()
    s = Scene()
    for i in range(100):
        colour = stage.pal.colours[i]
        if tint is not None:
            colour = tint(colour)
        s.pal.put(i, colour)
    s.pal.next_free = 100
    s.pal.names.update(stage.pal.names)
    bw, bh = stage.bw, stage.bh
    for y in range(480):
        for x in range(640):
            yy = y - (480 - bh) if not stage.tiled else y % bh
            v = stage.canvas.get(40 + x % bw, yy) if yy >= 0 else 1
            s.canvas.set(x, y, v)
    return s


def sunset(colour):
    r, g, b = colour
    return (min(255, int(r * 1.05 + 40)), int(g * 0.75 + 10), int(b * 0.6 + 20))


def caption(s, text, y):
    ink = s.pal.names.get("cap") or s.pal.add("cap", [(255, 250, 230), (20, 10, 20)])
    s.centred_text(text, y, ink[0], 3, shadow=ink[1], outline=ink[1])


def ending_meadow():
    s = stage_backdrop_scene(0, sunset)
    sheet, plr_pal = hero_sheet()
    plr = s.bring(sheet, plr_pal, 150, 48)
    sun = s.pal.add("sun", [(255, 200, 110), (255, 240, 190)])
    c = s.canvas
    for y in range(40, 200):
        for x in range(220, 420):
            d = math.hypot(x - 320, y - 170)
            if d < 60 and c.get(x, y) == 1:
                c.set(x, y, sun[1] if d < 50 else sun[0])
    c.rect(0, 420, 640, 60, s.pal.names["dirt"][1])
    c.rect(0, 416, 640, 4, s.pal.names["grass"][2])
    s.blit_scaled(sheet, 0, 44 * 2, 17, 44, 200, 240, 4, plr)
    caption(s, "THE VALLEY IS GREEN AGAIN", 30)
    return c, s.pal


def ending_city():
    s = stage_backdrop_scene(5)
    c = s.canvas
    burst = s.ramp("burst", [(255, 80, 120), (255, 200, 90), (140, 220, 255)], 6)
    rng = Random(12)
    for k in range(5):
        cx, cy, r = 80 + k * 120 + rng.randint(-20, 20), 80 + rng.randint(0, 120), rng.randint(30, 50)
        col = burst[(k * 2) % len(burst)]
        for a in range(0, 360, 15):
            for d in range(r // 3, r, 2):
                x = int(cx + d * math.cos(math.radians(a)))
                y = int(cy + d * math.sin(math.radians(a)) + (d / r) ** 2 * 6)
                c.set(x, y, col if d < r * 0.8 else burst[(k * 2 + 1) % len(burst)])
    sheet, plr_pal = hero_sheet()
    plr = s.bring(sheet, plr_pal, 150, 48)
    slate = s.pal.names["slate"]
    c.rect(0, 422, 640, 58, slate[1])
    c.rect(0, 422, 640, 3, slate[5])
    s.blit_scaled(sheet, 0, 0, 17, 44, 360, 290, 3, plr)
    caption(s, "THE CITY LIGHTS UP THE SKY", 30)
    return c, s.pal


def ending_glacier():
    def dawn(colour):
        r, g, b = colour
        return (min(255, int(r * 0.9 + 30)), min(255, int(g * 0.85 + 14)), min(255, int(b * 0.95)))
    s = stage_backdrop_scene(2, dawn)
    c = s.canvas
    sheet, plr_pal = hero_sheet()
    plr = s.bring(sheet, plr_pal, 150, 48)
    boss_sheet, enm_pal = enemies.enm_sheet()
    enm = s.bring(boss_sheet, enm_pal, 198, 48)
    # the orb the runner carries home
    snow = s.pal.names["snow"]
    c.rect(0, 426, 640, 54, snow[3])
    c.rect(0, 426, 640, 3, snow[4])
    s.blit_scaled(boss_sheet, 0, 60, 19, 19, 440, 300, 3, enm)
    s.blit_scaled(sheet, 0, 44 * 4, 17, 44, 360, 250, 4, plr)
    caption(s, "OVER THE ICE, THE LONG WAY HOME", 40)
    return c, s.pal


def ending_last():
    s = Scene()
    c = s.canvas
    back = s.ramp("back", [(4, 4, 16), (20, 16, 50), (60, 30, 80)], 10)
    gold = s.ramp("gold", [(110, 50, 16), (200, 110, 30), (255, 200, 70), (255, 250, 210)], 7)
    ink = s.pal.add("ink", [(4, 2, 10), (26, 16, 40)])
    white = s.pal.add("white", [(200, 196, 220), (255, 255, 255)])
    star = s.pal.add("star", [(110, 110, 160), (230, 230, 255)])
    sheet, plr_pal = hero_sheet()
    plr = s.bring(sheet, plr_pal, 150, 48)
    sky(s, back, 0, 480)
    stars(s, 220, star, 479, 8)
    s.logo("THE END", 120, gold, 10, ink[0], ink[1])
    s.blit_scaled(sheet, 0, 0, 17, 44, 290, 220, 3, plr)
    s.centred_text("THANK YOU FOR PLAYING", 390, white[1], 3, shadow=ink[0])
    s.centred_text("WENDRIX 2", 430, white[0], 2, shadow=ink[0])
    return c, s.pal


PICTURES = {
    "opn": opening,
    "clear": stage_clear,
    "cnt": continue_screen,
    "gov": game_over,
    "end0": ending_lines,
    "end1": ending_meadow,
    "end2": ending_city,
    "end3": ending_glacier,
    "end4": ending_last,
}
