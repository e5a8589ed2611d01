#!/usr/bin/env python3
"""Draws cabwright's icon: a rounded square with an open ring and one bead in its gap.

Writes a 1024 by 1024, 8-bit RGBA PNG. Run it again only when the mark changes:
    python3 packaging/make-icon.py packaging/cabwright.png
"""
import math
import sys

from pngfile import png

SIZE = 1024


def coverage(distance):
    # A signed distance (negative inside) to how much of the pixel is covered.
    return min(1.0, max(0.0, 0.5 - distance))


def rounded_square(x, y, half, radius):
    qx = abs(x) - (half - radius)
    qy = abs(y) - (half - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def ring(x, y, radius, width, gap):
    # A ring of the given radius and width, open on the right by `gap` radians.
    angle = math.atan2(y, x)
    if abs(angle) < gap / 2:
        # Beyond the ends: distance to the nearer rounded cap.
        ends = [(radius * math.cos(s * gap / 2), radius * math.sin(s * gap / 2)) for s in (-1, 1)]
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - width / 2
    return abs(math.hypot(x, y) - radius) - width / 2


def blend(under, over, alpha):
    return tuple(u * (1 - alpha) + o * alpha for u, o in zip(under, over))


def pixel(px, py):
    x = px + 0.5 - SIZE / 2
    y = py + 0.5 - SIZE / 2
    tile = coverage(rounded_square(x, y, 440, 190))
    if tile <= 0:
        return (0, 0, 0, 0)
    t = (py / SIZE)
    colour = blend((0.13, 0.36, 0.43), (0.07, 0.20, 0.26), t)
    colour = blend(colour, (0.95, 0.97, 0.96), coverage(ring(x, y, 250, 104, 1.15)))
    colour = blend(colour, (0.98, 0.70, 0.22), coverage(math.hypot(x - 250, y) - 70))
    return tuple(round(c * 255) for c in colour) + (round(tile * 255),)




def main():
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            row.extend(pixel(px, py))
        rows.append(row)
    with open(sys.argv[1], "wb") as out:
        out.write(png(rows, SIZE))


if __name__ == "__main__":
    main()
