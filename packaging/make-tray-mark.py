#!/usr/bin/env python3
"""Draws the tray mark: a piece of track seen from above, black on transparency.

Two upright rails crossed by three sleepers, 128 by 128, 8-bit RGBA; the outermost row
of pixels around each bar is half covered so the edges stay smooth at 18 points. Run it
again only when the mark changes:
    python3 packaging/make-tray-mark.py packaging/tray-mark.png
"""
import sys

from pngfile import png

SIZE = 128
# (first column, last column, first row, last row), inclusive.
RAILS = [(32, 42, 8, 119), (85, 95, 8, 119)]
SLEEPERS = [(24, 103, 21, 36), (24, 103, 56, 71), (24, 103, 91, 106)]


def cover(x, y, bar):
    x0, x1, y0, y1 = bar
    if not (x0 <= x <= x1 and y0 <= y <= y1):
        return 0.0
    edge = x in (x0, x1) or y in (y0, y1)
    return 0.5 if edge else 1.0


def alpha(x, y):
    return max(cover(x, y, bar) for bar in RAILS + SLEEPERS)




def main():
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            row += [0, 0, 0, round(255 * alpha(x, y))]
        rows.append(row)
    with open(sys.argv[1], "wb") as out:
        out.write(png(rows, SIZE))


if __name__ == "__main__":
    main()
