#!/usr/bin/env python3
"""Writes toolkit/controls/FluentIconData.cpp, the filled icon outlines drawn without the icon font.

Each outline is described here as strokes one unit thick on the 20-unit design grid (lines with round
ends, rings, arcs, rounded frames) plus a few solid shapes. Every stroke becomes closed contours of its
own, all wound the same way and holes the other way, so the union fills under the non-zero rule and
the path data needs only the commands M, L, C and Z. Minus and Plus keep their published data.

    tools/make-icon-outlines.py            rewrite the source
    tools/make-icon-outlines.py --check    fail when the source is out of date
"""

import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTPUT = os.path.join(ROOT, "toolkit", "controls", "FluentIconData.cpp")
HALF = 0.5  # half the stroke weight
KAPPA = 0.5522847498  # cubic control distance of a quarter circle of radius 1

MINUS = ("M3 10C3 9.72386 3.22386 9.5 3.5 9.5H16.5C16.7761 9.5 17 9.72386 17 10C17 10.2761 16.7761 10.5 "
         "16.5 10.5H3.5C3.22386 10.5 3 10.2761 3 10Z")
PLUS = ("M10 2.5C10.2761 2.5 10.5 2.72386 10.5 3V9.5H17C17.2761 9.5 17.5 9.72386 17.5 10C17.5 10.2761 "
        "17.2761 10.5 17 10.5H10.5V17C10.5 17.2761 10.2761 17.5 10 17.5C9.72386 17.5 9.5 17.2761 9.5 "
        "17V10.5H3C2.72386 10.5 2.5 10.2761 2.5 10C2.5 9.72386 2.72386 9.5 3 9.5H9.5V3C9.5 2.72386 "
        "9.72386 2.5 10 2.5Z")


def num(value):
    text = f"{value:.4f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


class Contour:
    """A closed contour of lines and cubics, kept as a start point and segments."""

    def __init__(self, x, y):
        self.start = (x, y)
        self.segments = []  # ("L", (x, y)) or ("C", (x1, y1), (x2, y2), (x, y))
        self.current = (x, y)

    def line(self, x, y):
        self.segments.append(("L", (x, y)))
        self.current = (x, y)

    def arc(self, cx, cy, r, start, sweep):
        """Appends the arc about (cx, cy) from angle start (degrees, clockwise on screen)."""
        steps = max(1, math.ceil(abs(sweep) / 90 - 1e-9))
        step = math.radians(sweep / steps)
        a = math.radians(start)
        k = 4 / 3 * math.tan(step / 4)
        for _ in range(steps):
            b = a + step
            p0 = (cx + r * math.cos(a), cy + r * math.sin(a))
            p3 = (cx + r * math.cos(b), cy + r * math.sin(b))
            c1 = (p0[0] - k * r * math.sin(a), p0[1] + k * r * math.cos(a))
            c2 = (p3[0] + k * r * math.sin(b), p3[1] - k * r * math.cos(b))
            if abs(self.current[0] - p0[0]) > 1e-6 or abs(self.current[1] - p0[1]) > 1e-6:
                self.line(*p0)
            self.segments.append(("C", c1, c2, p3))
            self.current = p3
            a = b

    def area(self):
        points = [self.start]
        for seg in self.segments:
            if seg[0] == "L":
                points.append(seg[1])
            else:
                p0 = points[-1]
                for t in (0.25, 0.5, 0.75, 1.0):
                    u = 1 - t
                    points.append(tuple(u**3 * p0[i] + 3 * u * u * t * seg[1][i] + 3 * u * t * t * seg[2][i]
                                        + t**3 * seg[3][i] for i in range(2)))
        return sum(points[i][0] * points[i - 1][1] - points[i - 1][0] * points[i][1]
                   for i in range(len(points))) / 2

    def reversed(self):
        nodes = [self.start] + [seg[-1] for seg in self.segments]
        out = Contour(*nodes[-1])
        for index in range(len(self.segments) - 1, -1, -1):
            seg = self.segments[index]
            target = nodes[index]
            if seg[0] == "L":
                out.line(*target)
            else:
                out.segments.append(("C", seg[2], seg[1], target))
                out.current = target
        return out

    def oriented(self, positive):
        return self if (self.area() > 0) == positive else self.reversed()

    def data(self):
        parts = [f"M{num(self.start[0])} {num(self.start[1])}"]
        for seg in self.segments:
            if seg[0] == "L":
                parts.append(f"L{num(seg[1][0])} {num(seg[1][1])}")
            else:
                parts.append("C" + " ".join(f"{num(p[0])} {num(p[1])}" for p in seg[1:]))
        if parts[-1].startswith("L") and seg_is_start(self):
            parts.pop()
        return "".join(parts) + "Z"


def seg_is_start(contour):
    last = contour.segments[-1]
    return last[0] == "L" and abs(last[1][0] - contour.start[0]) < 1e-6 and abs(last[1][1] - contour.start[1]) < 1e-6


# --- primitives: each returns a list of (contour, solid) ------------------------------------------

def seg(x1, y1, x2, y2, w=HALF):
    """A line with round ends."""
    angle = math.degrees(math.atan2(y2 - y1, x2 - x1))
    nx, ny = -math.sin(math.radians(angle)) * w, math.cos(math.radians(angle)) * w
    c = Contour(x1 + nx, y1 + ny)
    c.line(x2 + nx, y2 + ny)
    c.arc(x2, y2, w, angle + 90, -180)
    c.line(x1 - nx, y1 - ny)
    c.arc(x1, y1, w, angle - 90, -180)
    return [(c, True)]


def poly(*points, closed=False):
    shapes = []
    pairs = list(zip(points[0::2], points[1::2]))
    if closed:
        pairs.append(pairs[0])
    for (x1, y1), (x2, y2) in zip(pairs, pairs[1:]):
        shapes += seg(x1, y1, x2, y2)
    return shapes


def disc(cx, cy, r):
    c = Contour(cx + r, cy)
    c.arc(cx, cy, r, 0, 360)
    return [(c, True)]


def ring(cx, cy, r):
    return disc(cx, cy, r + HALF) + [(disc(cx, cy, r - HALF)[0][0], False)]


def arc(cx, cy, r, start, sweep):
    """An arc of a circle with round ends."""
    end = start + sweep
    c = Contour(cx + (r + HALF) * math.cos(math.radians(start)), cy + (r + HALF) * math.sin(math.radians(start)))
    c.arc(cx, cy, r + HALF, start, sweep)
    ex, ey = cx + r * math.cos(math.radians(end)), cy + r * math.sin(math.radians(end))
    direction = 1 if sweep > 0 else -1
    c.arc(ex, ey, HALF, end, 180 * direction)
    c.arc(cx, cy, r - HALF, end, -sweep)
    sx, sy = cx + r * math.cos(math.radians(start)), cy + r * math.sin(math.radians(start))
    c.arc(sx, sy, HALF, start + 180, 180 * direction)
    return [(c, True)]


def rounded_rect(x1, y1, x2, y2, r):
    if r <= 0:
        c = Contour(x1, y1)
        c.line(x2, y1)
        c.line(x2, y2)
        c.line(x1, y2)
        return c
    c = Contour(x1 + r, y1)
    c.line(x2 - r, y1)
    c.arc(x2 - r, y1 + r, r, -90, 90)
    c.line(x2, y2 - r)
    c.arc(x2 - r, y2 - r, r, 0, 90)
    c.line(x1 + r, y2)
    c.arc(x1 + r, y2 - r, r, 90, 90)
    c.line(x1, y1 + r)
    c.arc(x1 + r, y1 + r, r, 180, 90)
    return c


def frame(x1, y1, x2, y2, r):
    """The outline of a rounded rectangle, drawn along its edges."""
    outer = rounded_rect(x1 - HALF, y1 - HALF, x2 + HALF, y2 + HALF, r + HALF)
    inner = rounded_rect(x1 + HALF, y1 + HALF, x2 - HALF, y2 - HALF, max(r - HALF, 0))
    return [(outer, True), (inner, False)]


# --- the icons --------------------------------------------------------------------------------------

def star_points(cx, cy, outer, inner):
    points = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = math.radians(-90 + 36 * i)
        points += [cx + r * math.cos(a), cy + r * math.sin(a)]
    return points


def gear():
    shapes = ring(10, 10, 2.5)
    for i in range(8):
        a = math.radians(22.5 + 45 * i)
        shapes += seg(10 + 5.2 * math.cos(a), 10 + 5.2 * math.sin(a), 10 + 6.6 * math.cos(a), 10 + 6.6 * math.sin(a))
    return shapes + ring(10, 10, 5.2)


ICONS = [
    ("Check", poly(4, 10.5, 8, 14.5, 16, 5.5)),
    ("Close", seg(4.5, 4.5, 15.5, 15.5) + seg(15.5, 4.5, 4.5, 15.5)),
    ("ChevronUp", poly(4.5, 12.5, 10, 7, 15.5, 12.5)),
    ("ChevronDown", poly(4.5, 7.5, 10, 13, 15.5, 7.5)),
    ("ChevronLeft", poly(12.5, 4.5, 7, 10, 12.5, 15.5)),
    ("ChevronRight", poly(7.5, 4.5, 13, 10, 7.5, 15.5)),
    ("Search", ring(8.5, 8.5, 5) + seg(12.2, 12.2, 17, 17)),
    ("Plus", None),
    ("Minus", None),
    ("Info", ring(10, 10, 7.5) + seg(10, 9, 10, 14) + disc(10, 6.5, 0.75)),
    ("Warning", poly(10, 2.8, 17.8, 16.5, 2.2, 16.5, closed=True) + seg(10, 8, 10, 11.5) + disc(10, 14, 0.75)),
    ("Error", ring(10, 10, 7.5) + seg(10, 6, 10, 11) + disc(10, 13.75, 0.75)),
    ("Settings", gear()),
    ("Menu", seg(3, 5, 17, 5) + seg(3, 10, 17, 10) + seg(3, 15, 17, 15)),
    ("Star", poly(*star_points(10, 10.6, 7.6, 3.4), closed=True)),
    ("Person", ring(10, 6.5, 3.5) + arc(10, 18, 6.5, 180, 180)),
    ("Calendar", frame(3, 4, 17, 17, 2) + seg(3, 8, 17, 8) + seg(7, 2, 7, 5) + seg(13, 2, 13, 5)),
    ("Trash", poly(5, 5.5, 6, 17, 14, 17, 15, 5.5) + seg(3, 5, 17, 5) + poly(8, 5, 8, 3, 12, 3, 12, 5)
     + seg(8.5, 8.5, 8.5, 14) + seg(11.5, 8.5, 11.5, 14)),
    ("Copy", frame(7, 6, 16, 17, 1.5) + poly(4, 13, 4, 4.5, 5.5, 3, 12, 3)),
    ("Eye", arc(10, 17, 10, 225, 90) + arc(10, 3, 10, 45, 90) + ring(10, 10, 2.5)),
    ("More", disc(4.5, 10, 1.25) + disc(10, 10, 1.25) + disc(15.5, 10, 1.25)),
    ("Filter", seg(3, 5.5, 17, 5.5) + seg(5.5, 10, 14.5, 10) + seg(8, 14.5, 12, 14.5)),
    ("Columns", frame(3, 4, 17, 16, 1.5) + seg(7.7, 4, 7.7, 16) + seg(12.3, 4, 12.3, 16)),
    ("Save", poly(3.5, 3.5, 13.5, 3.5, 16.5, 6.5, 16.5, 16.5, 3.5, 16.5, closed=True) + poly(6.5, 3.5, 6.5, 7, 12, 7, 12, 3.5)
     + frame(6.5, 11, 13.5, 16.5, 0)),
    ("FolderOpen", poly(3, 15.5, 3, 4.5, 7.5, 4.5, 9, 6, 15, 6, 15, 8.5) + poly(3, 15.5, 5.5, 8.5, 18, 8.5, 15.5, 15.5, closed=True)),
    ("Undo", poly(7, 4, 3.5, 7.5, 7, 11) + seg(3.5, 7.5, 12, 7.5) + arc(12, 11.75, 4.25, -90, 180) + seg(12, 16, 7, 16)),
    ("Redo", poly(13, 4, 16.5, 7.5, 13, 11) + seg(16.5, 7.5, 8, 7.5) + arc(8, 11.75, 4.25, 270, -180) + seg(8, 16, 13, 16)),
    ("Toolbox", frame(2.5, 6.5, 17.5, 16.5, 1.5) + poly(7, 6.5, 7, 3.5, 13, 3.5, 13, 6.5) + seg(2.5, 11, 17.5, 11)
     + seg(10, 9.5, 10, 12.5)),
    ("Variable", poly(7, 3.5, 5, 3.5, 5, 8.5, 3.5, 10, 5, 11.5, 5, 16.5, 7, 16.5)
     + poly(13, 3.5, 15, 3.5, 15, 8.5, 16.5, 10, 15, 11.5, 15, 16.5, 13, 16.5)),
    ("Component", frame(3, 3, 8.5, 8.5, 1) + frame(3, 11.5, 8.5, 17, 1) + frame(11.5, 11.5, 17, 17, 1)
     + poly(14.25, 2.5, 17.5, 5.75, 14.25, 9, 11, 5.75, closed=True)),
    ("App", frame(2.5, 3.5, 17.5, 16.5, 2) + seg(2.5, 7.5, 17.5, 7.5)),
    ("Animation", ring(12.5, 12.5, 4.5) + arc(9.5, 9.5, 4.5, 90, 270) + arc(6.5, 6.5, 4.5, 90, 270)),
    ("Lock", frame(4, 9, 16, 17.5, 1.5) + arc(10, 7.5, 3.5, 180, 180) + seg(6.5, 7.5, 6.5, 9) + seg(13.5, 7.5, 13.5, 9)
     + disc(10, 13.25, 1.25)),
    ("Play", poly(6, 4, 16, 10, 6, 16, closed=True)),
    ("Pause", frame(5, 4, 8, 16, 1) + frame(12, 4, 15, 16, 1)),
    ("Replay", arc(10, 11, 6, 220, 320) + poly(5.4, 3.6, 5.4, 7.1, 8.9, 7.1)),
    ("Apps", [s for x in (4.5, 10, 15.5) for y in (4.5, 10, 15.5) for s in disc(x, y, 1.6)]),
    ("Connector", frame(6, 3, 14, 10, 1.5) + seg(8.5, 3, 8.5, 1.5) + seg(11.5, 3, 11.5, 1.5) + seg(10, 10, 10, 13.5)
     + arc(13.5, 13.5, 3.5, 180, -180) + seg(17, 13.5, 17, 11)),
    ("Edit", poly(4, 16, 4.5, 12.5, 13, 4, 16, 7, 7.5, 15.5, closed=True) + seg(11, 6, 14, 9)),
]


def outline(shapes):
    return "".join(contour.oriented(is_solid).data() for contour, is_solid in shapes)


def render():
    rows = []
    for name, shapes in ICONS:
        data = {"Minus": MINUS, "Plus": PLUS}.get(name) or outline(shapes)
        rows.append(f"    {{IconGlyph::{name},\n     \"{data}\"}},")
    entries = "\n".join(rows)
    return f"""// Generated by tools/make-icon-outlines.py; change the script, not this file.

#include <Toolkit/Controls/FluentIconData.h>

#include <array>

namespace Vantrel {{

namespace {{

// clang-format off
const std::array<FluentIconData::Entry, {len(ICONS)}> Table = {{{{
{entries}
}}}};
// clang-format on

}} // namespace

std::span<const FluentIconData::Entry> FluentIconData::Entries() {{ return Table; }}

const FluentIconData::Entry* FluentIconData::Find(IconGlyph glyph) {{
    // Check and Close through Edit: value 1 and the run 4 to 41, in value order.
    for (const auto& entry : Table) {{
        if (entry.Glyph == glyph) return &entry;
    }}
    return nullptr;
}}

}} // namespace Vantrel
"""


def main():
    text = render()
    if "--check" in sys.argv:
        with open(OUTPUT, encoding="utf-8") as current:
            if current.read() != text:
                sys.exit(f"{OUTPUT} is out of date; run tools/make-icon-outlines.py.")
        return
    with open(OUTPUT, "w", encoding="utf-8") as out:
        out.write(text)


if __name__ == "__main__":
    main()
