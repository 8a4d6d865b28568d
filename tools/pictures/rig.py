"""Posed figures built from shaded pieces: capsules, ellipses and polygons.

A figure is a list of pieces drawn back to front; each piece is bevel-shaded
with its own ramp, pieces in front get a dark seam where they cover others,
and the whole figure gets one outline.
"""

import math

from pixels import Canvas, Mask, shade


def capsule_mask(mask, a, b, r):
    (ax, ay), (bx, by) = a, b
    x0, x1 = int(min(ax, bx) - r) - 1, int(max(ax, bx) + r) + 2
    y0, y1 = int(min(ay, by) - r) - 1, int(max(ay, by) + r) + 2
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    for y in range(y0, y1):
        for x in range(x0, x1):
            px, py = x + 0.5, y + 0.5
            t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
            qx, qy = ax + t * dx - px, ay + t * dy - py
            if qx * qx + qy * qy <= r * r:
                mask.canvas.set(x, y, 1)


class Piece:
    def __init__(self, ramp, seam=None, depth=2, edge=None):
        self.ramp = ramp
        self.seam = seam
        self.depth = depth
        self.edge = edge
        self.shapes = []
        self.details = []

    def capsule(self, a, b, r):
        self.shapes.append(("capsule", a, b, r))
        return self

    def ellipse(self, c, rx, ry):
        self.shapes.append(("ellipse", c, rx, ry))
        return self

    def polygon(self, points):
        self.shapes.append(("polygon", points))
        return self

    def detail(self, fn):
        """fn(canvas, mask) paints over the shaded piece (stripes, lights)."""
        self.details.append(fn)
        return self

    def mask(self, width, height):
        m = Mask(width, height)
        for shape in self.shapes:
            if shape[0] == "capsule":
                capsule_mask(m, shape[1], shape[2], shape[3])
            elif shape[0] == "ellipse":
                (cx, cy), rx, ry = shape[1], shape[2], shape[3]
                m.canvas.ellipse(cx, cy, rx, ry, 1)
            else:
                m.canvas.polygon(shape[1], 1)
        return m


def render(width, height, pieces, outline):
    canvas = Canvas(width, height)
    for piece in pieces:
        m = piece.mask(width, height)
        if piece.seam is not None:
            for x, y in m.points():
                for a, b in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    nx, ny = x + a, y + b
                    if not m.has(nx, ny) and canvas.get(nx, ny):
                        canvas.set(nx, ny, piece.seam)
        layer = Canvas(width, height)
        shade(layer, m, piece.ramp, depth=piece.depth, edge=piece.edge)
        for fn in piece.details:
            fn(layer, m)
        canvas.blit(layer, 0, 0)
    canvas.outline(outline)
    return canvas


def rotate(point, centre, degrees):
    a = math.radians(degrees)
    x, y = point[0] - centre[0], point[1] - centre[1]
    return (centre[0] + x * math.cos(a) - y * math.sin(a), centre[1] + x * math.sin(a) + y * math.cos(a))
