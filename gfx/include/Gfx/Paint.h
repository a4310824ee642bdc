#pragma once

// How a shape, an image or a run of glyphs is painted. A plain value: build one per draw call, or keep
// one and change its fields.

#include "Gfx/Color.h"

#include <memory>
#include <optional>
#include <vector>

namespace Vantrel::Gfx {

class Shader;

enum class PaintStyle { Fill, Stroke, StrokeAndFill };
enum class StrokeCap { Butt, Round, Square };
enum class StrokeJoin { Miter, Round, Bevel };

// Porter-Duff and separable blend modes the toolkit uses. Modulate multiplies the channels; it is
// meant for colour filters.
enum class BlendMode {
    SrcOver,
    Src,
    Clear,
    DstOver,
    SrcIn,
    DstIn,
    DstOut,
    SrcATop,
    Multiply,
    Screen,
    Plus,
    Modulate
};

// A colour filter that blends a fixed colour with whatever is drawn, as tinting an image with a
// colour (SrcIn) or darkening it (Modulate). Those two modes are supported.
struct ColorFilter {
    Gfx::Color Color;
    Gfx::BlendMode Mode = Gfx::BlendMode::SrcIn;

    // What the filter makes of one source colour (not premultiplied).
    Gfx::Color Apply(Gfx::Color source) const;
};

struct Paint {
    Gfx::Color Color = Colors::Black;
    PaintStyle Style = PaintStyle::Fill;
    // 0 is a hairline: one device pixel wide whatever the transform.
    float StrokeWidth = 0;
    Gfx::StrokeCap StrokeCap = Gfx::StrokeCap::Butt;
    Gfx::StrokeJoin StrokeJoin = Gfx::StrokeJoin::Miter;
    float StrokeMiter = 4;
    bool IsAntialias = false;
    // When set it supplies the colours; the paint colour's alpha still applies.
    std::shared_ptr<const Gfx::Shader> Shader;
    std::optional<Gfx::ColorFilter> ColorFilter;
    // Sigma of a normal Gaussian blur of the drawn coverage (a blur mask filter); 0 = none. In local
    // units: it follows the canvas scale.
    float BlurSigma = 0;
    // Dash pattern of strokes in local units (on, off, …), starting at phase 0; fewer than two entries,
    // or none, strokes solid. Shared, so copying a paint does not copy the pattern.
    std::shared_ptr<const std::vector<float>> Dash;
    Gfx::BlendMode BlendMode = Gfx::BlendMode::SrcOver;

    Paint() = default;
    explicit Paint(Gfx::Color color, bool antialias = true) : Color(color), IsAntialias(antialias) {}

    // A stroke paint of the given width and colour.
    static Paint MakeStroke(Gfx::Color color, float width, bool antialias = true) {
        Paint p(color, antialias);
        p.Style = PaintStyle::Stroke;
        p.StrokeWidth = width;
        return p;
    }
};

} // namespace Vantrel::Gfx
