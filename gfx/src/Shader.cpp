/*
 * Builds linear and radial gradients in two forms: a Cairo pattern for drawing, and a list of
 * stops from which ColorAt computes a colour without Cairo. The factories check their input and
 * hand the stops to one constructor, which makes the pattern. Two points describe either kind; for
 * a radial gradient the second carries the radius in X. The pattern and ColorAt both use the
 * inverse of the local matrix, or identity when it has none, so they work in the same space.
 */
#include "GfxInternal.h"

#include "vt/exception.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Vantrel::Gfx {

namespace {

// Pairs colours with positions that lie within 0 to 1 and never fall, which the search in ColorAt
// relies on. Without positions the colours are spread evenly: three give 0, 0.5 and 1.
std::vector<GradientStop> MakeStops(std::span<const Color> colors, std::span<const float> positions) {
    if (colors.empty()) throw vt::ArgumentException("A gradient needs at least one colour.", "colors");
    if (!positions.empty() && positions.size() != colors.size())
        throw vt::ArgumentException(
            fmt::format("A gradient has {} colours but {} positions; give one position "
                        "per colour or none.",
                        colors.size(), positions.size()),
            "positions");
    std::vector<GradientStop> stops;
    stops.reserve(colors.size());
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // A lone colour sits at 0, as dividing by the count minus one would give 0 / 0.
        float position = positions.empty() ? (colors.size() == 1 ? 0.0f : float(i) / float(colors.size() - 1))
                                           : positions[i];
        // Written as a negation so that NaN, which fails both comparisons, is refused too.
        if (!(position >= 0 && position <= 1))
            throw vt::ArgumentException(
                fmt::format("Gradient position {} is {}, outside 0 to 1.", i, position), "positions");
        // Equal neighbours pass; they make a hard edge between two colours.
        if (!stops.empty() && position < stops.back().Position)
            throw vt::ArgumentException(
                fmt::format("Gradient position {} ({}) is below the one before it.", i, position),
                "positions");
        stops.push_back({position, colors[i]});
    }
    return stops;
}

cairo_extend_t Extend(TileMode mode) {
    switch (mode) {
    case TileMode::Repeat:
        return CAIRO_EXTEND_REPEAT;
    case TileMode::Mirror:
        return CAIRO_EXTEND_REFLECT;
    case TileMode::Decal:
        return CAIRO_EXTEND_NONE;
    default:
        return CAIRO_EXTEND_PAD;
    }
}

} // namespace

Shader::Impl::~Impl() {
    if (pattern) cairo_pattern_destroy(pattern);
}

Shader::Shader(Kind kind, Point first, Point second, std::vector<GradientStop> stops, TileMode mode,
               const Matrix& local)
    : m_kind(kind), m_first(first), m_second(second), m_stops(std::move(stops)), m_mode(mode),
      m_localMatrix(local), m_impl(std::make_unique<Impl>()) {
    cairo_pattern_t* pattern =
        kind == Kind::LinearGradient
            ? cairo_pattern_create_linear(first.X, first.Y, second.X, second.Y)
            : cairo_pattern_create_radial(first.X, first.Y, 0, first.X, first.Y, second.X);
    for (const GradientStop& stop : m_stops)
        cairo_pattern_add_color_stop_rgba(pattern, stop.Position, stop.Color.Red() / 255.0,
                                          stop.Color.Green() / 255.0, stop.Color.Blue() / 255.0,
                                          stop.Color.Alpha() / 255.0);
    cairo_pattern_set_extend(pattern, Extend(mode));
    if (!local.IsIdentity()) {
        // Cairo's pattern matrix maps user space to pattern space: the inverse of the local matrix.
        auto inverse = local.Invert().value_or(Matrix::Identity());
        cairo_matrix_t m;
        cairo_matrix_init(&m, inverse.ScaleX, inverse.SkewY, inverse.SkewX, inverse.ScaleY, inverse.TransX,
                          inverse.TransY);
        cairo_pattern_set_matrix(pattern, &m);
    }
    m_impl->pattern = pattern;
}

Shader::~Shader() = default;

std::shared_ptr<Shader> Shader::MakeLinearGradient(Point start, Point end, std::span<const Color> colors,
                                                   std::span<const float> positions, TileMode mode,
                                                   const Matrix& localMatrix) {
    auto stops = MakeStops(colors, positions);
    return std::shared_ptr<Shader>(
        new Shader(Kind::LinearGradient, start, end, std::move(stops), mode, localMatrix));
}

std::shared_ptr<Shader> Shader::MakeRadialGradient(Point center, float radius, std::span<const Color> colors,
                                                   std::span<const float> positions, TileMode mode,
                                                   const Matrix& localMatrix) {
    if (!(radius >= 0) || !std::isfinite(radius))
        throw vt::ArgumentOutOfRangeException(
            "radius", fmt::format("{}", radius),
            "A radial gradient's radius must be a finite number of 0 or more.");
    auto stops = MakeStops(colors, positions);
    return std::shared_ptr<Shader>(
        new Shader(Kind::RadialGradient, center, {radius, 0}, std::move(stops), mode, localMatrix));
}

// Maps the point back through the local matrix, turns it into a position t along the gradient,
// folds t by the tile mode and blends the two stops around it.
Color Shader::ColorAt(Point p) const {
    Point local = m_localMatrix.Invert().value_or(Matrix::Identity()).MapPoint(p);
    double t = 0;
    if (m_kind == Kind::LinearGradient) {
        double dx = double(m_second.X) - m_first.X, dy = double(m_second.Y) - m_first.Y;
        double len2 = dx * dx + dy * dy;
        // Projects the point on the line from start to end: for (0, 0) to (100, 0), the point (25,
        // 40) gives 2500 / 10000 = 0.25. A line of no length gives 0 instead of dividing by zero.
        t = len2 == 0 ? 0 : ((local.X - m_first.X) * dx + (local.Y - m_first.Y) * dy) / len2;
    } else {
        double r = m_second.X;
        t = r == 0 ? 1 : std::hypot(double(local.X) - m_first.X, double(local.Y) - m_first.Y) / r;
    }
    switch (m_mode) {
    case TileMode::Clamp:
        t = std::clamp(t, 0.0, 1.0);
        break;
    case TileMode::Repeat:
        // Taking off the floor also brings negatives into range: -0.25 becomes 0.75.
        t -= std::floor(t);
        break;
    case TileMode::Mirror: {
        // One run forward and one back make a period of 2: 1.25 folds to 0.75, and -0.25 to 0.25.
        double m = std::fmod(std::abs(t), 2.0);
        t = m > 1 ? 2 - m : m;
        break;
    }
    case TileMode::Decal:
        if (t < 0 || t > 1) return Colors::Transparent;
        break;
    }
    if (t <= m_stops.front().Position) return m_stops.front().Color;
    for (std::size_t i = 1; i < m_stops.size(); ++i) {
        const auto& a = m_stops[i - 1];
        const auto& b = m_stops[i];
        if (t <= b.Position) {
            // t is above a.Position here, or an earlier return would have been taken. With stops
            // at 0, 0.5 and 0.5, a t of exactly 0.5 gives the second colour and anything above it
            // the third.
            double f = b.Position == a.Position ? 1 : (t - a.Position) / (b.Position - a.Position);
            auto mix = [f](std::uint8_t x, std::uint8_t y) {
                // The bytes widen to int, so a falling channel works: 200 to 100 at 0.25 gives
                // 175.
                return std::uint8_t(std::lround(x + (y - x) * f));
            };
            return Color::FromArgb(mix(a.Color.Alpha(), b.Color.Alpha()), mix(a.Color.Red(), b.Color.Red()),
                                   mix(a.Color.Green(), b.Color.Green()),
                                   mix(a.Color.Blue(), b.Color.Blue()));
        }
    }
    return m_stops.back().Color;
}

} // namespace Vantrel::Gfx
