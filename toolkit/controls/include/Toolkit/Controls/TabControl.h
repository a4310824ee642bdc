#pragma once

// A strip of tab headers above one content area showing one tab at a time. The tabs are the TabPage
// children when there is any (page mode, as markup writes them), otherwise the Tabs list of
// header/content pairs built in code. The header elements are the control's own, regenerated lazily
// in layout; header texts and badges are read at draw time, so edits show on the next frame.

#include "Gfx/Color.h"
#include "Gfx/Font.h"
#include "Toolkit/Core/UiElement.h"

#include "vt/event.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

class TabPage;

// One code-first tab. The content element lives on while its tab is not shown, keeping its state.
class TabItem {
public:
    TabItem() = default;
    TabItem(std::string header, std::shared_ptr<UiElement> content)
        : Header(std::move(header)), Content(std::move(content)) {}

    std::string Header;
    std::shared_ptr<UiElement> Content;
    std::optional<std::string> Badge;
    std::optional<Gfx::Color> BadgeColor;
};

class TabControl : public UiElement {
public:
    struct HeaderBadgeInfo {
        std::string Text;
        std::optional<Gfx::Color> Color;
    };

    // Gap between the header strip and the content; the horizontal room around a header's text; the
    // pill's padding and its gap after the text.
    static constexpr float ContentGap = 8;
    static constexpr float HeaderPadding = 32;
    static constexpr float BadgePadding = 10;
    static constexpr float BadgeGap = 6;

    TabControl();

    std::vector<std::shared_ptr<TabItem>>& Tabs() { return m_tabs; }
    const std::vector<std::shared_ptr<TabItem>>& Tabs() const { return m_tabs; }

    int32_t SelectedIndex() const { return m_selectedIndex; }
    // Clamped to the tabs there are (to 0 or more without tabs). On a change, focus inside the
    // outgoing tab's content is cleared, then SelectionChanged is raised.
    void SetSelectedIndex(int32_t value);
    float HeaderHeight() const { return m_headerHeight; }
    void SetHeaderHeight(float value) { m_headerHeight = value; }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }

    vt::Event<int32_t> SelectionChanged;

    // The TabPage children in child order.
    std::vector<std::shared_ptr<TabPage>> Pages() const;
    int32_t TabCount() const;
    std::string HeaderText(int32_t index) const;
    std::optional<HeaderBadgeInfo> HeaderBadge(int32_t index) const;
    Gfx::Font BadgeFont() const;
    // The page itself in page mode, the item's content in code-first mode; null out of range.
    std::shared_ptr<UiElement> ContentAt(int32_t index) const;
    // The width the header of that tab takes in the strip.
    float HeaderWidth(int32_t index) const;
    // The generated header elements, in tab order; for hosts and tests that need their placement.
    std::vector<std::shared_ptr<UiElement>> Headers() const;

    // Only the selected page is shown (from the moment it is selected): the others' elements cannot
    // take focus.
    bool ShowsChild(const UiElement& child) const override;
    void Layout() override;
    void Draw(Gfx::Canvas& canvas) override;
    void OnDraw(Gfx::Canvas&) override {}
    std::shared_ptr<UiElement> FindElementAt(Gfx::Point point) override;
    std::shared_ptr<UiElement> FindFocusableAt(Gfx::Point point) override;
    bool OnKeyDown(const KeyEvent& e) override;

private:
    class TabHeader;

    // The lookups above over a page list taken once by the caller: a pass over every tab then walks
    // the children once instead of once per tab and question.
    std::string HeaderText(int32_t index, const std::vector<std::shared_ptr<TabPage>>& pages) const;
    std::optional<HeaderBadgeInfo> HeaderBadge(int32_t index,
                                               const std::vector<std::shared_ptr<TabPage>>& pages) const;
    float HeaderWidth(int32_t index, const Gfx::Font& font, const Gfx::Font& badgeFont,
                      const std::vector<std::shared_ptr<TabPage>>& pages) const;

    std::vector<std::shared_ptr<TabItem>> m_tabs;
    int32_t m_selectedIndex = 0;
    float m_headerHeight = 36;
    float m_fontSize = 13;
    // One header per tab, then (code-first) the shown content.
    std::vector<std::shared_ptr<UiElement>> m_generated;
    bool m_headersDirty = true;
};

} // namespace Vantrel
