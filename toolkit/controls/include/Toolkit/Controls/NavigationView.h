#pragma once

// The navigation rail of every module shell: destinations in an Expanded form (glyph and caption,
// 220 wide) or a Compact one (glyph only, 48 wide), with optional group headings, a header, a mode
// toggle at the top and a run of items pinned to the bottom. The middle run scrolls with the wheel
// when it does not fit. Hosts arrange the rail at PreferredWidth; AnimatedWidth is an eased copy of
// it for hosts that want to animate.

#include "Toolkit/Controls/IconGlyph.h"
#include "Toolkit/Core/Panel.h"

#include "Gfx/Color.h"
#include "Gfx/Rect.h"

#include "vt/enum.h"
#include "vt/event.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

VT_DEFINE_ENUM(NavigationDisplayMode, int32_t, "Vantrel.NavigationDisplayMode", (Expanded, Compact))

// One destination. Changes to its fields show on the next frame.
struct NavigationItem {
    // The caption; in Compact mode also the row's tooltip.
    std::string Text;
    // Empty means ungrouped.
    std::string Group;
    IconGlyph Glyph = IconGlyph::None;
    // Unset follows the row's state colour; selected and disabled rows keep theirs so that tints
    // never fight the indicator.
    std::optional<Gfx::Color> GlyphColor;
};

class NavigationView : public Panel {
public:
    // One heading band of the expanded or compact rail, rebuilt by every layout.
    struct GroupHeading {
        std::string Text;
        Gfx::Rect Rect;
    };

    class ItemRow;
    class ToggleRow;

    NavigationView();

    vt::Event<NavigationDisplayMode> DisplayModeChanged;
    // After DisplayModeChanged, when the user folded or opened the rail (ToggleDisplayMode) rather than
    // its host or a narrow window setting the mode.
    vt::Event<NavigationDisplayMode> DisplayModeToggled;
    vt::Event<int32_t> SelectionChanged;
    // Every click on an item and every Enter or Space on the selected one.
    vt::Event<int32_t> ItemInvoked;

    int32_t SelectedIndex() const { return m_selectedIndex; }
    // Clamped to [-1 with AllowDeselect else 0, item count - 1]; an equal value does nothing.
    void SetSelectedIndex(int32_t value);
    const std::string& Header() const { return m_header; }
    void SetHeader(std::string value) { m_header = std::move(value); }
    // The view's own list of items, which markup fills in place.
    std::vector<std::shared_ptr<NavigationItem>>& Items() { return m_items; }
    void AddItem(NavigationItem item) {
        m_items.push_back(std::make_shared<NavigationItem>(std::move(item)));
    }
    const std::vector<std::shared_ptr<NavigationItem>>& Items() const { return m_items; }
    NavigationDisplayMode DisplayMode() const { return m_displayMode; }
    // Raises DisplayModeChanged when the mode really changes.
    void SetDisplayMode(NavigationDisplayMode value);
    float ExpandedWidth() const { return m_expandedWidth; }
    void SetExpandedWidth(float value) { m_expandedWidth = value; }
    float CompactWidth() const { return m_compactWidth; }
    void SetCompactWidth(float value) { m_compactWidth = value; }
    // The width the host should give for the current mode; re-arrange on DisplayModeChanged.
    float PreferredWidth() const {
        return m_displayMode == NavigationDisplayMode::Compact ? m_compactWidth : m_expandedWidth;
    }
    // The eased width; reads as PreferredWidth until the first update.
    float AnimatedWidth() const { return m_animatedWidth < 0 ? PreferredWidth() : m_animatedWidth; }
    int32_t BottomItemCount() const { return m_bottomItemCount; }
    void SetBottomItemCount(int32_t value) { m_bottomItemCount = value; }
    float ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(float value) { m_itemHeight = value; }
    bool ShowModeToggle() const { return m_showModeToggle; }
    void SetShowModeToggle(bool value) { m_showModeToggle = value; }
    bool AllowDeselect() const { return m_allowDeselect; }
    void SetAllowDeselect(bool value) { m_allowDeselect = value; }

    float ScrollOffset() const { return m_scrollOffset; }
    float ScrollRange() const { return m_scrollRange; }
    const Gfx::Rect& Viewport() const { return m_viewport; }
    const std::vector<GroupHeading>& GroupHeadings() const { return m_groupHeadings; }

    // What an item row's click does: select (or deselect the selected one when allowed), then
    // ItemInvoked with the clicked index in every case.
    void ItemClicked(int32_t index);
    // Expanded becomes Compact and back.
    void ToggleDisplayMode();

    void Update(float dt) override;
    void Layout() override;
    void Draw(Gfx::Canvas& canvas) override;
    void OnDraw(Gfx::Canvas& canvas) override;
    std::shared_ptr<UiElement> FindElementAt(Gfx::Point point) override;
    bool OnScroll(float dy, float dx) override;
    bool OnKeyDown(const KeyEvent& e) override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

private:
    int32_t Lead() const { return m_showModeToggle ? 1 : 0; }
    void RebuildRows();
    // True for a child that belongs to the scrolling middle run.
    bool IsMiddleRow(size_t childIndex) const;
    void DrawHeadings(Gfx::Canvas& canvas);

    int32_t m_selectedIndex = 0;
    std::string m_header;
    std::vector<std::shared_ptr<NavigationItem>> m_items;
    std::vector<GroupHeading> m_groupHeadings;
    NavigationDisplayMode m_displayMode = NavigationDisplayMode::Expanded;
    float m_expandedWidth = 220;
    float m_compactWidth = 48;
    float m_animatedWidth = -1;
    int32_t m_bottomItemCount = 0;
    float m_itemHeight = 36;
    float m_scrollOffset = 0;
    float m_scrollRange = 0;
    bool m_showModeToggle = false;
    bool m_allowDeselect = false;
    bool m_revealPending = false;
    Gfx::Rect m_viewport;
    // Children [m_runBegin, m_runEnd) are the middle run.
    size_t m_runBegin = 0;
    size_t m_runEnd = 0;
};

// One destination row: glyph and caption when expanded, the glyph (or the caption's first letter)
// when compact; the selected row is tinted and carries the accent bar at the rail's left edge.
class NavigationView::ItemRow : public UiElement {
public:
    ItemRow(NavigationView* owner, int32_t index) : m_owner(owner), m_index(index) {}

    int32_t Index() const { return m_index; }
    float HoverAmount() const { return m_hoverAmount; }

    void Update(float dt) override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnClick() override;
    // The first grapheme of the trimmed text, upper-cased, semibold 14, centred in a 24 × 24 square
    // at the row's centre; nothing for an empty or blank text.
    void DrawCompactFallback(Gfx::Canvas& canvas, const std::string& text, Gfx::Color color) const;

private:
    NavigationView* m_owner;
    int32_t m_index;
    float m_hoverAmount = 0;
};

// The hamburger row that flips the rail between its two modes.
class NavigationView::ToggleRow : public UiElement {
public:
    explicit ToggleRow(NavigationView* owner) : m_owner(owner) {}

    void OnDraw(Gfx::Canvas& canvas) override;
    void OnClick() override;

private:
    NavigationView* m_owner;
};

} // namespace Vantrel
