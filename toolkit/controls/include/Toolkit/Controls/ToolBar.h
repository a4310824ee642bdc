#pragma once

// A rounded strip that lines its children up from left to right, vertically centred, with a fixed
// gap. Children keep their own widths: nothing is shrunk or wrapped.

#include "Toolkit/Core/Panel.h"

namespace Vantrel {

class ToolBar : public Panel {
public:
    ToolBar();

    // Room before the first item.
    float Padding() const { return m_padding; }
    void SetPadding(float value) { m_padding = value; }
    // The gap between consecutive items.
    float Spacing() const { return m_spacing; }
    void SetSpacing(float value) { m_spacing = value; }

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

private:
    float m_padding = 8;
    float m_spacing = 6;
};

} // namespace Vantrel
