#include "Toolkit/Controls/MenuBar.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/MenuPopup.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"

#include "SurfaceStates.h"

#include <algorithm>

namespace Vantrel {

namespace {

constexpr float BarRadius = 6;
constexpr float TrailingDefaultWidth = 80;
constexpr float TrailingHeight = 22;
constexpr float TrailingGap = 8;

} // namespace

MenuBar::~MenuBar() {
    for (const auto& child : Children())
        if (auto* title = dynamic_cast<MenuBarItem*>(child.get())) title->m_owner = nullptr;
}

void MenuBar::OpenMenu(int32_t index) {
    MenuOpening.Raise(index);
    auto scene = Scene();
    if (!scene || index == m_openIndex) return;
    if (m_openPopup) scene->ClosePopupGroup(m_openPopup);
    if (index < 0 || index >= static_cast<int32_t>(m_items.size())) return;
    const auto& item = m_items[static_cast<size_t>(index)];
    if (!item || !item->HasChildren()) return;
    std::shared_ptr<UiElement> title;
    for (const auto& child : Children()) {
        auto* candidate = dynamic_cast<MenuBarItem*>(child.get());
        if (candidate && candidate->Index() == index) title = child;
    }
    auto popup =
        std::make_shared<MenuPopup>(item->Items(), MenuPlacement::Below, title, Gfx::Point{}, m_fontSize);
    m_openIndex = index;
    m_openPopup = popup;
    std::weak_ptr<MenuBar> weakBar = std::static_pointer_cast<MenuBar>(shared_from_this());
    std::weak_ptr<MenuPopup> weakPopup = popup;
    scene->OpenPopup(popup, [weakBar, weakPopup] {
        auto bar = weakBar.lock();
        // A menu closed while switching titles must not clear the one that replaced it.
        if (!bar || bar->m_openPopup != weakPopup.lock()) return;
        bar->m_openIndex = -1;
        bar->m_openPopup = nullptr;
    });
}

void MenuBar::SyncChildren() {
    const auto wanted = static_cast<int32_t>(m_items.size()) + (m_trailingContent ? 1 : 0);
    const bool trailingInPlace =
        !m_trailingContent || (!Children().empty() && Children()[Children().size() - 1] == m_trailingContent);
    if (Children().Count() == wanted && trailingInPlace) return;
    Children().Clear();
    for (size_t i = 0; i < m_items.size(); ++i)
        Children().Add(std::make_shared<MenuBarItem>(*this, static_cast<int32_t>(i)));
    if (m_trailingContent) Children().Add(m_trailingContent);
}

void MenuBar::Layout() {
    std::erase(m_items, nullptr);
    SyncChildren();
    const auto& b = Bounds();
    float limit = b.Right - EdgePad;
    if (m_trailingContent) {
        const float requested = m_trailingContent->ResolveSize(b.Size()).Width;
        const float width = requested > 0 ? requested : TrailingDefaultWidth;
        const float right = b.Right - TrailingGap;
        const float top = b.CenterY() - TrailingHeight / 2;
        m_trailingContent->Place(Gfx::Rect::FromLTRB(right - width, top, right, top + TrailingHeight));
        m_trailingContent->SetIsArranged(true);
        limit = right - width - TrailingGap;
    }
    const auto font = Theme().Typography.Font(m_fontSize);
    float x = b.Left + EdgePad;
    bool fits = true;
    for (size_t i = 0; i < m_items.size(); ++i) {
        auto& child = *Children()[i];
        const float need = GlyphFallback::Measure(m_items[i]->Text(), font) + TitlePad;
        // From the first title that does not fit, every later one is hidden too.
        fits = fits && x + need <= limit;
        if (fits) {
            child.Place(Gfx::Rect::FromLTRB(x, b.Top + TitleInset, x + need, b.Bottom - TitleInset));
            x += need + TitleGap;
        } else {
            child.Place({});
        }
        child.SetIsArranged(true);
    }
    UiElement::Layout();
}

void MenuBar::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& b = Bounds();
    canvas.DrawRoundRect(b, BarRadius, BarRadius, Gfx::Paint(theme.Colors.Surface, true));
    canvas.DrawLine(b.Left, b.Bottom - 0.5f, b.Right, b.Bottom - 0.5f,
                    Gfx::Paint::MakeStroke(theme.Colors.Border, 1));
}

// --- titles --------------------------------------------------------------------------------------------

std::shared_ptr<MenuItem> MenuBar::MenuBarItem::Item() const {
    if (!m_owner || m_index < 0 || m_index >= static_cast<int32_t>(m_owner->m_items.size())) return nullptr;
    return m_owner->m_items[static_cast<size_t>(m_index)];
}

void MenuBar::MenuBarItem::OnPointerDown(const PointerEvent& e) {
    auto item = Item();
    if (e.Button != 0 || !item) return;
    if (item->HasChildren()) {
        m_owner->OpenMenu(m_index);
    } else if (item->IsEnabled()) {
        item->Clicked.Raise();
    }
}

void MenuBar::MenuBarItem::OnPointerEnter() {
    // Sliding along the bar switches menus, but only once one is open.
    if (m_owner && m_owner->m_openIndex >= 0 && m_owner->m_openIndex != m_index) m_owner->OpenMenu(m_index);
}

void MenuBar::MenuBarItem::OnDraw(Gfx::Canvas& canvas) {
    auto item = Item();
    const auto& b = Bounds();
    if (!item || b.Width() <= 0) return;
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const bool open = m_owner->m_openIndex == m_index;
    const bool enabled = item->IsEnabled() && IsEffectivelyEnabled();
    if (open) {
        canvas.DrawRoundRect(b, Radius, Radius, Gfx::Paint(colors.Accent, true));
    } else if (IsHovered() && enabled) {
        canvas.DrawRoundRect(
            b, Radius, Radius,
            Gfx::Paint(SurfaceStates::HoverOf(theme, colors.Surface, colors.Text, colors.SurfaceHover),
                       true));
    }
    const auto color = !enabled ? colors.TextDisabled : open ? colors.TextOnAccent : colors.Text;
    const auto font = theme.Typography.Font(m_owner->FontSize());
    const auto metrics = font.Metrics();
    GlyphFallback::Draw(canvas, item->Text(), b.CenterX(),
                        b.CenterY() - (metrics.Ascent + metrics.Descent) / 2, Gfx::TextAlign::Center, font,
                        Gfx::Paint(color, true));
}

} // namespace Vantrel
