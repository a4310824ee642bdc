#pragma once

// One tab of a TabControl written as a child element: a panel with a header. The owning tab control
// marks the selected page active during its layout; an inactive page draws nothing and is hit by
// nothing, so a page outside a tab control is invisible.

#include "Gfx/Color.h"
#include "Toolkit/Core/Panel.h"

#include <optional>
#include <string>

namespace Vantrel {

class TabPage : public Panel {
public:
    const std::string& Header() const { return m_header; }
    void SetHeader(std::string value) { m_header = std::move(value); }
    // The count or state pill after the header text; none or empty draws nothing.
    const std::optional<std::string>& Badge() const { return m_badge; }
    void SetBadge(std::optional<std::string> value) { m_badge = std::move(value); }
    // Unset follows the theme: Accent on the selected tab, TextMuted otherwise.
    const std::optional<Gfx::Color>& BadgeColor() const { return m_badgeColor; }
    void SetBadgeColor(std::optional<Gfx::Color> value) { m_badgeColor = value; }
    bool IsActivePage() const { return m_isActivePage; }
    void SetIsActivePage(bool value) { m_isActivePage = value; }

    void Draw(Gfx::Canvas& canvas) override;
    std::shared_ptr<UiElement> FindElementAt(Gfx::Point point) override;
    std::shared_ptr<UiElement> FindFocusableAt(Gfx::Point point) override;

private:
    std::string m_header;
    std::optional<std::string> m_badge;
    std::optional<Gfx::Color> m_badgeColor;
    bool m_isActivePage = false;
};

} // namespace Vantrel
