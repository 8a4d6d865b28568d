"""Smooth value noise that can repeat, so backdrops tile without seams."""

import math


def hash01(ix, iy, seed):
    h = (ix * 374761393 + iy * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def value_noise(x, y, seed, period_x=None, period_y=None):
    """Noise in 0..1 on a unit grid; repeats every period_x / period_y cells if given."""
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = x - ix, y - iy
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)

    def corner(a, b):
        if period_x:
            a %= period_x
        if period_y:
            b %= period_y
        return hash01(a, b, seed)
    top = corner(ix, iy) + (corner(ix + 1, iy) - corner(ix, iy)) * fx
    bottom = corner(ix, iy + 1) + (corner(ix + 1, iy + 1) - corner(ix, iy + 1)) * fx
    return top + (bottom - top) * fy


def fractal(x, y, seed, octaves=3, period_x=None, period_y=None):
    """Octaves of value noise; periods are in cells of the first octave."""
    total, amp, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        k = 1 << o
        total += amp * value_noise(x * k, y * k, seed + 31 * o,
                                   period_x * k if period_x else None, period_y * k if period_y else None)
        norm += amp
        amp *= 0.5
    return total / norm


def ridge(x, width, cells, seed, octaves=3):
    """A 0..1 height for column x that repeats every `width` pixels."""
    r = fractal(x * cells / width, 0.5, seed, octaves, period_x=cells)
    # octaves bunch the values round the middle: stretch them back out
    return max(0.0, min(1.0, (r - 0.5) * 2.2 + 0.5))
