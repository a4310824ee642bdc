#include "Toolkit/Controls/ComboBoxDropdown.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Orientation.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "PopupCard.h"
#include "SurfaceStates.h"

#include "Gfx/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

namespace {

constexpr float ScrollCornerRadius = 8;
constexpr float RowCornerRadius = 5;
constexpr float RowTextInset = 10;
constexpr float RibbonSpacing = 6;
constexpr float RibbonPadding = 4;
constexpr float RibbonButtonHeight = 26;
constexpr float RibbonFontSize = 11.5f;
constexpr float RibbonGlyphSize = 14;
constexpr float RibbonGlyphGap = 5;
constexpr float RibbonContentPadding = 10;
constexpr float RibbonCornerRadius = 4;
// The popup keeps this far from the bottom of the scene before it flips above the box.
constexpr float BottomMargin = 4;
// What a list of many items is measured over, and the room its scroll bar takes beside the rows.
constexpr size_t MeasuredRows = 400;
constexpr float ScrollGutter = 12;

void DrawRowText(Gfx::Canvas& canvas, const ThemeData& theme, const std::string& text, const Gfx::Rect& row,
                 float fontSize, Gfx::Color color) {
    const auto font = theme.Typography.Font(fontSize);
    const auto metrics = font.Metrics();
    GlyphFallback::Draw(canvas, text, row.Left + RowTextInset,
                        row.CenterY() - (metrics.Ascent + metrics.Descent) / 2, Gfx::TextAlign::Left, font,
                        Gfx::Paint(color, true));
}

} // namespace

// --- DropdownPopup -------------------------------------------------------------------------------------

ComboBox::DropdownPopup::DropdownPopup(const std::shared_ptr<ComboBox>& owner) : m_owner(owner) {
    SetIsFocusable(true);
    m_list = std::make_shared<RowList>(*this);
    BuildRows();
    m_scroll = std::make_shared<ScrollView>();
    m_scroll->SetCornerRadius(ScrollCornerRadius);
    m_scroll->SetContent(m_list);

    if (owner->ShowAdd() || owner->ShowRefresh()) {
        m_ribbon = std::make_shared<StackPanel>();
        m_ribbon->SetOrientation(Orientation::Horizontal);
        m_ribbon->SetSpacing(RibbonSpacing);
        m_ribbon->SetPadding(RibbonPadding);
        std::weak_ptr<ComboBox> weakOwner = owner;
        if (owner->ShowAdd()) {
            m_addButton = RibbonButton(owner->AddText(), IconGlyph::Plus);
            m_addButton->Clicked.Add([this, weakOwner] {
                auto box = weakOwner.lock();
                Close();
                if (box) box->AddRequested.Raise();
            });
            m_ribbon->Children().Add(m_addButton);
        }
        if (owner->ShowRefresh()) {
            m_refreshButton = RibbonButton(owner->RefreshText(), IconGlyph::Replay);
            m_refreshButton->Clicked.Add([this, weakOwner] {
                auto box = weakOwner.lock();
                if (!box) return;
                box->RefreshRequested.Raise();
                // Items the handler added show at once; the drop-down stays open.
                BuildRows();
            });
            m_ribbon->Children().Add(m_refreshButton);
        }
        Children().Add(m_ribbon);
    }
    Children().Add(m_scroll);
}

std::shared_ptr<Button> ComboBox::DropdownPopup::RibbonButton(const std::string& text, IconGlyph glyph) {
    auto button = std::make_shared<Button>(text);
    button->SetVariant(ButtonVariant::Subtle);
    button->SetGlyph(glyph);
    button->SetFontSize(RibbonFontSize);
    button->SetGlyphSize(RibbonGlyphSize);
    button->SetGlyphGap(RibbonGlyphGap);
    button->SetContentAlignment(Alignment::Start);
    button->SetContentPadding(RibbonContentPadding);
    button->SetCornerRadius(RibbonCornerRadius);
    return button;
}

void ComboBox::DropdownPopup::BuildRows() {
    auto owner = Owner();
    if (owner) owner->SyncItems();
    m_itemCount = owner ? static_cast<int32_t>(owner->Items().size()) : 0;
    if (m_highlight >= m_itemCount) m_highlight = -1;
    m_textWidth = 0;
    if (owner) {
        const auto font = Theme().Typography.Font(owner->FontSize());
        const auto& items = owner->Items();
        // A long list is measured over its first rows: enough to size it, without measuring thousands.
        const size_t measured = std::min<size_t>(items.size(), MeasuredRows);
        for (size_t i = 0; i < measured; ++i)
            m_textWidth = std::max(m_textWidth, GlyphFallback::Measure(items[i], font));
        if (items.empty() && !owner->EmptyText().empty())
            m_textWidth = GlyphFallback::Measure(owner->EmptyText(), font);
    }
    // The list's height is known before its first layout, so the scroll view's range is right at once.
    const auto& b = m_list->Bounds();
    float height = 0;
    if (m_itemCount > 0) {
        height = static_cast<float>(m_itemCount) * owner->RowHeight() + 2 * DropdownPopup::ListPadding;
    } else if (owner && !owner->EmptyText().empty()) {
        height = owner->RowHeight() + 2 * DropdownPopup::ListPadding;
    }
    m_list->SetBounds({b.Left, b.Top, b.Left + std::max(1.0f, b.Width()), b.Top + height});
}

float ComboBox::DropdownPopup::ListHeight() const {
    auto owner = Owner();
    if (!owner) return 0;
    float content = 0;
    if (m_itemCount > 0) {
        content = static_cast<float>(m_itemCount) * owner->RowHeight() + 2 * DropdownPopup::ListPadding;
    } else if (!owner->EmptyText().empty()) {
        content = owner->RowHeight() + 2 * DropdownPopup::ListPadding;
    }
    return std::min(content, owner->MaxDropdownHeight());
}

Gfx::Color ComboBox::DropdownPopup::ResolveBackground(const ColorTokens& colors) const {
    return Background().value_or(colors.Surface);
}

void ComboBox::DropdownPopup::Layout() {
    const auto& theme = Theme();
    SetCornerRadius(theme.CornerRadius.Medium);
    auto owner = Owner();
    if (!owner) {
        Panel::Layout();
        return;
    }
    const float ribbonHeight = m_ribbon ? RibbonHeight : 0;
    const float listHeight = ListHeight();
    const float total = ribbonHeight + listHeight;
    const auto& anchor = owner->Bounds();
    float top = anchor.Bottom + Gap;
    auto scene = Scene();
    const auto root = scene ? scene->Root() : nullptr;
    if (root && top + total > root->Bounds().Bottom - BottomMargin) top = anchor.Top - Gap - total;
    // At least as wide as the box, and as its widest item with the row's insets and the scroll bar's
    // gutter; within the window, moved left where it would run past its right edge.
    float width = std::max(anchor.Width(), std::ceil(m_textWidth) + 2 * (RowTextInset + ListPadding) + ScrollGutter);
    float left = anchor.Left;
    if (root && root->Bounds().Width() > 0) {
        const auto& area = root->Bounds();
        width = std::min(width, std::max(anchor.Width(), area.Width() - 2 * BottomMargin));
        left = std::max(area.Left + BottomMargin, std::min(left, area.Right - BottomMargin - width));
    }
    SelfSize({left, top, left + width, top + total});

    const auto& b = Bounds();
    if (m_ribbon) {
        const auto& colors = theme.Colors;
        for (const auto& child : m_ribbon->Children()) {
            auto* button = static_cast<Button*>(child.get());
            button->SetTextColor(colors.TextMuted);
            const auto& cb = button->Bounds();
            button->SetBounds(
                {cb.Left, cb.Top, cb.Left + button->MeasuredWidth(), cb.Top + RibbonButtonHeight});
        }
        m_ribbon->Place({b.Left, b.Top, b.Right, b.Top + RibbonHeight});
        m_ribbon->SetIsArranged(true);
    }
    m_scroll->Place({b.Left, b.Top + ribbonHeight, b.Right, b.Top + ribbonHeight + listHeight});
    m_scroll->SetIsArranged(true);
    Panel::Layout();
}

void ComboBox::DropdownPopup::OnDraw(Gfx::Canvas& canvas) {
    DrawPopupCard(canvas, *this);
    if (m_ribbon && m_itemCount > 0) {
        const auto& b = Bounds();
        const float y = b.Top + RibbonHeight;
        canvas.DrawLine(b.Left + 1, y, b.Right - 1, y, Gfx::Paint::MakeStroke(Theme().Colors.Border, 1));
    }
}

void ComboBox::DropdownPopup::SetHighlightIndex(int32_t value, bool scrollIntoView) {
    m_highlight = m_itemCount > 0 ? std::clamp(value, -1, m_itemCount - 1) : -1;
    if (scrollIntoView) ScrollHighlightIntoView();
}

void ComboBox::DropdownPopup::MoveHighlight(int32_t delta) {
    if (m_itemCount <= 0 || delta == 0) return;
    int32_t from = m_highlight;
    if (from < 0) {
        auto owner = Owner();
        const int32_t selected = owner ? owner->SelectedIndex() : -1;
        if (selected >= 0 && selected < m_itemCount) {
            from = selected;
        } else {
            // One step from nothing lands on the first row going down and the last going up.
            from = delta > 0 ? -1 : m_itemCount;
        }
    }
    const int64_t target = static_cast<int64_t>(from) + delta;
    SetHighlightIndex(static_cast<int32_t>(std::clamp<int64_t>(target, 0, m_itemCount - 1)));
}

void ComboBox::DropdownPopup::MoveHighlightByPage(int32_t direction) {
    auto owner = Owner();
    if (!owner || direction == 0) return;
    const float rowHeight = owner->RowHeight();
    const float visible = ListHeight() - 2 * DropdownPopup::ListPadding;
    const int32_t page =
        rowHeight > 0 ? std::max(1, static_cast<int32_t>(std::floor(visible / rowHeight))) : 1;
    MoveHighlight(direction > 0 ? page : -page);
}

void ComboBox::DropdownPopup::ScrollHighlightIntoView() {
    auto owner = Owner();
    if (!owner || m_highlight < 0) return;
    // Rows need not be realised to be scrolled to: their place follows from the index.
    const float rowHeight = owner->RowHeight();
    const float rowTop = DropdownPopup::ListPadding + static_cast<float>(m_highlight) * rowHeight;
    const float rowBottom = rowTop + rowHeight;
    const float view = ListHeight();
    float offset = m_scroll->ScrollOffset();
    if (rowBottom + DropdownPopup::ListPadding > offset + view)
        offset = rowBottom + DropdownPopup::ListPadding - view;
    if (rowTop - DropdownPopup::ListPadding < offset) offset = rowTop - DropdownPopup::ListPadding;
    m_scroll->SetScrollOffset(std::max(0.0f, offset));
}

void ComboBox::DropdownPopup::Pick(int32_t index) {
    auto owner = Owner();
    if (owner) {
        owner->SyncItems();
        owner->SetSelectedIndex(index);
    }
    Close();
}

void ComboBox::DropdownPopup::Close() {
    if (auto scene = Scene()) scene->ClosePopup(std::static_pointer_cast<UiElement>(shared_from_this()));
}

bool ComboBox::DropdownPopup::OnKeyDown(const KeyEvent& e) {
    switch (e.Key) {
    case Key::Up:
        MoveHighlight(-1);
        return true;
    case Key::Down:
        MoveHighlight(1);
        return true;
    case Key::Home:
        if (m_itemCount > 0) SetHighlightIndex(0);
        return true;
    case Key::End:
        if (m_itemCount > 0) SetHighlightIndex(m_itemCount - 1);
        return true;
    case Key::Enter:
    case Key::Tab:
        // Both commit what the keyboard chose; with nothing chosen they just close the list.
        if (m_highlight >= 0) {
            Pick(m_highlight);
        } else {
            Close();
        }
        return true;
    default:
        // Escape is the scene's: it closes the drop-down and leaves the selection as it was.
        return false;
    }
}

// --- RowList -------------------------------------------------------------------------------------------

Gfx::Rect ComboBox::RowList::RowRect(int32_t index) const {
    const auto& b = Bounds();
    auto owner = m_popup->Owner();
    const float rowHeight = owner ? owner->RowHeight() : 0;
    const float top = b.Top + DropdownPopup::ListPadding + static_cast<float>(index) * rowHeight;
    return {b.Left + DropdownPopup::ListPadding, top, b.Right - DropdownPopup::ListPadding, top + rowHeight};
}

void ComboBox::RowList::Layout() {
    auto owner = m_popup->Owner();
    const int32_t count = m_popup->ItemCount();
    const auto& b = Bounds();
    const float rowHeight = owner ? owner->RowHeight() : 0;
    float height = 0;
    if (count > 0) {
        height = static_cast<float>(count) * rowHeight + 2 * DropdownPopup::ListPadding;
    } else if (owner && !owner->EmptyText().empty()) {
        height = rowHeight + 2 * DropdownPopup::ListPadding;
    }
    SelfSize({b.Left, b.Top, b.Right, b.Top + height});

    // The window of rows that the scroll view shows; everything else has no element.
    int32_t first = 0;
    int32_t end = 0;
    const auto& view = m_popup->Scroller()->Bounds();
    if (count > 0 && rowHeight > 0 && view.Height() > 0) {
        const float origin = b.Top + DropdownPopup::ListPadding;
        first = std::clamp(static_cast<int32_t>(std::floor((view.Top - origin) / rowHeight)), 0, count);
        end = std::clamp(static_cast<int32_t>(std::ceil((view.Bottom - origin) / rowHeight)), first, count);
    }
    const int32_t wanted = end - first;
    auto& rows = Children();
    while (rows.Count() > wanted)
        rows.RemoveAt(rows.Count() - 1);
    auto weakPopup = std::static_pointer_cast<DropdownPopup>(m_popup->shared_from_this());
    while (rows.Count() < wanted)
        rows.Add(std::make_shared<ItemRow>(weakPopup, 0));
    m_first = first;
    for (int32_t i = 0; i < wanted; ++i) {
        auto* row = static_cast<ItemRow*>(rows[static_cast<size_t>(i)].get());
        row->SetIndex(first + i);
        row->Place(RowRect(first + i));
        row->SetIsArranged(true);
    }
    UiElement::Layout();
}

void ComboBox::RowList::OnDraw(Gfx::Canvas& canvas) {
    auto owner = m_popup->Owner();
    if (!owner || m_popup->ItemCount() > 0 || owner->EmptyText().empty()) return;
    DrawRowText(canvas, Theme(), owner->EmptyText(), RowRect(0), owner->FontSize(), Theme().Colors.TextMuted);
}

// --- ItemRow -------------------------------------------------------------------------------------------

void ComboBox::ItemRow::OnDraw(Gfx::Canvas& canvas) {
    auto popup = m_popup.lock();
    auto owner = popup ? popup->Owner() : nullptr;
    if (!owner) return;
    owner->SyncItems();
    const auto& items = owner->Items();
    if (m_index < 0 || m_index >= static_cast<int32_t>(items.size())) return;
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto& b = Bounds();
    if (popup->HighlightIndex() == m_index) {
        canvas.DrawRoundRect(
            b, RowCornerRadius, RowCornerRadius,
            Gfx::Paint(SurfaceStates::HoverOf(theme, colors.Surface, colors.Text, colors.SurfaceHover),
                       true));
    }
    const bool selected = owner->SelectedIndex() == m_index;
    DrawRowText(canvas, Theme(), items[static_cast<size_t>(m_index)], b, owner->FontSize(),
                selected ? colors.Accent : colors.Text);
}

void ComboBox::ItemRow::OnPointerEnter() {
    // The pointer and the keyboard share one highlight, so whichever moved last shows.
    if (auto popup = m_popup.lock()) popup->SetHighlightIndex(m_index, false);
}

void ComboBox::ItemRow::OnClick() {
    if (auto popup = m_popup.lock()) popup->Pick(m_index);
}

} // namespace Vantrel
