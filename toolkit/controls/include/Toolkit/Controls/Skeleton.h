#pragma once

// A placeholder block shown where content is still loading, with a soft highlight band travelling
// across it. Display only: it lets pointer events through. With reduced motion it is a plain block.

#include "Toolkit/Core/UiElement.h"

namespace Vantrel {

class Skeleton : public UiElement {
public:
    // How far the band's centre starts before the block and ends after it, and its half width.
    static constexpr float BandReach = 80;

    Skeleton();

    float CornerRadius() const { return m_cornerRadius; }
    void SetCornerRadius(float value) { m_cornerRadius = value; }
    // Seconds for the band to cross the block once; 0 or less stops it.
    float ShimmerSeconds() const { return m_shimmerSeconds; }
    void SetShimmerSeconds(float value) { m_shimmerSeconds = value; }

    // How far the band has crossed (0..1).
    float Phase() const { return m_phase; }
    // The band's centre x for the current phase.
    float BandCenter() const;

    void Update(float dt) override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    float m_cornerRadius = 6;
    float m_shimmerSeconds = 1.75f;
    float m_phase = 0;
};

} // namespace Vantrel
