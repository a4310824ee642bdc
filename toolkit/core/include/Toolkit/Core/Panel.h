#pragma once

// The plain container: an optional rounded background, and children that keep their own Bounds.

#include "Toolkit/Core/ColorTokens.h"
#include "Toolkit/Core/UiElement.h"

#include <optional>

namespace Vantrel {

class Panel : public UiElement {
public:
    const std::optional<Gfx::Color>& Background() const { return m_background; }
    void SetBackground(std::optional<Gfx::Color> value) { m_background = value; }
    float CornerRadius() const { return m_cornerRadius; }
    void SetCornerRadius(float value) { m_cornerRadius = value; }

    ChildLayoutStyle ChildLayout() const override { return ChildLayoutStyle::Free; }
    void OnDraw(Gfx::Canvas& canvas) override;
    // The fill colour; chrome panels answer Surface for an unset background.
    virtual Gfx::Color ResolveBackground(const ColorTokens& colors) const;

private:
    std::optional<Gfx::Color> m_background;
    float m_cornerRadius = 0;
};

} // namespace Vantrel
