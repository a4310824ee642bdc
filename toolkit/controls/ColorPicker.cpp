#include "Toolkit/Controls/ColorPicker.h"

#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"
#include "Gfx/Shader.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Vantrel {

namespace {

constexpr float SquareGap = 28;
constexpr float StripWidth = 18;
constexpr float SquareRadius = 6;
constexpr float StripRadius = 5;
constexpr float Epsilon = 0.001f;
constexpr Gfx::Color MarkerShadow = 0x66000000;
constexpr Gfx::Color White = 0xFFFFFFFF;
constexpr uint8_t VeilAlpha = 160;

uint8_t Channel(float unit) {
    // Truncated toward zero, as the colour has always been computed; the clamp only guards rounding.
    return static_cast<uint8_t>(std::clamp(unit * 255.0f, 0.0f, 255.0f));
}

float Unit(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}

} // namespace

Gfx::Color ColorPicker::FromHsv(float hue, float saturation, float value) {
    float r = value;
    float g = value;
    float b = value;
    if (saturation > Epsilon) {
        float h6 = hue / 360.0f * 6.0f;
        if (std::fabs(h6 - 6.0f) <= Epsilon) h6 = 0;
        const float sector = std::floor(h6);
        const float f = h6 - sector;
        const float p = value * (1 - saturation);
        const float q = value * (1 - f * saturation);
        const float t = value * (1 - (1 - f) * saturation);
        switch (static_cast<int>(std::clamp(sector, 0.0f, 5.0f))) {
        case 0:
            r = value, g = t, b = p;
            break;
        case 1:
            r = q, g = value, b = p;
            break;
        case 2:
            r = p, g = value, b = t;
            break;
        case 3:
            r = p, g = q, b = value;
            break;
        case 4:
            r = t, g = p, b = value;
            break;
        default:
            r = value, g = p, b = q;
            break;
        }
    }
    return Gfx::Color::FromArgb(255, Channel(r), Channel(g), Channel(b));
}

ColorPicker::Hsv ColorPicker::ToHsv(Gfx::Color color) {
    const float r = color.Red() / 255.0f;
    const float g = color.Green() / 255.0f;
    const float b = color.Blue() / 255.0f;
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    Hsv hsv;
    hsv.Value = max;
    const float d = max - min;
    if (d <= Epsilon) return hsv;
    hsv.Saturation = d / max;
    auto scaled = [&](float c) { return ((max - c) / 6 + d / 2) / d; };
    float h = 0;
    if (r == max) {
        h = scaled(b) - scaled(g);
    } else if (g == max) {
        h = 1.0f / 3 + scaled(r) - scaled(b);
    } else {
        h = 2.0f / 3 + scaled(g) - scaled(r);
    }
    if (h < 0) h += 1;
    if (h > 1) h -= 1;
    hsv.Hue = h * 360;
    return hsv;
}

void ColorPicker::SetColor(Gfx::Color value) {
    const auto hsv = ToHsv(value);
    m_hue = hsv.Hue;
    m_saturation = hsv.Saturation;
    m_value = hsv.Value;
}

Gfx::Rect ColorPicker::SvRect() const {
    const auto& b = Bounds();
    return {b.Left, b.Top, b.Right - SquareGap, b.Bottom};
}

Gfx::Rect ColorPicker::HueRect() const {
    const auto& b = Bounds();
    return {b.Right - StripWidth, b.Top, b.Right, b.Bottom};
}

void ColorPicker::OnPointerDown(const PointerEvent& e) {
    if (!IsEffectivelyEnabled()) return;
    const auto strip = HueRect();
    const bool inStrip = e.X >= strip.Left && e.X < strip.Right && e.Y >= strip.Top && e.Y < strip.Bottom;
    m_drag = inStrip ? DragMode::Strip : DragMode::Square;
    Apply(e.X, e.Y);
}

void ColorPicker::OnPointerMove(const PointerEvent& e) {
    if (IsPressed() && m_drag != DragMode::None) Apply(e.X, e.Y);
}

void ColorPicker::OnPointerUp(const PointerEvent&) {
    m_drag = DragMode::None;
}

void ColorPicker::Apply(float x, float y) {
    if (m_drag == DragMode::Strip) {
        const auto strip = HueRect();
        m_hue = Unit((y - strip.Top) / std::max(1.0f, strip.Height())) * 360;
    } else {
        const auto square = SvRect();
        m_saturation = Unit((x - square.Left) / std::max(1.0f, square.Width()));
        m_value = 1 - Unit((y - square.Top) / std::max(1.0f, square.Height()));
    }
    ColorChanged.Raise(Color());
}

void ColorPicker::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& c = theme.Colors;
    const auto square = SvRect();
    const auto strip = HueRect();

    const std::array<Gfx::Color, 2> across = {White, FromHsv(m_hue, 1, 1)};
    Gfx::Paint fill(White, true);
    fill.Shader =
        Gfx::Shader::MakeLinearGradient({square.Left, square.Top}, {square.Right, square.Top}, across);
    canvas.DrawRoundRect(square, SquareRadius, SquareRadius, fill);
    const std::array<Gfx::Color, 2> down = {0x00FFFFFF, 0xFF000000};
    fill.Shader =
        Gfx::Shader::MakeLinearGradient({square.Left, square.Top}, {square.Left, square.Bottom}, down);
    canvas.DrawRoundRect(square, SquareRadius, SquareRadius, fill);

    std::array<Gfx::Color, 7> hues;
    for (size_t i = 0; i < hues.size(); ++i)
        hues[i] = FromHsv(static_cast<float>(i) * 60, 1, 1);
    fill.Shader = Gfx::Shader::MakeLinearGradient({strip.Left, strip.Top}, {strip.Left, strip.Bottom}, hues);
    canvas.DrawRoundRect(strip, StripRadius, StripRadius, fill);

    const auto outline = Gfx::Paint::MakeStroke(c.Border, 1);
    canvas.DrawRoundRect(square, SquareRadius, SquareRadius, outline);
    canvas.DrawRoundRect(strip, StripRadius, StripRadius, outline);

    const float mx = square.Left + m_saturation * square.Width();
    const float my = square.Top + (1 - m_value) * square.Height();
    canvas.DrawCircle(mx, my, 6, Gfx::Paint::MakeStroke(White, 2));
    canvas.DrawCircle(mx, my, 7.5f, Gfx::Paint::MakeStroke(MarkerShadow, 1));

    const float hy = strip.Top + m_hue / 360 * strip.Height();
    canvas.DrawLine(strip.Left - 2, hy, strip.Right + 2, hy, Gfx::Paint::MakeStroke(White, 2.5f));
    const auto shadow = Gfx::Paint::MakeStroke(MarkerShadow, 1);
    canvas.DrawLine(strip.Left - 2, hy - 2, strip.Right + 2, hy - 2, shadow);
    canvas.DrawLine(strip.Left - 2, hy + 2, strip.Right + 2, hy + 2, shadow);

    if (!IsEffectivelyEnabled())
        canvas.DrawRoundRect(Bounds(), SquareRadius, SquareRadius,
                             Gfx::Paint(c.AppBackground.WithAlpha(VeilAlpha), true));
}

} // namespace Vantrel
