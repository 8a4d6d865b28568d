"""Our own 5 x 7 pixel font, and text drawing at any scale with bevel and outline."""

from pixels import Canvas, Mask, shade

GLYPHS = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "J": ["..###", "...#.", "...#.", "...#.", "#..#.", "#..#.", ".##.."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": [".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."],
    ".": [".....", ".....", ".....", ".....", ".....", ".##..", ".##.."],
    ",": [".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."],
    "!": ["..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."],
    "?": [".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."],
    "'": ["..#..", "..#..", ".#...", ".....", ".....", ".....", "....."],
    "-": [".....", ".....", ".....", ".###.", ".....", ".....", "....."],
    ":": [".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."],
    "/": ["....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}

NARROW = {"I": 5, ".": 3, ",": 3, "!": 3, "'": 3, ":": 3, " ": 3}


def glyph_columns(ch):
    rows = GLYPHS[ch]
    if ch in (".", ",", "!", "'", ":"):
        # keep only the columns in use, so punctuation sits close
        used = [x for x in range(5) if any(r[x] == "#" for r in rows)] or [0]
        return [r[min(used):max(used) + 1] for r in rows]
    return rows


def text_width(text, scale=1, spacing=1):
    width = 0
    for i, ch in enumerate(text):
        width += len(glyph_columns(ch)[0]) * scale
        if i + 1 < len(text):
            width += spacing * scale
    return width


def text_mask(text, scale=1, spacing=1, pad=0):
    """A Mask of the text at `scale`, `pad` empty pixels around it."""
    w = text_width(text, scale, spacing) + 2 * pad
    h = 7 * scale + 2 * pad
    mask = Mask(w, h)
    x = pad
    for ch in text:
        rows = glyph_columns(ch)
        for gy, row in enumerate(rows):
            for gx, c in enumerate(row):
                if c == "#":
                    mask.canvas.rect(x + gx * scale, pad + gy * scale, scale, scale, 1)
        x += (len(rows[0]) + spacing) * scale
    return mask


def draw_text(target, text, x, y, colour, scale=1, spacing=1, shadow=None, outline=None):
    """Flat text at (x, y); optional one-pixel-per-scale drop shadow and outline."""
    mask = text_mask(text, scale, spacing, pad=2)
    layer = Canvas(mask.width, mask.height)
    for px, py in mask.points():
        layer.set(px, py, colour)
    if outline is not None:
        layer.outline(outline, diagonal=True)
    if shadow is not None:
        for px, py in mask.points():
            target.set(x - 2 + px + max(1, scale // 2), y - 2 + py + max(1, scale // 2), shadow)
    target.blit(layer, x - 2, y - 2)


def draw_fancy_text(target, text, x, y, ramp, scale, outline, shadow=None, spacing=1, depth=None,
                    vertical=None):
    """Big bevelled text: ramp runs dark to light, optional vertical ramp over the height."""
    mask = text_mask(text, scale, spacing, pad=3)
    layer = Canvas(mask.width, mask.height)
    shade(layer, mask, ramp, depth=depth or max(1, scale // 3))
    if vertical:
        # the flat middle of the strokes runs light at the top to dark at the bottom
        mid = ramp[len(ramp) // 2]
        top, bottom = 3, mask.height - 3
        for px, py in mask.points():
            if layer.get(px, py) == mid:
                t = (py - top) / max(1, bottom - top)
                layer.set(px, py, vertical[min(len(vertical) - 1, int(t * len(vertical)))])
    if shadow is not None:
        off = max(2, scale // 2)
        for px, py in mask.points():
            target.set(x - 3 + px + off, y - 3 + py + off, shadow)
    layer.outline(outline, diagonal=True)
    target.blit(layer, x - 3, y - 3)
    return mask.width - 6
