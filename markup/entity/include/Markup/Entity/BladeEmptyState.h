#pragma once

// What the blade shows while no row is selected: a title, a count line and a body, stacked and centred
// over the whole blade region (whatever grid cell the element sits in), 16 px in from each side.

#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/UiElement.h"

#include "Gfx/Rect.h"

#include <functional>
#include <memory>
#include <optional>

namespace Vantrel {
class ThemeData;
}

namespace Vantrel::Markup {

class BladeEmptyState : public UiElement {
public:
    using AreaFunction = std::function<std::optional<Gfx::Rect>()>;

    explicit BladeEmptyState(AreaFunction area);

    const std::shared_ptr<TextBlock>& Title() const { return m_title; }
    const std::shared_ptr<TextBlock>& Count() const { return m_count; }
    const std::shared_ptr<TextBlock>& Body() const { return m_body; }

    // The factor that makes a block's lines exactly as tall as its font's ascent and descent.
    static float LineSpacing(const TextBlock& block, const ThemeData& theme);

    void Layout() override;
    void OnDraw(Gfx::Canvas&) override {}

private:
    AreaFunction m_area;
    std::shared_ptr<TextBlock> m_title;
    std::shared_ptr<TextBlock> m_count;
    std::shared_ptr<TextBlock> m_body;
};

} // namespace Vantrel::Markup
