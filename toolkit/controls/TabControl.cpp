#include "Toolkit/Controls/Chip.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/TabControl.h"
#include "Toolkit/Controls/TabPage.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"

#include <algorithm>

namespace Vantrel {

namespace {

constexpr float HoverInset = 4;
constexpr float HoverRadius = 5;
constexpr float BadgeHalfHeight = 7.5f;
constexpr float UnderlineInset = 8;
constexpr float UnderlineThickness = 2.5f;
constexpr float MinimumBadgeFontSize = 8.5f;
constexpr float BadgeFontReduction = 2.5f;

} // namespace

// The header of one tab: placed and drawn by its owner, selecting its tab when clicked.
class TabControl::TabHeader : public UiElement {
public:
    TabHeader(std::weak_ptr<TabControl> owner, int32_t index) : m_owner(std::move(owner)), m_index(index) {}

    int32_t Index() const { return m_index; }

    void OnClick() override {
        if (auto owner = m_owner.lock()) owner->SetSelectedIndex(m_index);
    }

    void OnDraw(Gfx::Canvas& canvas) override {
        auto owner = m_owner.lock();
        if (!owner) return;
        const auto& theme = Theme();
        const auto& c = theme.Colors;
        const auto& b = Bounds();
        const bool enabled = IsEffectivelyEnabled();
        const bool selected = owner->SelectedIndex() == m_index;

        if (!selected && IsHovered() && enabled)
            canvas.DrawRoundRect(
                Gfx::Rect::FromLTRB(b.Left, b.Top + HoverInset, b.Right, b.Bottom - HoverInset), HoverRadius,
                HoverRadius, Gfx::Paint(c.SurfaceHover, true));

        const auto font = theme.Typography.Font(owner->FontSize());
        const auto metrics = font.Metrics();
        const float cy = b.CenterY();
        const float baseline = cy - (metrics.Ascent + metrics.Descent) / 2;
        const auto textColor = !enabled ? c.TextDisabled : selected ? c.Text : c.TextMuted;
        const Gfx::Paint textPaint(textColor, true);
        const auto pages = owner->Pages();
        const auto text = owner->HeaderText(m_index, pages);

        if (const auto badge = owner->HeaderBadge(m_index, pages)) {
            const auto badgeFont = owner->BadgeFont();
            const float badgeWidth = GlyphFallback::Measure(badge->Text, badgeFont) + BadgePadding;
            const float textWidth = GlyphFallback::Measure(text, font);
            const float x = b.CenterX() - (textWidth + BadgeGap + badgeWidth) / 2;
            GlyphFallback::Draw(canvas, text, x, baseline, Gfx::TextAlign::Left, font, textPaint);
            const float pillLeft = x + textWidth + BadgeGap;
            const auto pill = Gfx::Rect::FromLTRB(pillLeft, cy - BadgeHalfHeight, pillLeft + badgeWidth,
                                                  cy + BadgeHalfHeight);
            ChipRenderer::Draw(canvas, pill, badge->Text,
                               badge->Color.value_or(selected ? c.Accent : c.TextMuted), badgeFont);
        } else {
            GlyphFallback::Draw(canvas, text, b.CenterX(), baseline, Gfx::TextAlign::Center, font, textPaint);
        }

        if (selected)
            canvas.DrawRect(Gfx::Rect::FromLTRB(b.Left + UnderlineInset, b.Bottom - UnderlineThickness,
                                                b.Right - UnderlineInset, b.Bottom),
                            Gfx::Paint(c.Accent, false));
    }

private:
    std::weak_ptr<TabControl> m_owner;
    int32_t m_index;
};

TabControl::TabControl() {
    SetIsFocusable(true);
}

std::vector<std::shared_ptr<TabPage>> TabControl::Pages() const {
    std::vector<std::shared_ptr<TabPage>> pages;
    for (const auto& child : Children())
        if (auto page = std::dynamic_pointer_cast<TabPage>(child)) pages.push_back(std::move(page));
    return pages;
}

int32_t TabControl::TabCount() const {
    const auto pages = Pages();
    return pages.empty() ? static_cast<int32_t>(m_tabs.size()) : static_cast<int32_t>(pages.size());
}

std::string TabControl::HeaderText(int32_t index) const {
    return HeaderText(index, Pages());
}

std::string TabControl::HeaderText(int32_t index, const std::vector<std::shared_ptr<TabPage>>& pages) const {
    if (!pages.empty())
        return index >= 0 && index < static_cast<int32_t>(pages.size())
                   ? pages[static_cast<size_t>(index)]->Header()
                   : std::string();
    if (index < 0 || index >= static_cast<int32_t>(m_tabs.size())) return {};
    const auto& item = m_tabs[static_cast<size_t>(index)];
    return item ? item->Header : std::string();
}

std::optional<TabControl::HeaderBadgeInfo> TabControl::HeaderBadge(int32_t index) const {
    return HeaderBadge(index, Pages());
}

std::optional<TabControl::HeaderBadgeInfo>
TabControl::HeaderBadge(int32_t index, const std::vector<std::shared_ptr<TabPage>>& pages) const {
    const std::optional<std::string>* text = nullptr;
    const std::optional<Gfx::Color>* color = nullptr;
    if (!pages.empty()) {
        if (index < 0 || index >= static_cast<int32_t>(pages.size())) return std::nullopt;
        const auto& page = pages[static_cast<size_t>(index)];
        text = &page->Badge();
        color = &page->BadgeColor();
    } else {
        if (index < 0 || index >= static_cast<int32_t>(m_tabs.size())) return std::nullopt;
        const auto& item = m_tabs[static_cast<size_t>(index)];
        if (!item) return std::nullopt;
        text = &item->Badge;
        color = &item->BadgeColor;
    }
    if (!*text || (*text)->empty()) return std::nullopt;
    return HeaderBadgeInfo{**text, *color};
}

Gfx::Font TabControl::BadgeFont() const {
    return Theme().Typography.Font(std::max(MinimumBadgeFontSize, m_fontSize - BadgeFontReduction));
}

std::shared_ptr<UiElement> TabControl::ContentAt(int32_t index) const {
    const auto pages = Pages();
    if (!pages.empty())
        return index >= 0 && index < static_cast<int32_t>(pages.size()) ? pages[static_cast<size_t>(index)]
                                                                        : nullptr;
    if (index < 0 || index >= static_cast<int32_t>(m_tabs.size())) return nullptr;
    const auto& item = m_tabs[static_cast<size_t>(index)];
    return item ? item->Content : nullptr;
}

void TabControl::SetSelectedIndex(int32_t value) {
    const int32_t count = TabCount();
    const int32_t clamped = count > 0 ? std::clamp(value, 0, count - 1) : std::max(0, value);
    if (clamped == m_selectedIndex) return;
    if (auto scene = Scene()) {
        const auto outgoing = ContentAt(m_selectedIndex);
        const auto& focused = scene->Focused();
        if (outgoing && focused && UiScene::IsInSubtree(outgoing.get(), focused.get()))
            scene->SetFocus(nullptr);
    }
    m_selectedIndex = clamped;
    m_headersDirty = true;
    SelectionChanged.Raise(m_selectedIndex);
}

bool TabControl::ShowsChild(const UiElement& child) const {
    if (!dynamic_cast<const TabPage*>(&child)) return true;
    int32_t index = 0;
    for (const auto& element : Children()) {
        if (!dynamic_cast<const TabPage*>(element.get())) continue;
        if (element.get() == &child) return index == m_selectedIndex;
        ++index;
    }
    return false;
}

float TabControl::HeaderWidth(int32_t index, const Gfx::Font& font, const Gfx::Font& badgeFont,
                              const std::vector<std::shared_ptr<TabPage>>& pages) const {
    float width = GlyphFallback::Measure(HeaderText(index, pages), font) + HeaderPadding;
    if (const auto badge = HeaderBadge(index, pages))
        width += GlyphFallback::Measure(badge->Text, badgeFont) + BadgePadding + BadgeGap;
    return width;
}

float TabControl::HeaderWidth(int32_t index) const {
    const auto font = Theme().Typography.Font(m_fontSize);
    return HeaderWidth(index, font, BadgeFont(), Pages());
}

std::vector<std::shared_ptr<UiElement>> TabControl::Headers() const {
    std::vector<std::shared_ptr<UiElement>> headers;
    for (const auto& element : m_generated)
        if (dynamic_cast<const TabHeader*>(element.get())) headers.push_back(element);
    return headers;
}

void TabControl::Layout() {
    const auto pages = Pages();
    const int32_t n =
        pages.empty() ? static_cast<int32_t>(m_tabs.size()) : static_cast<int32_t>(pages.size());
    if (n > 0) m_selectedIndex = std::clamp(m_selectedIndex, 0, n - 1);

    std::shared_ptr<UiElement> content;
    if (pages.empty() && m_selectedIndex < static_cast<int32_t>(m_tabs.size())) {
        const auto& item = m_tabs[static_cast<size_t>(m_selectedIndex)];
        if (item) content = item->Content;
    }

    const size_t wanted = static_cast<size_t>(n) + (content ? 1 : 0);
    const bool stale =
        m_headersDirty || m_generated.size() != wanted || (content && m_generated.back() != content);
    if (stale) {
        for (const auto& element : m_generated)
            Children().Remove(element);
        m_generated.clear();
        auto self = std::static_pointer_cast<TabControl>(shared_from_this());
        for (int32_t i = 0; i < n; ++i)
            m_generated.push_back(std::make_shared<TabHeader>(self, i));
        if (content) m_generated.push_back(content);
        for (const auto& element : m_generated)
            Children().Add(element);
        m_headersDirty = false;
        // Headers and content made during a frame join a tree that frame has already attached: they
        // draw with the scene's theme in the frame they join, not with the default one.
        if (auto scene = Scene())
            for (const auto& element : m_generated)
                scene->AttachJoined(*this, *element);
    }

    const auto& b = Bounds();
    const auto font = Theme().Typography.Font(m_fontSize);
    const auto badgeFont = BadgeFont();
    float x = b.Left;
    // A strip of no height hides the headers: their labels would otherwise spill over the edge above.
    for (int32_t i = 0; i < n; ++i) {
        const float width = HeaderWidth(i, font, badgeFont, pages);
        const auto& header = m_generated[static_cast<size_t>(i)];
        header->SetIsVisible(m_headerHeight > 0);
        header->Place(Gfx::Rect::FromLTRB(x, b.Top, x + width, b.Top + m_headerHeight));
        x += width;
    }

    const float contentTop = b.Top + m_headerHeight + ContentGap;
    const float contentHeight = std::max(0.0f, b.Height() - m_headerHeight - ContentGap);
    const auto area = Gfx::Rect::FromLTRB(b.Left, contentTop, b.Right, contentTop + contentHeight);
    if (!pages.empty()) {
        for (int32_t i = 0; i < n; ++i) {
            const auto& page = pages[static_cast<size_t>(i)];
            page->SetIsActivePage(i == m_selectedIndex);
            if (i == m_selectedIndex) page->Place(page->AlignInSlot(area));
        }
    } else if (content) {
        content->Place(area);
    }

    UiElement::Layout();
}

void TabControl::Draw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    if (!IsVisible() || b.IsEmpty()) return;
    canvas.Save();
    canvas.ClipRect(b, false);
    ForEachChild([&canvas](UiElement& child) { child.Draw(canvas); });
    canvas.Restore();
}

std::shared_ptr<UiElement> TabControl::FindElementAt(Gfx::Point point) {
    if (!Bounds().Contains(point.X, point.Y)) return nullptr;
    return UiElement::FindElementAt(point);
}

std::shared_ptr<UiElement> TabControl::FindFocusableAt(Gfx::Point point) {
    if (!Bounds().Contains(point.X, point.Y)) return nullptr;
    return UiElement::FindFocusableAt(point);
}

bool TabControl::OnKeyDown(const KeyEvent& e) {
    const int32_t count = TabCount();
    if (count <= 0) return false;
    switch (e.Key) {
    case Key::Left:
        SetSelectedIndex(m_selectedIndex - 1);
        return true;
    case Key::Right:
        SetSelectedIndex(m_selectedIndex + 1);
        return true;
    case Key::Home:
        SetSelectedIndex(0);
        return true;
    case Key::End:
        SetSelectedIndex(count - 1);
        return true;
    default:
        return false;
    }
}

} // namespace Vantrel
