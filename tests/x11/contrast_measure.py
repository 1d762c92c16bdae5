#!/usr/bin/env python3
"""Reads the contrast of texts and focus rings off a screenshot.

Usage: contrast_measure.py IMAGE.ppm < JOBS

IMAGE is a binary PPM (P6, 8 bits). Each line of JOBS is one measurement:

  text NAME X Y W H    the text inside that rectangle: its background is the colour
                       most of the rectangle has, its ink the pixel that stands out
                       most from it (the core of a glyph, past the anti-aliased edge)
  ring NAME X Y W H    the focus ring round the control at that rectangle: the colour
                       of its outer 2 pixels against the control's fill just inside
                       and the ground just outside
  findring NAME R,G,B X Y W H
                       the same for the ring of that colour wherever it is inside the
                       rectangle (the control that has the keyboard)

Prints one line for each: NAME, the ratio (the smaller of the two for a ring), and
the colours; a ring that is not a whole 2-pixel frame prints the ratio 0.
"""
import collections
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    if fields[0] != b"P6" or int(fields[3]) != 255:
        sys.exit("contrast_measure: %s is not an 8-bit binary PPM" % path)
    return int(fields[1]), int(fields[2]), data[pos:]


def luminance(c):
    def channel(v):
        v /= 255.0
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = c
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def ratio(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


class Image:
    def __init__(self, path):
        self.w, self.h, self.px = read_ppm(path)

    def at(self, x, y):
        i = 3 * (y * self.w + x)
        return tuple(self.px[i:i + 3])

    def pixels(self, x, y, w, h):
        for yy in range(max(y, 0), min(y + h, self.h)):
            for xx in range(max(x, 0), min(x + w, self.w)):
                yield self.at(xx, yy)


def most_common(pixels):
    counts = collections.Counter(pixels)
    return counts.most_common(1)[0][0] if counts else (0, 0, 0)


def frame(x, y, w, h, width):
    """The pixels of a frame of that width just inside the rectangle, as points."""
    for yy in range(y, y + h):
        for xx in range(x, x + w):
            if xx < x + width or xx >= x + w - width or yy < y + width or yy >= y + h - width:
                yield xx, yy


def text(img, x, y, w, h):
    ground = most_common(img.pixels(x, y, w, h))
    ink = max(img.pixels(x, y, w, h), key=lambda c: ratio(c, ground))
    return ratio(ink, ground), "%s on %s" % (hexof(ink), hexof(ground))


def ring(img, x, y, w, h):
    points = list(frame(x, y, w, h, 2))
    colour = most_common(img.at(*p) for p in points)
    whole = sum(img.at(*p) == colour for p in points) >= 0.95 * len(points)
    inside = most_common(img.at(*p) for p in frame(x + 2, y + 2, w - 4, h - 4, 3))
    outside = most_common(img.at(*p) for p in frame(x - 2, y - 2, w + 4, h + 4, 2)
                          if 0 <= p[0] < img.w and 0 <= p[1] < img.h)
    worst = min(ratio(colour, inside), ratio(colour, outside)) if whole else 0.0
    return worst, "%s inside %s, outside %s%s" % (hexof(colour), hexof(inside), hexof(outside),
                                                  "" if whole else " (not a whole frame)")


def find_ring(img, colour, x, y, w, h):
    xs, ys = [], []
    for yy in range(max(y, 0), min(y + h, img.h)):
        for xx in range(max(x, 0), min(x + w, img.w)):
            if img.at(xx, yy) == colour:
                xs.append(xx)
                ys.append(yy)
    if not xs:
        return 0.0, "no pixel of %s" % hexof(colour)
    bx, by = min(xs), min(ys)
    worst, colours = ring(img, bx, by, max(xs) - bx + 1, max(ys) - by + 1)
    return worst, "%s at %d,%d %dx%d" % (colours, bx, by, max(xs) - bx + 1, max(ys) - by + 1)


def hexof(c):
    return "#%02x%02x%02x" % c


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    img = Image(sys.argv[1])
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        kind, name = words[0], words[1]
        if kind == "findring":
            colour = tuple(int(v) for v in words[2].split(","))
            value, about = find_ring(img, colour, *map(int, words[3:7]))
        else:
            rect = list(map(int, words[2:6]))
            value, about = (text if kind == "text" else ring)(img, *rect)
        print("%s %.2f %s" % (name, value, about))


if __name__ == "__main__":
    main()
