#pragma once

// The primitives of the icons' stroke drawings. Every coordinate is a fraction of the icon's square
// box, so one drawing serves every size; the stroke weight comes from the paint and stays fixed.

#include "Gfx/Canvas.h"
#include "Gfx/Paint.h"
#include "Toolkit/Controls/IconGlyph.h"

namespace Vantrel {

class IconStrokes {
public:
    IconStrokes(Gfx::Canvas& canvas, Gfx::Paint& paint, float x0, float y0, float size)
        : m_canvas(canvas), m_paint(paint), m_x0(x0), m_y0(y0), m_size(size) {}

    Gfx::Point P(float u, float v) const { return {m_x0 + u * m_size, m_y0 + v * m_size}; }
    Gfx::Rect R(float a, float b, float c, float d) const {
        return Gfx::Rect::FromLTRB(m_x0 + a * m_size, m_y0 + b * m_size, m_x0 + c * m_size,
                                   m_y0 + d * m_size);
    }

    void Line(float a, float b, float c, float d);
    void Circle(float u, float v, float r);
    // Four separate lines, so the corners are round line ends rather than a joined outline.
    void Rect(float a, float b, float c, float d);
    void RoundRect(float a, float b, float c, float d, float r);
    // The arc of the oval inscribed in R(a, b, c, d), stroked through a path of its own.
    void ArcSeg(float a, float b, float c, float d, float start, float sweep);
    // The arc of the oval drawn directly, without a centre.
    void Arc(float a, float b, float c, float d, float start, float sweep);
    void Oval(float a, float b, float c, float d);
    void Cubic(float u0, float v0, float u1, float v1, float u2, float v2, float u3, float v3);
    // An open or closed polyline through points given as (u, v) pairs.
    void Polyline(std::initializer_list<float> uv, bool closed = false);
    void Dot(float u, float v, float r);
    void FillRect(float a, float b, float c, float d, float r);

private:
    Gfx::Canvas& m_canvas;
    Gfx::Paint& m_paint;
    float m_x0;
    float m_y0;
    float m_size;
};

using IconDrawing = void (*)(IconStrokes&);

// The stroke drawing of a glyph, or null when it has none.
IconDrawing ProceduralDrawingFor(IconGlyph glyph);

} // namespace Vantrel
