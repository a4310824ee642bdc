#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/ComboBoxDropdown.h"
#include "Toolkit/Controls/FocusRing.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/TextElide.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "SurfaceStates.h"

#include "Gfx/Canvas.h"

#include <algorithm>

namespace Vantrel {

namespace {

constexpr float TextInset = 10;
constexpr float ChevronLane = 26;
constexpr float ChevronFromRight = 16;
constexpr float ChevronHalfWidth = 4;
constexpr float ChevronHalfHeight = 2.5f;
constexpr float StrokeWidth = 1.5f;

} // namespace

void ComboBox::StoreSelectedIndex(int32_t value) {
    const int32_t count = static_cast<int32_t>(m_items.size());
    const int32_t clamped = std::clamp(value, -1, std::max(-1, count - 1));
    if (clamped == m_selectedIndex) return;
    m_selectedIndex = clamped;
    SelectionChanged.Raise(clamped);
}

void ComboBox::SetSelectedIndex(int32_t value) {
    StoreSelectedIndex(value);
}

std::optional<std::string> ComboBox::SelectedItem() {
    const int32_t index = SelectedIndex();
    if (index < 0 || index >= static_cast<int32_t>(m_items.size())) return std::nullopt;
    return m_items[static_cast<size_t>(index)];
}

std::string ComboBox::DisplayedText() {
    if (auto item = SelectedItem()) return *item;
    if (auto held = HeldText()) return *held;
    return m_placeholder;
}

void ComboBox::Layout() {
    if (m_autoSize && !IsParked()) {
        const auto& b = Bounds();
        SelfSize({b.Left, b.Top, b.Right, b.Top + StandardHeight});
    }
    // A text cut with "…" shows whole on hover.
    const auto& b = Bounds();
    const auto text = DisplayedText();
    const float lane = b.Right - ChevronLane - (b.Left + TextInset);
    const bool cut = b.Width() > 0 && !text.empty() &&
                     GlyphFallback::Measure(text, Theme().Typography.Font(m_fontSize)) > lane;
    if (cut) SetTooltip(text);
    else if (m_cutTooltip) SetTooltip(std::nullopt);
    m_cutTooltip = cut;
    UiElement::Layout();
}

void ComboBox::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto& b = Bounds();
    const bool enabled = IsEffectivelyEnabled();
    const bool hovered = IsHovered();
    const float radius = m_cornerRadius.value_or(theme.CornerRadius.Popup);

    Gfx::Color fill = colors.Surface;
    if (!enabled) {
        fill = colors.ControlDisabled;
    } else if (hovered && !m_isOpen) {
        fill = SurfaceStates::HoverOf(theme, colors.Surface, colors.Text, colors.SurfaceHover);
    }
    canvas.DrawRoundRect(b, radius, radius, Gfx::Paint(fill, true));
    FocusRing::Draw(canvas, *this, b, radius);

    Gfx::Color border = colors.BorderStrong;
    if (!enabled) {
        border = colors.BorderDisabled;
    } else if (m_isOpen) {
        border = colors.Accent;
    } else if (m_isError) {
        border = colors.StatusFail;
    } else if (hovered) {
        border = colors.TextDisabled;
    }
    canvas.DrawRoundRect(b, radius, radius, Gfx::Paint::MakeStroke(border, StrokeWidth));

    // Reading the selection first lets a derived box bring its items up to date for this frame.
    const auto selected = SelectedItem();
    const bool hasValue = selected.has_value() || HeldText().has_value();
    const auto text = DisplayedText();
    const auto font = theme.Typography.Font(m_fontSize);
    const auto metrics = font.Metrics();
    const Gfx::Color textColor = !enabled               ? colors.TextDisabled
                                 : hasValue && !m_isMuted ? colors.Text
                                                          : colors.TextMuted;
    // A text wider than its lane is cut with "…" as every control cuts one line, never mid-glyph.
    const float lane = b.Right - ChevronLane - (b.Left + TextInset);
    if (const auto shown = TextElide::Fit(text, font, lane)) {
        GlyphFallback::Draw(canvas, *shown, b.Left + TextInset,
                            b.CenterY() - (metrics.Ascent + metrics.Descent) / 2, Gfx::TextAlign::Left, font,
                            Gfx::Paint(textColor, true));
    }

    auto chevron = Gfx::Paint::MakeStroke(enabled ? colors.TextMuted : colors.TextDisabled, StrokeWidth);
    chevron.StrokeCap = Gfx::StrokeCap::Round;
    const float x = b.Right - ChevronFromRight;
    const float m = b.CenterY();
    // Pointing down while closed, up while open.
    const float a = m_isOpen ? -ChevronHalfHeight : ChevronHalfHeight;
    canvas.DrawLine(x - ChevronHalfWidth, m - a, x, m + a, chevron);
    canvas.DrawLine(x, m + a, x + ChevronHalfWidth, m - a, chevron);
}

void ComboBox::OnClick() {
    if (m_isOpen) return;
    auto scene = Scene();
    if (!scene) return;
    SyncItems();
    if (m_items.empty() && !HasRibbon() && m_emptyText.empty()) return;

    auto self = std::static_pointer_cast<ComboBox>(shared_from_this());
    auto popup = std::make_shared<DropdownPopup>(self);
    m_isOpen = true;
    m_dropdown = popup;
    std::weak_ptr<ComboBox> weakSelf = self;
    std::weak_ptr<UiScene> weakScene = scene;
    std::weak_ptr<DropdownPopup> weakPopup = popup;
    scene->OpenPopup(popup, [weakSelf, weakScene, weakPopup] {
        // The list held the keyboard while it was open; nothing of it may keep it afterwards.
        auto closedScene = weakScene.lock();
        auto closedPopup = weakPopup.lock();
        auto box = weakSelf.lock();
        // Focus goes back to the box itself, so the keyboard carries on from where the choice was made.
        if (closedScene && closedPopup && closedScene->Focused() &&
            UiScene::IsInSubtree(closedPopup.get(), closedScene->Focused().get()))
            closedScene->SetFocus(box && box->IsEffectivelyEnabled() ? box : nullptr);
        if (!box) return;
        box->m_isOpen = false;
        box->m_dropdown.reset();
        box->DropDownClosed.Raise();
    });
    scene->SetFocus(popup);
}

bool ComboBox::OnKeyDown(const KeyEvent& e) {
    if (!IsEffectivelyEnabled() || e.IsShortcut()) return UiElement::OnKeyDown(e);
    const bool altDown = e.Key == Key::Down && vt::HasFlag(e.Modifiers, KeyModifiers::Alt);
    if (e.Key == Key::Enter || e.Key == Key::Space || altDown) {
        OnClick();
        return true;
    }
    if (e.Key == Key::Up || e.Key == Key::Down) {
        SyncItems();
        const auto count = static_cast<int32_t>(m_items.size());
        if (count == 0) return true;
        const int32_t current = SelectedIndex();
        const int32_t next = current < 0 ? (e.Key == Key::Down ? 0 : count - 1)
                                         : std::clamp(current + (e.Key == Key::Down ? 1 : -1), 0, count - 1);
        if (next != current) SetSelectedIndex(next);
        return true;
    }
    return UiElement::OnKeyDown(e);
}

} // namespace Vantrel
