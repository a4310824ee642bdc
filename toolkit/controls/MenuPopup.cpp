#include "Toolkit/Controls/MenuPopup.h"

#include "PopupCard.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"

#include <algorithm>

namespace Vantrel {

namespace {

constexpr float AnchorGap = 2;
constexpr float BesideOverlap = 2;
constexpr float BesideLift = 4;
constexpr float TextAllowance = 24;
constexpr float ShortcutAllowance = 24;
constexpr float ChevronAllowance = 20;

// Submenus nest through their rows; a chain longer than this is a cycle in the items.
constexpr int32_t MaxMenuDepth = 64;

bool IsOnScreen(const UiScene& scene, const UiElement* element) {
    for (const auto& root : scene.Roots())
        if (UiScene::IsInSubtree(root.get(), element)) return true;
    return false;
}

} // namespace

std::shared_ptr<MenuItem> MenuItem::MakeSeparator() {
    auto item = std::make_shared<MenuItem>();
    item->SetIsSeparator(true);
    return item;
}

MenuPopup::MenuPopup(std::vector<std::shared_ptr<MenuItem>> items, MenuPlacement placement,
                     std::shared_ptr<UiElement> anchor, Gfx::Point point, float fontSize)
    : m_items(std::move(items)), m_placement(placement), m_anchor(std::move(anchor)), m_point(point),
      m_fontSize(fontSize) {
    // A null entry would have nothing to draw or choose; it is left out rather than failing a frame.
    std::erase(m_items, nullptr);
    m_hasGutter = HasGutter(m_items);
    for (const auto& item : m_items)
        Children().Add(std::make_shared<MenuItemRow>(*this, item));
    SetIsFocusable(true);
}

MenuPopup::~MenuPopup() {
    // The scene may still hold a row for a moment (hover, the anchor of a submenu); it must not reach
    // back into a popup that is gone.
    for (const auto& child : Children())
        if (auto* row = dynamic_cast<MenuItemRow*>(child.get())) row->m_owner = nullptr;
}

std::shared_ptr<MenuPopup> MenuPopup::Self() {
    return std::static_pointer_cast<MenuPopup>(shared_from_this());
}

bool MenuPopup::HasGutter(const std::vector<std::shared_ptr<MenuItem>>& items) {
    return std::any_of(items.begin(), items.end(), [](const auto& item) {
        return item && (item->Glyph() != IconGlyph::None || item->IsCheckable());
    });
}

Gfx::Size MenuPopup::MeasureContent() const {
    const auto font = Theme().Typography.Font(m_fontSize);
    float width = MinWidth;
    float height = 2 * Inset;
    for (const auto& item : m_items) {
        if (item->IsSeparator()) {
            height += SeparatorHeight;
            continue;
        }
        height += RowHeight;
        float need = GlyphFallback::Measure(item->Text(), font) + TextAllowance;
        if (m_hasGutter) need += GutterWidth;
        if (item->ShortcutText())
            need += GlyphFallback::Measure(*item->ShortcutText(), font) + ShortcutAllowance;
        if (item->HasChildren()) need += ChevronAllowance;
        width = std::max(width, need);
    }
    return {width, height};
}

std::shared_ptr<MenuPopup::MenuItemRow> MenuPopup::RowAt(int32_t index) const {
    if (index < 0 || index >= Children().Count()) return nullptr;
    return std::dynamic_pointer_cast<MenuItemRow>(Children()[static_cast<size_t>(index)]);
}

Gfx::Color MenuPopup::ResolveBackground(const ColorTokens& colors) const {
    return Background().value_or(colors.Surface);
}

Gfx::Rect MenuPopup::AnchorRect() const {
    return m_anchor ? m_anchor->Bounds() : Gfx::Rect::FromXYWH(m_point.X, m_point.Y, 0, 0);
}

void MenuPopup::Update(float dt) {
    // A top menu takes the keyboard on its first frame, remembering who had it so that closing the
    // menu from the keyboard or by a choice can give it back.
    if (!m_claimedFocus && m_wantsFocus && !m_parentMenu.lock()) {
        if (auto scene = Scene()) {
            m_claimedFocus = true;
            m_previousFocus = scene->Focused();
            scene->SetFocus(Self());
        }
    }
    Panel::Update(dt);
}

void MenuPopup::Layout() {
    SetCornerRadius(Theme().CornerRadius.Popup);
    const auto size = MeasureContent();
    const float width = size.Width;
    const float height = size.Height;
    const auto anchor = AnchorRect();
    const auto placement = m_anchor ? m_placement : MenuPlacement::AtPoint;

    float x = m_point.X;
    float y = m_point.Y;
    switch (placement) {
    case MenuPlacement::Below:
        x = anchor.Left;
        y = anchor.Bottom + AnchorGap;
        break;
    case MenuPlacement::Beside:
        x = anchor.Right - BesideOverlap;
        y = anchor.Top - BesideLift;
        break;
    case MenuPlacement::BelowEnd:
        x = anchor.Right - width;
        y = anchor.Bottom + AnchorGap;
        break;
    case MenuPlacement::AtPoint:
        break;
    }

    auto scene = Scene();
    if (scene && scene->Root()) {
        const auto& root = scene->Root()->Bounds();
        const float left = root.Left + EdgeMargin;
        const float top = root.Top + EdgeMargin;
        x = std::max(x, left);
        if (x + width > root.Right - EdgeMargin) {
            x = placement == MenuPlacement::Beside ? anchor.Left - width + BesideOverlap
                                                   : std::max(left, root.Right - EdgeMargin - width);
            // A submenu too wide for either side of its row still starts inside the window.
            x = std::max(x, left);
        }
        if (y + height > root.Bottom - EdgeMargin) {
            const bool underAnchor =
                placement == MenuPlacement::Below || placement == MenuPlacement::BelowEnd;
            y = underAnchor ? anchor.Top - AnchorGap - height : root.Bottom - EdgeMargin - height;
            // Flipped above an anchor near the top, or taller than the window: keep the top visible.
            if (y < top) y = std::max(top, root.Bottom - EdgeMargin - height);
        }
    }
    SelfSize(Gfx::Rect::FromXYWH(x, y, width, height));

    float rowTop = y + Inset;
    ForEachChild([&](UiElement& child) {
        auto* row = dynamic_cast<MenuItemRow*>(&child);
        const float rowHeight = row && row->Item()->IsSeparator() ? SeparatorHeight : RowHeight;
        child.Place(Gfx::Rect::FromLTRB(x + Inset, rowTop, x + width - Inset, rowTop + rowHeight));
        child.SetIsArranged(true);
        rowTop += rowHeight;
    });
    Panel::Layout();
}

void MenuPopup::OnDraw(Gfx::Canvas& canvas) {
    DrawPopupCard(canvas, *this);
}

// --- submenus -----------------------------------------------------------------------------------------

void MenuPopup::OnRowHovered(MenuItemRow& row) {
    const int32_t index = Children().IndexOf(&row);
    if (index < 0) return;
    if (row.Item()->IsActionable()) m_highlighted = index;
    auto shared = RowAt(index);
    if (m_activeRow.lock() == shared) return;
    CloseSubmenu();
    if (row.Item()->HasChildren() && row.Item()->IsEnabled()) OpenSubmenuFor(shared, false);
}

void MenuPopup::OpenSubmenuFor(const std::shared_ptr<MenuItemRow>& row, bool focus) {
    auto scene = Scene();
    if (!scene || !row || !row->Item()->HasChildren() || !row->Item()->IsActionable()) return;
    if (m_activeRow.lock() != row) {
        CloseSubmenu();
        int32_t depth = 0;
        for (auto parent = m_parentMenu.lock(); parent; parent = parent->m_parentMenu.lock())
            ++depth;
        // Items that contain themselves would open submenus for ever along the pointer's path.
        if (depth >= MaxMenuDepth) return;
        auto submenu = std::make_shared<MenuPopup>(row->Item()->Items(), MenuPlacement::Beside, row,
                                                   Gfx::Point{}, m_fontSize);
        submenu->m_parentMenu = Self();
        submenu->m_wantsFocus = false;
        m_activeRow = row;
        m_openSubmenu = submenu;
        std::weak_ptr<MenuPopup> weakSelf = Self();
        std::weak_ptr<MenuPopup> weakSubmenu = submenu;
        scene->OpenPopup(submenu, Self(), [weakSelf, weakSubmenu] {
            auto self = weakSelf.lock();
            auto closed = weakSubmenu.lock();
            if (!self || !closed) return;
            if (self->m_openSubmenu == closed) {
                self->m_openSubmenu = nullptr;
                self->m_activeRow.reset();
            }
            // The keyboard follows the highlight back up the chain.
            if (auto scene = closed->Scene(); scene && scene->Focused() == closed) scene->SetFocus(self);
        });
    }
    if (focus && m_openSubmenu) {
        m_openSubmenu->m_highlighted = m_openSubmenu->NextChoosable(-1, 1);
        scene->SetFocus(m_openSubmenu);
    }
}

void MenuPopup::CloseSubmenu() {
    if (!m_openSubmenu) return;
    auto submenu = m_openSubmenu;
    if (auto scene = submenu->Scene()) scene->ClosePopup(submenu);
    // Also when the submenu never reached a scene: forget it either way.
    if (m_openSubmenu == submenu) {
        m_openSubmenu = nullptr;
        m_activeRow.reset();
    }
}

// --- choosing ----------------------------------------------------------------------------------------------

MenuPopup& MenuPopup::TopMenu() {
    MenuPopup* top = this;
    for (int32_t depth = 0; depth < MaxMenuDepth; ++depth) {
        auto parent = top->m_parentMenu.lock();
        if (!parent) break;
        top = parent.get();
    }
    return *top;
}

void MenuPopup::RestoreFocus(UiScene& scene) {
    auto previous = m_previousFocus.lock();
    // Only an element still on screen gets it back; the scene clears the rest on the next frame.
    if (previous && IsOnScreen(scene, previous.get())) {
        scene.SetFocus(previous);
    } else {
        scene.SetFocus(nullptr);
    }
}

void MenuPopup::ActivateRow(MenuItemRow& row) {
    auto item = row.Item();
    if (!item->IsActionable() || item->HasChildren()) return;
    auto self = Self();
    auto scene = Scene();
    item->Clicked.Raise();
    if (!scene) return;
    auto& top = TopMenu();
    auto topShared = top.Self();
    // A handler that opened a dialog has moved the focus on its own; only a menu still holding the
    // keyboard hands it back.
    bool focusInMenu = false;
    for (auto menu = topShared; menu; menu = menu->m_openSubmenu)
        if (scene->Focused() == menu) focusInMenu = true;
    scene->ClosePopupGroup(self);
    if (focusInMenu) top.RestoreFocus(*scene);
}

void MenuPopup::CloseFromKeyboard() {
    auto self = Self();
    auto scene = Scene();
    if (!scene) return;
    auto parent = m_parentMenu.lock();
    scene->ClosePopup(self);
    if (parent) {
        scene->SetFocus(parent);
    } else {
        RestoreFocus(*scene);
    }
}

// --- keyboard ----------------------------------------------------------------------------------------------

int32_t MenuPopup::NextChoosable(int32_t from, int32_t direction) const {
    const auto count = static_cast<int32_t>(m_items.size());
    if (count == 0) return -1;
    int32_t index = from;
    for (int32_t step = 0; step < count; ++step) {
        index = index + direction;
        if (index < 0) index = count - 1;
        if (index >= count) index = 0;
        if (m_items[static_cast<size_t>(index)]->IsActionable()) return index;
    }
    return -1;
}

bool MenuPopup::OnKeyDown(const KeyEvent& e) {
    const auto count = static_cast<int32_t>(m_items.size());
    auto highlightedRow = [this] { return RowAt(m_highlighted); };
    switch (e.Key) {
    case Key::Down:
    case Key::Up: {
        const int32_t direction = e.Key == Key::Down ? 1 : -1;
        const int32_t from = m_highlighted >= 0 ? m_highlighted : (direction > 0 ? -1 : count);
        const int32_t next = NextChoosable(from, direction);
        if (next != m_highlighted) CloseSubmenu();
        m_highlighted = next;
        return true;
    }
    case Key::Home:
    case Key::End: {
        const int32_t next = e.Key == Key::Home ? NextChoosable(-1, 1) : NextChoosable(count, -1);
        if (next != m_highlighted) CloseSubmenu();
        m_highlighted = next;
        return true;
    }
    case Key::Enter:
    case Key::Space: {
        auto row = highlightedRow();
        if (!row) return true;
        if (row->Item()->HasChildren()) {
            OpenSubmenuFor(row, true);
        } else {
            ActivateRow(*row);
        }
        return true;
    }
    case Key::Right: {
        auto row = highlightedRow();
        if (row && row->Item()->HasChildren()) OpenSubmenuFor(row, true);
        return true;
    }
    case Key::Left:
        if (!m_parentMenu.lock()) return false;
        CloseFromKeyboard();
        return true;
    case Key::Escape:
        CloseFromKeyboard();
        return true;
    case Key::Tab:
        // The focus stays in the menu until it closes.
        return true;
    default:
        return false;
    }
}

} // namespace Vantrel
