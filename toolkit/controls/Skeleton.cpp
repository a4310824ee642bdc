/*
 * Draws a placeholder block with a soft band of light that sweeps across it. Update advances a
 * phase between 0 and 1, and OnDraw turns that phase into a band position; under reduced motion
 * the phase stands still and just the plain block is drawn.
 */
#include "Toolkit/Controls/Skeleton.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"
#include "Gfx/Shader.h"

#include <array>
#include <cmath>

namespace Vantrel {

namespace {

constexpr uint8_t BandPeakAlpha = 176;

} // namespace

Skeleton::Skeleton() {
    SetIsHitTestVisible(false);
}

// The sweep starts one reach left of the box and ends one reach right of it, so the band is
// outside at both ends and the wrap does not show. At phase 0.5 on a box from 0 to 200 the center
// is 100, whatever the reach.
float Skeleton::BandCenter() const {
    const auto& b = Bounds();
    return b.Left + (b.Width() + 2 * BandReach) * m_phase - BandReach;
}

void Skeleton::Update(float dt) {
    if (!Theme().Motion.IsReduced() && m_shimmerSeconds > 0) {
        m_phase = std::fmod(m_phase + dt / m_shimmerSeconds, 1.0f);
        // fmod keeps the sign of its first argument, so a negative step would otherwise leave the
        // phase below 0.
        if (m_phase < 0) m_phase += 1;
        if (IsEffectivelyShown()) RequestFrame();
    }
    UiElement::Update(dt);
}

void Skeleton::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& c = theme.Colors;
    const auto& b = Bounds();
    canvas.DrawRoundRect(b, m_cornerRadius, m_cornerRadius, Gfx::Paint(c.SurfaceHover, true));
    if (theme.Motion.IsReduced()) return;

    const float x = BandCenter();
    const std::array<Gfx::Color, 3> stops{c.Surface.WithAlpha(0), c.Surface.WithAlpha(BandPeakAlpha),
                                          c.Surface.WithAlpha(0)};
    Gfx::Paint band(Gfx::Colors::Black, true);
    band.Shader = Gfx::Shader::MakeLinearGradient({x - BandReach, b.Top}, {x + BandReach, b.Top}, stops);
    canvas.DrawRoundRect(b, m_cornerRadius, m_cornerRadius, band);
}

} // namespace Vantrel
