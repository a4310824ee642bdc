#pragma once

// The strip a page puts above its content: a title, optional badges right after it, and commands
// (the other children) aligned to the right edge.

#include "Toolkit/Controls/Badge.h"
#include "Toolkit/Core/Panel.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantrel {

class HeaderBar : public Panel {
public:
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    const std::string& Title() const { return m_title; }
    void SetTitle(std::string value) { m_title = std::move(value); }
    // Gap between right-aligned items.
    float Spacing() const { return m_spacing; }
    void SetSpacing(float value) { m_spacing = value; }
    // Inner horizontal padding at both edges.
    float Padding() const { return m_padding; }
    void SetPadding(float value) { m_padding = value; }

    const std::vector<std::shared_ptr<Badge>>& Badges() const { return m_badges; }
    // Badges are also children; adding one twice does nothing.
    void AddBadge(std::shared_ptr<Badge> badge);
    bool RemoveBadge(const Badge* badge);

    // The title's width in the regular font at FontSize; 0 for an empty title.
    float TitleWidth() const;

    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;
    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    bool IsBadge(const UiElement* element) const;

    float m_fontSize = 17;
    std::string m_title;
    std::vector<std::shared_ptr<Badge>> m_badges;
    float m_spacing = 12;
    float m_padding = 16;
};

} // namespace Vantrel
