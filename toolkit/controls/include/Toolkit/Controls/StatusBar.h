#pragma once

// The thin bar at the bottom of a module window: an optional element pinned at the left (a branch
// chip, say), a muted left-aligned text, and the bar's other children lined up from the right edge.

#include "Toolkit/Core/Panel.h"

#include "Gfx/Color.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel {

class StatusBar : public Panel {
public:
    StatusBar();

    const std::string& Text() const { return m_text; }
    void SetText(std::string value) { m_text = std::move(value); }
    // Unset follows the theme's TextMuted.
    const std::optional<Gfx::Color>& TextColor() const { return m_textColor; }
    void SetTextColor(std::optional<Gfx::Color> value) { m_textColor = value; }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    // The gap between right-aligned items.
    float Spacing() const { return m_spacing; }
    void SetSpacing(float value) { m_spacing = value; }
    // Replaces the previous leading element among the children; the same element again does nothing.
    const std::shared_ptr<UiElement>& LeadingContent() const { return m_leading; }
    void SetLeadingContent(std::shared_ptr<UiElement> value);

    // Where the text starts and where it must end, as the last layout found them.
    float TextStart() const { return m_textStart; }
    float TextRightLimit() const { return m_textRight; }

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

private:
    std::string m_text;
    std::optional<Gfx::Color> m_textColor;
    float m_fontSize = 12.5f;
    float m_spacing = 12;
    std::shared_ptr<UiElement> m_leading;
    float m_textStart = 0;
    float m_textRight = 0;
};

} // namespace Vantrel
