/*
 * Draws icons as vector strokes on a canvas, from coordinates given as fractions of a square box.
 * ProceduralDrawingFor picks a function for a glyph; the caller then runs it on an IconStrokes
 * that holds the canvas, the paint and the box. The primitives scale the fractions to canvas units
 * and draw at once, so later strokes land on top of earlier ones. They share the caller's paint by
 * reference: the filled shapes switch its style to Fill and leave it at Stroke, which the outlines
 * drawn after them rely on.
 */
#include "controls/IconStrokes.h"

#include "Gfx/Path.h"

#include <utility>
#include <vector>

namespace Vantrel {

// Both ends go through P: in a box at (10, 20) of size 24, the point (.5, .25) lands at (22, 26).
void IconStrokes::Line(float a, float b, float c, float d) {
    auto p = P(a, b), q = P(c, d);
    m_canvas.DrawLine(p.X, p.Y, q.X, q.Y, m_paint);
}

// The radius is scaled by the box size alone, without the origin: r = .25 in a box of size 24
// gives 6 units. The stroke is centred on that radius, so half its weight lies outside.
void IconStrokes::Circle(float u, float v, float r) {
    auto c = P(u, v);
    m_canvas.DrawCircle(c.X, c.Y, r * m_size, m_paint);
}

// The four numbers are left, top, right and bottom, not a width and height. The sides run round
// the box, so the end of one is the start of the next.
void IconStrokes::Rect(float a, float b, float c, float d) {
    Line(a, b, c, b);
    Line(c, b, c, d);
    Line(c, d, a, d);
    Line(a, d, a, b);
}

void IconStrokes::RoundRect(float a, float b, float c, float d, float r) {
    m_canvas.DrawRoundRect(R(a, b, c, d), r * m_size, r * m_size, m_paint);
}

// Angles are in degrees, with 0 at the right and growing clockwise on screen, since v grows
// downward: a start of 0 and a sweep of 180 give the lower half of the oval.
void IconStrokes::ArcSeg(float a, float b, float c, float d, float start, float sweep) {
    Gfx::Path path;
    path.ArcTo(R(a, b, c, d), start, sweep, true);
    m_canvas.DrawPath(path, m_paint);
}

void IconStrokes::Arc(float a, float b, float c, float d, float start, float sweep) {
    m_canvas.DrawArc(R(a, b, c, d), start, sweep, false, m_paint);
}

void IconStrokes::Oval(float a, float b, float c, float d) {
    m_canvas.DrawOval(R(a, b, c, d), m_paint);
}

// The first and last pairs are the ends of the curve; the middle two are control points, which
// pull the curve towards them and need not lie on it.
void IconStrokes::Cubic(float u0, float v0, float u1, float v1, float u2, float v2, float u3, float v3) {
    auto p0 = P(u0, v0), p1 = P(u1, v1), p2 = P(u2, v2), p3 = P(u3, v3);
    Gfx::Path path;
    path.MoveTo(p0.X, p0.Y).CubicTo(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y);
    m_canvas.DrawPath(path, m_paint);
}

void IconStrokes::Polyline(std::initializer_list<float> uv, bool closed) {
    Gfx::Path path;
    bool first = true;
    // Takes two numbers per step and stops when fewer than two remain, so a stray last number is
    // ignored: five numbers give two points.
    for (auto it = uv.begin(); it + 1 < uv.end(); it += 2) {
        auto p = P(it[0], it[1]);
        // The first point only places the pen; the later ones draw a segment from the point
        // before.
        if (first)
            path.MoveTo(p.X, p.Y);
        else
            path.LineTo(p.X, p.Y);
        first = false;
    }
    // Closing adds the segment from the last point back to the first, so callers list the first
    // point once: six points give six sides.
    if (closed) path.Close();
    m_canvas.DrawPath(path, m_paint);
}

void IconStrokes::Dot(float u, float v, float r) {
    // The paint belongs to the caller and is shared with the outlines, so Fill may last for this
    // one shape only.
    m_paint.Style = Gfx::PaintStyle::Fill;
    auto c = P(u, v);
    m_canvas.DrawCircle(c.X, c.Y, r * m_size, m_paint);
    // Sets Stroke outright rather than the style found on entry, so a drawing is expected to start
    // with a stroke paint. Without this line a Circle or Rect-like outline drawn after a Dot would
    // come out solid.
    m_paint.Style = Gfx::PaintStyle::Stroke;
}

// The same switch to Fill and back as in Dot. As nothing is stroked, the shape ends exactly at the
// given edges and does not grow with the stroke weight.
void IconStrokes::FillRect(float a, float b, float c, float d, float r) {
    m_paint.Style = Gfx::PaintStyle::Fill;
    m_canvas.DrawRoundRect(R(a, b, c, d), r * m_size, r * m_size, m_paint);
    m_paint.Style = Gfx::PaintStyle::Stroke;
}

namespace {

// The arrow of ArrowDown, turned so that it points along (dx, dy).
void Arrow(IconStrokes& s, float dx, float dy) {
    // In the arrow's own frame: shaft from t = -.27 to .23, tip at .24, barbs back to (±.19, .05).
    auto at = [dx, dy](float along, float across) {
        // Turns the arrow's frame about the centre (.5, .5). For down, (dx, dy) = (0, 1), the tip
        // at(.24, 0) becomes (.5, .74) and the barb at(.05, -.19) becomes (.69, .55). The
        // direction must have length 1, or the arrow is scaled as well as turned.
        return std::pair{.5f + along * dx - across * dy, .5f + along * dy + across * dx};
    };
    auto [sx, sy] = at(-.27f, 0);
    auto [ex, ey] = at(.23f, 0);
    auto [tx, ty] = at(.24f, 0);
    auto [lx, ly] = at(.05f, -.19f);
    auto [rx, ry] = at(.05f, .19f);
    // The shaft ends .01 short of the tip, and both barbs start at the tip itself, so the point is
    // formed by the barbs.
    s.Line(sx, sy, ex, ey);
    s.Line(tx, ty, lx, ly);
    s.Line(tx, ty, rx, ry);
}

// Starts at the bottom left and goes up and over the tab, which sits at v = .28 and slopes to the
// body's top at .35. Closing the outline draws the bottom edge.
void DrawFolder(IconStrokes& s) {
    s.Polyline({.16f, .72f, .16f, .28f, .4f, .28f, .46f, .35f, .84f, .35f, .84f, .72f}, true);
}

} // namespace

// The lambdas capture nothing, so they convert to plain function pointers that need no storage and
// stay valid for the whole run. Nothing here checks for an icon font: a drawing comes back either
// way, and the choice between font and strokes is the caller's.
IconDrawing ProceduralDrawingFor(IconGlyph glyph) {
    switch (glyph) {
    // --- drawn this way even when the icon font is there ----------------------------------------
    case IconGlyph::Button:
        return [](IconStrokes& s) {
            s.RoundRect(.2f, .38f, .8f, .62f, .12f);
            s.Line(.4f, .5f, .6f, .5f);
        };
    // The divider at .63 runs exactly between the outline's top and bottom. The small chevron
    // right of it has its point at .725, the middle of the part from .63 to .82.
    case IconGlyph::SplitButton:
        return [](IconStrokes& s) {
            s.RoundRect(.18f, .38f, .82f, .62f, .1f);
            s.Line(.63f, .38f, .63f, .62f);
            s.Line(.3f, .5f, .52f, .5f);
            s.Line(.69f, .48f, .725f, .52f);
            s.Line(.725f, .52f, .76f, .48f);
        };
    // Three sides of a box are drawn with the top left open, so the diagonal arrow can leave
    // through the gap to its tip at (.74, .26).
    case IconGlyph::Link:
        return [](IconStrokes& s) {
            s.Line(.26f, .44f, .26f, .74f);
            s.Line(.26f, .74f, .58f, .74f);
            s.Line(.58f, .74f, .58f, .54f);
            s.Line(.46f, .54f, .74f, .26f);
            s.Line(.74f, .26f, .62f, .26f);
            s.Line(.74f, .26f, .74f, .38f);
        };
    case IconGlyph::Radio:
        return [](IconStrokes& s) {
            s.Circle(.5f, .5f, .28f);
            s.Dot(.5f, .5f, .12f);
        };
    // The knob's radius of .07 inside a track of half-height .1 leaves .03 above and below. Its
    // centre at .64 puts it on the right-hand side.
    case IconGlyph::Toggle:
        return [](IconStrokes& s) {
            s.RoundRect(.22f, .4f, .78f, .6f, .5f);
            s.Dot(.64f, .5f, .07f);
        };
    // The dividers cut the width into thirds: .82 - .18 = .64, a third is .2133, so they stand at
    // .3933 and .6067. They must move if the outline's sides do.
    case IconGlyph::Segmented:
        return [](IconStrokes& s) {
            s.RoundRect(.18f, .4f, .82f, .6f, .1f);
            s.Line(.3933f, .4f, .3933f, .6f);
            s.Line(.6067f, .4f, .6067f, .6f);
        };
    case IconGlyph::Text:
        return [](IconStrokes& s) {
            s.Line(.28f, .32f, .72f, .32f);
            s.Line(.5f, .32f, .5f, .7f);
        };
    case IconGlyph::Glyph:
        return [](IconStrokes& s) {
            s.RoundRect(.22f, .22f, .78f, .78f, .14f);
            s.Line(.5f, .34f, .5f, .66f);
            s.Line(.36f, .42f, .64f, .58f);
            s.Line(.64f, .42f, .36f, .58f);
        };
    // The circle covers the square's top right corner at (.62, .34), but it is only an outline, so
    // the corner still shows inside it.
    case IconGlyph::Badge:
        return [](IconStrokes& s) {
            s.Rect(.24f, .34f, .62f, .72f);
            s.Circle(.66f, .32f, .12f);
        };
    case IconGlyph::Chip:
        return [](IconStrokes& s) {
            s.RoundRect(.2f, .4f, .8f, .6f, .5f);
            s.Dot(.33f, .5f, .05f);
            s.Line(.64f, .46f, .72f, .54f);
            s.Line(.72f, .46f, .64f, .54f);
        };
    // The filled part shares the track's left, top and bottom edges and ends at .54, which is .36
    // of .64 or about 56 percent.
    case IconGlyph::Progress:
        return [](IconStrokes& s) {
            s.RoundRect(.18f, .45f, .82f, .55f, .5f);
            s.FillRect(.18f, .45f, .54f, .55f, .5f);
        };
    // Starting at -60 and sweeping 300 degrees ends at 240, which leaves a gap of 60 degrees
    // centred on the top.
    case IconGlyph::Spinner:
        return [](IconStrokes& s) { s.ArcSeg(.24f, .24f, .76f, .76f, -60, 300); };
    // Made of filled shapes alone, so the stroke weight has no effect on this icon.
    case IconGlyph::Skeleton:
        return [](IconStrokes& s) {
            s.FillRect(.22f, .3f, .42f, .5f, .12f);
            s.FillRect(.48f, .32f, .78f, .39f, .5f);
            s.FillRect(.48f, .43f, .7f, .5f, .5f);
            s.FillRect(.22f, .58f, .78f, .66f, .5f);
        };
    case IconGlyph::List:
        return [](IconStrokes& s) {
            s.Line(.36f, .32f, .78f, .32f);
            s.Line(.36f, .5f, .78f, .5f);
            s.Line(.36f, .68f, .78f, .68f);
            s.Dot(.26f, .32f, .035f);
            s.Dot(.26f, .5f, .035f);
            s.Dot(.26f, .68f, .035f);
        };
    // The strip runs from .61 to .72, so the dots sit at its middle, .665.
    case IconGlyph::StatusBar:
        return [](IconStrokes& s) {
            s.Rect(.18f, .28f, .82f, .72f);
            s.Line(.18f, .61f, .82f, .61f);
            s.Dot(.7f, .665f, .028f);
            s.Dot(.76f, .665f, .028f);
        };
    case IconGlyph::Nav:
        return [](IconStrokes& s) {
            s.Rect(.18f, .26f, .82f, .74f);
            s.Line(.4f, .26f, .4f, .74f);
            s.Line(.24f, .37f, .35f, .37f);
            s.Line(.24f, .5f, .35f, .5f);
            s.Line(.24f, .63f, .35f, .63f);
        };
    // The sweep from 30 to 330 degrees leaves the ring open on the right. The short upright at .59
    // touches the inner circle's right edge, .47 + .12.
    case IconGlyph::AtSign:
        return [](IconStrokes& s) {
            s.ArcSeg(.16f, .16f, .84f, .84f, 30, 300);
            s.Circle(.47f, .5f, .12f);
            s.Line(.59f, .4f, .59f, .62f);
        };
    // The shaft starts at (.44, .44), about .141 from the ring's centre and so just inside its
    // radius of .15, which joins the two. The teeth leave the shaft at right angles from points on
    // its diagonal.
    case IconGlyph::Key:
        return [](IconStrokes& s) {
            s.Circle(.34f, .34f, .15f);
            s.Line(.44f, .44f, .78f, .78f);
            s.Line(.66f, .66f, .74f, .58f);
            s.Line(.72f, .72f, .8f, .64f);
        };
    // A solid disc, unlike RadioUnchecked, which is an outline.
    case IconGlyph::Circle:
        return [](IconStrokes& s) { s.Dot(.5f, .5f, .28f); };
    case IconGlyph::Mic:
        return [](IconStrokes& s) {
            s.RoundRect(.38f, .12f, .62f, .56f, .12f);
            // The lower half of an oval whose bottom is at .74, the height where the stem begins;
            // change both together.
            s.ArcSeg(.24f, .28f, .76f, .74f, 0, 180);
            s.Line(.5f, .74f, .5f, .88f);
            s.Line(.36f, .88f, .64f, .88f);
        };

    // --- drawn this way only when the icon font is missing --------------------------------------
    case IconGlyph::RadioChecked:
        return [](IconStrokes& s) {
            s.Circle(.5f, .5f, .3f);
            s.Dot(.5f, .5f, .15f);
        };
    case IconGlyph::RadioUnchecked:
        return [](IconStrokes& s) { s.Circle(.5f, .5f, .3f); };
    // The ridge line starts and ends at u = .18 and .82, on the frame's sides, so no gap shows
    // between them.
    case IconGlyph::Image:
        return [](IconStrokes& s) {
            s.RoundRect(.18f, .22f, .82f, .78f, .06f);
            s.Circle(.36f, .4f, .06f);
            s.Polyline({.18f, .7f, .42f, .5f, .56f, .62f, .66f, .54f, .82f, .68f});
        };
    // Positive dy points down, because v grows towards the bottom of the box.
    case IconGlyph::ArrowDown:
        return [](IconStrokes& s) { Arrow(s, 0, 1); };
    case IconGlyph::ArrowUp:
        return [](IconStrokes& s) { Arrow(s, 0, -1); };
    case IconGlyph::ArrowLeft:
        return [](IconStrokes& s) { Arrow(s, -1, 0); };
    case IconGlyph::ArrowRight:
        return [](IconStrokes& s) { Arrow(s, 1, 0); };
    // Lines meet the circles at their edges, not their centres: the trunk runs from .24 + .07 =
    // .31 to .76 - .07 = .69. The curve leaves the third circle at .36 + .07 = .43 and joins the
    // trunk at .64.
    case IconGlyph::Branch:
        return [](IconStrokes& s) {
            s.Circle(.32f, .24f, .07f);
            s.Circle(.32f, .76f, .07f);
            s.Circle(.7f, .36f, .07f);
            s.Line(.32f, .31f, .32f, .69f);
            s.Cubic(.7f, .43f, .7f, .58f, .32f, .52f, .32f, .64f);
        };
    // The arc runs from 200 to 500 degrees, that is to 140, leaving a gap on the left. The
    // arrowhead's point at (.22, .38) lies close to the arc's start, about (.22, .40).
    case IconGlyph::History:
        return [](IconStrokes& s) {
            s.ArcSeg(.2f, .2f, .8f, .8f, 200, 300);
            s.Line(.22f, .38f, .19f, .26f);
            s.Line(.22f, .38f, .34f, .34f);
            s.Line(.5f, .5f, .5f, .34f);
            s.Line(.5f, .5f, .62f, .58f);
        };
    // The outline cuts the top right corner diagonally from (.58, .16) to (.74, .32); the second
    // polyline joins the same two points through (.58, .32) to make the fold.
    case IconGlyph::Document:
        return [](IconStrokes& s) {
            s.Polyline({.26f, .16f, .58f, .16f, .74f, .32f, .74f, .84f, .26f, .84f}, true);
            s.Polyline({.58f, .16f, .58f, .32f, .74f, .32f});
            s.Line(.36f, .5f, .64f, .5f);
            s.Line(.36f, .64f, .64f, .64f);
        };
    case IconGlyph::Cloud:
        return [](IconStrokes& s) {
            // Goes from the bottom of the left circle round its left side to the top. The bottom
            // is at (.38, .68), where the base line starts.
            s.Arc(.24f, .4f, .52f, .68f, 90, 180);
            s.Arc(.44f, .3f, .72f, .58f, 180, 200);
            s.Line(.38f, .68f, .66f, .68f);
        };
    // The side lines stop at .5 - .13 = .37 and .5 + .13 = .63, on the ring, so its inside stays
    // empty.
    case IconGlyph::Commit:
        return [](IconStrokes& s) {
            s.Circle(.5f, .5f, .13f);
            s.Line(.14f, .5f, .37f, .5f);
            s.Line(.63f, .5f, .86f, .5f);
        };
    case IconGlyph::Fetch:
        return [](IconStrokes& s) {
            s.Line(.5f, .18f, .5f, .6f);
            s.Line(.5f, .61f, .34f, .45f);
            s.Line(.5f, .61f, .66f, .45f);
            s.Line(.22f, .8f, .78f, .8f);
        };
    // The arrow's tip is at .74, so the bar at .84 stays .1 clear of it. Push is the mirror image,
    // with its tip at .26 and its bar at .16.
    case IconGlyph::Pull:
        return [](IconStrokes& s) {
            Arrow(s, 0, 1);
            s.Line(.3f, .84f, .7f, .84f);
        };
    case IconGlyph::Push:
        return [](IconStrokes& s) {
            Arrow(s, 0, -1);
            s.Line(.3f, .16f, .7f, .16f);
        };
    case IconGlyph::Square:
        return [](IconStrokes& s) { s.RoundRect(.24f, .24f, .76f, .76f, .04f); };
    case IconGlyph::AppShell:
        return [](IconStrokes& s) {
            s.Rect(.18f, .2f, .82f, .8f);
            s.Line(.18f, .34f, .82f, .34f);
            s.Line(.38f, .34f, .38f, .8f);
        };
    // The dots sit at .3, halfway between the frame's top at .22 and the divider at .38.
    case IconGlyph::CommandBarLayout:
        return [](IconStrokes& s) {
            s.Rect(.18f, .22f, .82f, .78f);
            s.Line(.18f, .38f, .82f, .38f);
            s.Dot(.28f, .3f, .025f);
            s.Dot(.36f, .3f, .025f);
            s.Dot(.44f, .3f, .025f);
        };
    case IconGlyph::SignIn:
        return [](IconStrokes& s) {
            s.Polyline({.52f, .2f, .78f, .2f, .78f, .8f, .52f, .8f});
            s.Line(.2f, .5f, .6f, .5f);
            s.Line(.61f, .5f, .47f, .36f);
            s.Line(.61f, .5f, .47f, .64f);
        };
    // A knob shares the v of its track; move the two together.
    case IconGlyph::Sliders:
        return [](IconStrokes& s) {
            s.Line(.2f, .3f, .8f, .3f);
            s.Line(.2f, .5f, .8f, .5f);
            s.Line(.2f, .7f, .8f, .7f);
            s.Dot(.36f, .3f, .06f);
            s.Dot(.64f, .5f, .06f);
            s.Dot(.44f, .7f, .06f);
        };
    // The gaps are .08 both ways: .46 to .54 between columns, .56 to .64 in the left one and .4 to
    // .48 in the right.
    case IconGlyph::Dashboard:
        return [](IconStrokes& s) {
            s.Rect(.2f, .2f, .46f, .56f);
            s.Rect(.54f, .2f, .8f, .4f);
            s.Rect(.2f, .64f, .46f, .8f);
            s.Rect(.54f, .48f, .8f, .8f);
        };
    case IconGlyph::SplitPanes:
        return [](IconStrokes& s) {
            s.Rect(.18f, .22f, .82f, .78f);
            s.Line(.5f, .22f, .5f, .78f);
        };
    case IconGlyph::ListDetail:
        return [](IconStrokes& s) {
            s.Rect(.18f, .22f, .82f, .78f);
            s.Line(.28f, .36f, .34f, .36f);
            s.Line(.42f, .36f, .72f, .36f);
            s.Line(.28f, .5f, .34f, .5f);
            s.Line(.42f, .5f, .72f, .5f);
            s.Line(.28f, .64f, .34f, .64f);
            s.Line(.42f, .64f, .72f, .64f);
        };
    case IconGlyph::StackLayout:
        return [](IconStrokes& s) {
            s.RoundRect(.2f, .2f, .8f, .46f, .04f);
            s.RoundRect(.2f, .54f, .8f, .8f, .04f);
        };
    // The third box of the first row is cut to .12 wide to end at .82, and the second row stops
    // after two boxes.
    case IconGlyph::WrapLayout:
        return [](IconStrokes& s) {
            s.Rect(.18f, .26f, .38f, .46f);
            s.Rect(.44f, .26f, .64f, .46f);
            s.Rect(.7f, .26f, .82f, .46f);
            s.Rect(.18f, .54f, .38f, .74f);
            s.Rect(.44f, .54f, .64f, .74f);
        };
    case IconGlyph::GridLayout:
        return [](IconStrokes& s) {
            s.Rect(.22f, .22f, .78f, .78f);
            s.Line(.4133f, .22f, .4133f, .78f);
            s.Line(.5866f, .22f, .5866f, .78f);
            s.Line(.22f, .4133f, .78f, .4133f);
            s.Line(.22f, .5866f, .78f, .5866f);
        };
    // The second arrow is the first turned half way round the centre: the tip (.38, .2) becomes
    // (.62, .8).
    case IconGlyph::Scroll:
        return [](IconStrokes& s) {
            s.Line(.38f, .2f, .38f, .74f);
            s.Line(.38f, .2f, .26f, .32f);
            s.Line(.38f, .2f, .5f, .32f);
            s.Line(.62f, .8f, .62f, .26f);
            s.Line(.62f, .8f, .5f, .68f);
            s.Line(.62f, .8f, .74f, .68f);
        };
    // The diagonal is broken between .44 and .56, and the corner brackets have their corners at
    // its outer ends.
    case IconGlyph::Scale:
        return [](IconStrokes& s) {
            s.Line(.22f, .78f, .44f, .56f);
            s.Line(.56f, .44f, .78f, .22f);
            s.Polyline({.22f, .6f, .22f, .78f, .4f, .78f});
            s.Polyline({.6f, .22f, .78f, .22f, .78f, .4f});
        };
    case IconGlyph::Card:
        return [](IconStrokes& s) {
            s.RoundRect(.16f, .28f, .84f, .72f, .06f);
            s.Line(.26f, .4f, .5f, .4f);
        };
    case IconGlyph::Tabs:
        return [](IconStrokes& s) {
            s.Rect(.18f, .24f, .82f, .78f);
            s.Line(.18f, .38f, .82f, .38f);
            s.Line(.44f, .24f, .44f, .38f);
        };
    case IconGlyph::Line:
        return [](IconStrokes& s) { s.Line(.22f, .5f, .78f, .5f); };
    case IconGlyph::Ellipse:
        return [](IconStrokes& s) { s.Oval(.18f, .28f, .82f, .72f); };
    // From 150 degrees, a sweep of 240 ends at 390, that is 30, so the opening of 120 degrees is
    // centred on the bottom.
    case IconGlyph::Arc:
        return [](IconStrokes& s) { s.ArcSeg(.24f, .24f, .76f, .76f, 150, 240); };
    // The small squares are centred on the curve's two ends, (.26, .7) and (.74, .32), and must
    // follow them.
    case IconGlyph::Path:
        return [](IconStrokes& s) {
            s.Cubic(.26f, .7f, .3f, .3f, .7f, .72f, .74f, .32f);
            s.Rect(.21f, .65f, .31f, .75f);
            s.Rect(.69f, .27f, .79f, .37f);
        };
    case IconGlyph::Number:
        return [](IconStrokes& s) {
            s.Line(.4f, .2f, .34f, .8f);
            s.Line(.66f, .2f, .6f, .8f);
            s.Line(.24f, .38f, .8f, .38f);
            s.Line(.2f, .62f, .76f, .62f);
        };
    case IconGlyph::Clock:
        return [](IconStrokes& s) {
            s.Circle(.5f, .5f, .3f);
            s.Line(.5f, .5f, .5f, .32f);
            s.Line(.5f, .5f, .64f, .5f);
        };
    case IconGlyph::Palette:
        return [](IconStrokes& s) {
            // The arc starts at 70 degrees, about (.61, .8), which is where the curve below
            // begins.
            s.ArcSeg(.18f, .18f, .82f, .82f, 70, 290);
            s.Cubic(.61f, .8f, .5f, .72f, .56f, .6f, .68f, .62f);
            s.Line(.68f, .62f, .8f, .6f);
            s.Dot(.36f, .4f, .04f);
            s.Dot(.5f, .32f, .04f);
            s.Dot(.64f, .4f, .04f);
            s.Dot(.34f, .56f, .04f);
        };
    case IconGlyph::Token:
        return [](IconStrokes& s) {
            s.Polyline({.5f, .16f, .8f, .33f, .8f, .67f, .5f, .84f, .2f, .67f, .2f, .33f}, true);
            s.Circle(.5f, .5f, .12f);
        };
    // The sides start at .23, the middle of the top oval, where it is widest, and end at .7, the
    // middle of the lowest one. The arcs draw only the front, lower halves of their ovals.
    case IconGlyph::Database:
        return [](IconStrokes& s) {
            s.Oval(.24f, .16f, .76f, .3f);
            s.Line(.24f, .23f, .24f, .7f);
            s.Line(.76f, .23f, .76f, .7f);
            s.ArcSeg(.24f, .4f, .76f, .54f, 0, 180);
            s.ArcSeg(.24f, .63f, .76f, .77f, 0, 180);
        };
    case IconGlyph::Api:
        return [](IconStrokes& s) {
            s.Polyline({.36f, .26f, .2f, .5f, .36f, .74f});
            s.Polyline({.64f, .26f, .8f, .5f, .64f, .74f});
            s.Dot(.42f, .5f, .035f);
            s.Dot(.58f, .5f, .035f);
        };
    case IconGlyph::FolderSpecial:
        return [](IconStrokes& s) {
            DrawFolder(s);
            // Ten points that alternate between the star's outer tips and inner corners, starting
            // at the top tip; the order makes the shape.
            s.Polyline({.6f, .42f, .63f, .5f,  .71f, .5f,  .65f, .55f, .67f, .63f,
                        .6f, .58f, .53f, .63f, .55f, .55f, .49f, .5f,  .57f, .5f},
                       true);
        };
    case IconGlyph::ConveyorBelt:
        return [](IconStrokes& s) {
            s.RoundRect(.14f, .56f, .86f, .76f, .5f);
            s.Dot(.26f, .66f, .03f);
            s.Dot(.5f, .66f, .03f);
            s.Dot(.74f, .66f, .03f);
            s.Rect(.3f, .28f, .5f, .48f);
            s.Rect(.56f, .36f, .7f, .48f);
        };
    // The fins are open polylines with both ends on the body's sides at .38 and .62, so the body's
    // own outline closes them.
    case IconGlyph::Rocket:
        return [](IconStrokes& s) {
            s.Polyline({.5f, .14f, .62f, .3f, .62f, .62f, .38f, .62f, .38f, .3f}, true);
            s.Circle(.5f, .38f, .05f);
            s.Polyline({.38f, .48f, .28f, .58f, .28f, .7f, .38f, .62f});
            s.Polyline({.62f, .48f, .72f, .58f, .72f, .7f, .62f, .62f});
            s.Line(.46f, .72f, .46f, .84f);
            s.Line(.54f, .72f, .54f, .84f);
        };
    case IconGlyph::Send:
        return [](IconStrokes& s) {
            s.Polyline({.18f, .22f, .84f, .5f, .18f, .78f, .28f, .5f}, true);
            s.Line(.28f, .5f, .56f, .5f);
        };
    case IconGlyph::Upload:
        return [](IconStrokes& s) {
            s.Line(.5f, .62f, .5f, .2f);
            s.Line(.5f, .19f, .34f, .35f);
            s.Line(.5f, .19f, .66f, .35f);
            s.Line(.22f, .8f, .78f, .8f);
        };
    // The walls begin at .42, close to where the roof's slope passes u = .26 (about .41). The door
    // is left open at the bottom because the wall outline already draws the floor at .8.
    case IconGlyph::Cottage:
        return [](IconStrokes& s) {
            s.Polyline({.16f, .5f, .5f, .2f, .84f, .5f});
            s.Polyline({.26f, .42f, .26f, .8f, .74f, .8f, .74f, .42f});
            s.Polyline({.44f, .8f, .44f, .62f, .56f, .62f, .56f, .8f});
            s.Line(.66f, .22f, .66f, .32f);
        };
    // A glyph without a case gives null, so callers must test the result before calling it.
    default:
        return nullptr;
    }
}

} // namespace Vantrel
