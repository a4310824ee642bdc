#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Controls/RatingControl.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"
#include "Gfx/Path.h"

#include "vt/math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Vantrel {

namespace {

constexpr float OutlineStroke = 1.4f;
constexpr float OuterRadius = 0.4f;
constexpr float InnerRadius = 0.17f;
// The star's points reach further up than down; this drops it a little to look centred.
constexpr float OpticalDrop = 0.02f;

} // namespace

void RatingControl::SetValue(int32_t value) {
    const int32_t clamped = vt::Math::Clamp(value, 0, m_maximum);
    if (clamped == m_value) return;
    m_value = clamped;
    ValueChanged.Raise(m_value);
}

int32_t RatingControl::StarFromX(float x) const {
    if (m_maximum < 1) return 0;
    const float pitch = m_starSize + m_spacing;
    // A pitch of 0 or less (or a point far outside) must not turn into an undefined conversion.
    const float raw = pitch > 0 ? std::floor((x - Bounds().Left) / pitch) + 1 : 1.0f;
    if (!(raw >= 1)) return 1;
    if (raw >= static_cast<float>(m_maximum)) return m_maximum;
    return static_cast<int32_t>(raw);
}

void RatingControl::OnPointerDown(const PointerEvent& e) {
    m_preview = m_maximum >= 1 ? StarFromX(e.X) : -1;
}

void RatingControl::OnPointerMove(const PointerEvent& e) {
    if (IsPressed() && m_preview >= 0) m_preview = StarFromX(e.X);
}

void RatingControl::OnPointerUp(const PointerEvent& e) {
    // A release that is not going to click drops the preview now; otherwise the click takes it.
    if (e.Button != 0 || !HitTest({e.X, e.Y})) m_preview = -1;
}

void RatingControl::OnClick() {
    const int32_t star = std::exchange(m_preview, -1);
    if (star < 0) return;
    SetValue(m_allowClear && star == m_value ? 0 : star);
}

void RatingControl::DrawFilledStar(Gfx::Canvas& canvas, const Gfx::Rect& rect, Gfx::Color color) {
    const float s = std::min(rect.Width(), rect.Height());
    if (!(s > 0)) return;
    const float cx = rect.Left + rect.Width() / 2;
    const float cy = rect.Top + rect.Height() / 2 + OpticalDrop * s;
    Gfx::Path path;
    for (int k = 0; k < 10; ++k) {
        const double angle = k * std::numbers::pi / 5 - std::numbers::pi / 2;
        const float radius = (k % 2 == 0 ? OuterRadius : InnerRadius) * s;
        const float x = cx + radius * static_cast<float>(std::cos(angle));
        const float y = cy + radius * static_cast<float>(std::sin(angle));
        if (k == 0)
            path.MoveTo(x, y);
        else
            path.LineTo(x, y);
    }
    path.Close();
    canvas.DrawPath(path, Gfx::Paint(color, true));
}

void RatingControl::OnDraw(Gfx::Canvas& canvas) {
    const auto& c = Theme().Colors;
    const bool enabled = IsEffectivelyEnabled();
    const auto& b = Bounds();
    const int32_t shown = IsPressed() && m_preview >= 0 ? m_preview : m_value;
    const float top = b.CenterY() - m_starSize / 2;
    const float clipRight = canvas.LocalClipBounds().Right;
    for (int32_t i = 0; i < m_maximum; ++i) {
        const float x = b.Left + static_cast<float>(i) * (m_starSize + m_spacing);
        // Stars past the clip cannot be seen; a huge Maximum must not cost a loop of draws.
        if (x >= clipRight && m_starSize + m_spacing > 0) break;
        const auto square = Gfx::Rect::FromXYWH(x, top, m_starSize, m_starSize);
        if (i < shown)
            DrawFilledStar(canvas, square, enabled ? c.Accent : c.AccentDisabled);
        else
            IconRenderer::Draw(canvas, IconGlyph::Star, square, enabled ? c.TextMuted : c.TextDisabled,
                               OutlineStroke);
    }
}

} // namespace Vantrel
