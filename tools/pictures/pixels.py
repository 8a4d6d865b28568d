"""Indexed canvases, palettes, shading and the PNG writer used by every picture.

Everything here is deterministic: the same code always writes the same bytes.
"""

import struct
import zlib

BAYER4 = (
    (0, 8, 2, 10),
    (12, 4, 14, 6),
    (3, 11, 1, 9),
    (15, 7, 13, 5),
)


class Random:
    """A small LCG of our own, so the pictures never depend on Python's generator."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0xFFFFFFFF
        return (self.state >> 8) & 0xFFFF

    def uniform(self, low, high):
        return low + (high - low) * self.next() / 65535.0

    def randint(self, low, high):
        return low + self.next() % (high - low + 1)


class Canvas:
    def __init__(self, width, height, value=0):
        self.width = width
        self.height = height
        self.px = bytearray([value]) * (width * height)

    def inside(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height

    def get(self, x, y):
        if self.inside(x, y):
            return self.px[y * self.width + x]
        return 0

    def set(self, x, y, value):
        if self.inside(x, y):
            self.px[y * self.width + x] = value

    def rect(self, x, y, w, h, value):
        for yy in range(max(0, y), min(self.height, y + h)):
            row = yy * self.width
            for xx in range(max(0, x), min(self.width, x + w)):
                self.px[row + xx] = value

    def frame(self, x, y, w, h, value):
        self.rect(x, y, w, 1, value)
        self.rect(x, y + h - 1, w, 1, value)
        self.rect(x, y, 1, h, value)
        self.rect(x + w - 1, y, 1, h, value)

    def line(self, x0, y0, x1, y1, value, width=1):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx = 1 if x0 < x1 else -1
        sy = 1 if y0 < y1 else -1
        err = dx + dy
        while True:
            if width == 1:
                self.set(x0, y0, value)
            else:
                self.rect(x0 - width // 2, y0 - width // 2, width, width, value)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def ellipse(self, cx, cy, rx, ry, value):
        for yy in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for xx in range(int(cx - rx) - 1, int(cx + rx) + 2):
                ux = (xx + 0.5 - cx) / rx if rx > 0 else 0
                uy = (yy + 0.5 - cy) / ry if ry > 0 else 0
                if ux * ux + uy * uy <= 1.0:
                    self.set(xx, yy, value)

    def polygon(self, points, value):
        ys = [p[1] for p in points]
        for yy in range(int(min(ys)), int(max(ys)) + 1):
            cy = yy + 0.5
            crossings = []
            n = len(points)
            for i in range(n):
                (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
                if (ya <= cy < yb) or (yb <= cy < ya):
                    crossings.append(xa + (cy - ya) * (xb - xa) / (yb - ya))
            crossings.sort()
            for i in range(0, len(crossings) - 1, 2):
                for xx in range(int(crossings[i] + 0.5), int(crossings[i + 1] + 0.5)):
                    self.set(xx, yy, value)

    def blit(self, other, x, y, transparent=True, mapping=None):
        for yy in range(other.height):
            for xx in range(other.width):
                v = other.px[yy * other.width + xx]
                if transparent and v == 0:
                    continue
                if mapping is not None:
                    v = mapping.get(v, v)
                self.set(x + xx, y + yy, v)

    def crop(self, x, y, w, h):
        out = Canvas(w, h)
        for yy in range(h):
            for xx in range(w):
                out.px[yy * w + xx] = self.get(x + xx, y + yy)
        return out

    def mirrored(self, mapping=None):
        out = Canvas(self.width, self.height)
        for yy in range(self.height):
            for xx in range(self.width):
                v = self.px[yy * self.width + xx]
                if mapping is not None:
                    v = mapping.get(v, v)
                out.px[yy * self.width + (self.width - 1 - xx)] = v
        return out

    def recolour(self, mapping):
        self.px = bytearray(mapping.get(v, v) for v in self.px)

    def outline(self, value, diagonal=False):
        """Rings every filled pixel with `value` on the empty pixels next to it."""
        marks = []
        for yy in range(self.height):
            for xx in range(self.width):
                if self.px[yy * self.width + xx]:
                    continue
                near = ((1, 0), (-1, 0), (0, 1), (0, -1))
                if diagonal:
                    near += ((1, 1), (-1, -1), (1, -1), (-1, 1))
                if any(self.get(xx + a, yy + b) for a, b in near):
                    marks.append((xx, yy))
        for xx, yy in marks:
            self.set(xx, yy, value)

    def paste_text_block(self, rows, x, y, key):
        """Draws rows of characters; `key` maps each character to a value (absent = skip)."""
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch in key:
                    self.set(x + dx, y + dy, key[ch])


class Mask:
    """A set of pixels built up with shapes, later shaded into a canvas."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.canvas = Canvas(width, height)

    def has(self, x, y):
        return self.canvas.get(x, y) != 0

    def __getattr__(self, name):
        shape = getattr(self.canvas, name)

        def draw(*args, **kwargs):
            shape(*args, 1, **kwargs)
        return draw

    def points(self):
        c = self.canvas
        return [(i % c.width, i // c.width) for i, v in enumerate(c.px) if v]


def shade(target, mask, ramp, light=(-1, -1), edge=None, depth=2):
    """Paints `mask` into `target` with a light-from-top-left bevel.

    ramp runs dark to light; the middle entry is the flat colour. `edge`, if
    given, is drawn on mask pixels that touch the outside (an inner outline).
    """
    lx, ly = light
    n = len(ramp)
    mid = n // 2
    for x, y in mask.points():
        border = not all(mask.has(x + a, y + b) for a, b in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        if edge is not None and border:
            target.set(x, y, edge)
            continue
        toward_light = 0
        while toward_light < depth and mask.has(x + lx * (toward_light + 1), y + ly * (toward_light + 1)):
            toward_light += 1
        toward_dark = 0
        while toward_dark < depth and mask.has(x - lx * (toward_dark + 1), y - ly * (toward_dark + 1)):
            toward_dark += 1
        level = mid
        if toward_light < depth:
            level = min(n - 1, mid + (depth - toward_light))
        elif toward_dark < depth:
            level = max(0, mid - (depth - toward_dark))
        target.set(x, y, ramp[level])


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def ramp_colours(stops, count):
    """`count` colours spread evenly through the colour stops."""
    out = []
    for i in range(count):
        t = i / (count - 1) if count > 1 else 0
        pos = t * (len(stops) - 1)
        k = min(int(pos), len(stops) - 2)
        out.append(lerp(stops[k], stops[k + 1], pos - k))
    return out


class Palette:
    """256 colours; named ramps are laid into consecutive entries."""

    def __init__(self, limit=256):
        self.colours = [(0, 0, 0)] * 256
        self.next_free = 1
        self.limit = limit
        self.names = {}

    def put(self, index, colour):
        self.colours[index] = colour
        return index

    def add(self, name, colours):
        first = self.next_free
        if first + len(colours) > self.limit:
            raise ValueError("palette band full at %s" % name)
        for i, c in enumerate(colours):
            self.colours[first + i] = c
        self.next_free = first + len(colours)
        indices = list(range(first, first + len(colours)))
        self.names[name] = indices
        return indices

    def at(self, name, index, colours):
        """Lays a ramp at a fixed index (for entries the game gives a meaning)."""
        for i, c in enumerate(colours):
            self.colours[index + i] = c
        indices = list(range(index, index + len(colours)))
        self.names[name] = indices
        return indices


def dither(x, y, t):
    """True where an ordered dither of strength t (0..1) puts the second colour."""
    return t * 16 > BAYER4[y & 3][x & 3] + 0.5


def gradient_index(ramp, t, x, y):
    """Picks a ramp entry for t in 0..1 with ordered dithering between steps."""
    t = max(0.0, min(1.0, t))
    pos = t * (len(ramp) - 1)
    k = int(pos)
    if k >= len(ramp) - 1:
        return ramp[-1]
    return ramp[k + 1] if dither(x, y, pos - k) else ramp[k]


def write_png(path, canvas, palette, transparent_zero=False):
    """Writes an 8-bit indexed PNG with a full 256-entry palette; with
    transparent_zero, entry 0 is see-through for viewers (the game keys it itself)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = bytearray()
    for y in range(canvas.height):
        raw.append(0)
        raw += canvas.px[y * canvas.width:(y + 1) * canvas.width]
    plte = b"".join(struct.pack("BBB", *c) for c in palette.colours)
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 3, 0, 0, 0))
    data += chunk(b"PLTE", plte)
    if transparent_zero:
        data += chunk(b"tRNS", b"\x00")
    data += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)
