// Small value types: colours, rectangles, matrices, colour filters.

#include "Gfx/Color.h"
#include "Gfx/Matrix.h"
#include "Gfx/Paint.h"
#include "Gfx/Rect.h"

#include "vt/exception.h"

#include <fmt/format.h>

#include <cmath>
#include <numbers>

namespace Vantrel::Gfx {

// Padded to eight digits, so a value of 0xFF prints as #000000ff.
std::string Color::ToString() const {
    return fmt::format("#{:08x}", Argb);
}

std::string Rect::ToString() const {
    return fmt::format("{{L={} T={} R={} B={}}}", Left, Top, Right, Bottom);
}

Matrix Matrix::MakeRotate(float degrees) {
    // Exact quarter turns keep right angles exact, which keeps rotated rectangles pixel-aligned.
    double radians = double(degrees) * std::numbers::pi / 180.0;
    // Sine and cosine of the rounded radians miss zero slightly at 90 or 180 degrees, so whole
    // quarter turns are replaced from the tables below.
    double s = std::sin(radians);
    double c = std::cos(radians);
    double turns = double(degrees) / 90.0;
    if (turns == std::round(turns)) {
        // The remainder of a negative number is negative in C++, so 4 is added and the remainder
        // taken again: -90 degrees gives -1, then 3, hence sine -1 and cosine 0.
        int q = ((int(std::lround(turns)) % 4) + 4) % 4;
        static constexpr int sines[4] = {0, 1, 0, -1};
        static constexpr int cosines[4] = {1, 0, -1, 0};
        s = sines[q];
        c = cosines[q];
    }
    return {float(c), float(-s), 0, float(s), float(c), 0};
}

// Read from right to left: move the pivot to the origin, rotate, move it back.
Matrix Matrix::MakeRotate(float degrees, float px, float py) {
    return Concat(MakeTranslate(px, py), Concat(MakeRotate(degrees), MakeTranslate(-px, -py)));
}

// The product a * b, which applies b first and then a. The order matters as soon as translation is
// mixed with scale or rotation.
Matrix Matrix::Concat(const Matrix& a, const Matrix& b) {
    return {a.ScaleX * b.ScaleX + a.SkewX * b.SkewY,
            a.ScaleX * b.SkewX + a.SkewX * b.ScaleY,
            a.ScaleX * b.TransX + a.SkewX * b.TransY + a.TransX,
            a.SkewY * b.ScaleX + a.ScaleY * b.SkewY,
            a.SkewY * b.SkewX + a.ScaleY * b.ScaleY,
            a.SkewY * b.TransX + a.ScaleY * b.TransY + a.TransY};
}

// Gives nothing when the matrix flattens the plane or its determinant is not finite. Scale 2 on
// both axes with TransX 10 has determinant 4 and inverts to scale 0.5 with TransX -5.
std::optional<Matrix> Matrix::Invert() const {
    double det = double(ScaleX) * ScaleY - double(SkewX) * SkewY;
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    double inv = 1.0 / det;
    Matrix m;
    m.ScaleX = float(ScaleY * inv);
    m.SkewX = float(-SkewX * inv);
    m.SkewY = float(-SkewY * inv);
    m.ScaleY = float(ScaleX * inv);
    m.TransX = float((double(SkewX) * TransY - double(ScaleY) * TransX) * inv);
    m.TransY = float((double(SkewY) * TransX - double(ScaleX) * TransY) * inv);
    return m;
}

// Returns the upright box around the four mapped corners, so under a turn that is not a quarter
// turn it is larger than the mapped shape.
Rect Matrix::MapRect(const Rect& r) const {
    Point corners[4] = {MapPoint({r.Left, r.Top}), MapPoint({r.Right, r.Top}), MapPoint({r.Right, r.Bottom}),
                        MapPoint({r.Left, r.Bottom})};
    // Starting from a mapped corner rather than from zeros keeps the origin out of the box.
    Rect out{corners[0].X, corners[0].Y, corners[0].X, corners[0].Y};
    for (const Point& p : corners) {
        out.Left = std::min(out.Left, p.X);
        out.Top = std::min(out.Top, p.Y);
        out.Right = std::max(out.Right, p.X);
        out.Bottom = std::max(out.Bottom, p.Y);
    }
    return out;
}

Gfx::Color ColorFilter::Apply(Gfx::Color source) const {
    switch (Mode) {
    case BlendMode::SrcIn: {
        // The filter colour where the source has coverage.
        unsigned a = (unsigned(Color.Alpha()) * source.Alpha() + 127) / 255;
        return Color.WithAlpha(std::uint8_t(a));
    }
    case BlendMode::Modulate: {
        // Adding 127 rounds to nearest, and 255 acts as exactly one: x times 255 gives x back.
        auto mul = [](std::uint8_t x, std::uint8_t y) { return std::uint8_t((unsigned(x) * y + 127) / 255); };
        return Gfx::Color::FromArgb(mul(Color.Alpha(), source.Alpha()), mul(Color.Red(), source.Red()),
                                    mul(Color.Green(), source.Green()), mul(Color.Blue(), source.Blue()));
    }
    default:
        throw vt::NotSupportedException("A colour filter supports the SrcIn and Modulate blend modes only.");
    }
}

} // namespace Vantrel::Gfx
