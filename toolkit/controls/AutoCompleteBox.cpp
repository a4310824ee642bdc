#include "Toolkit/Controls/AutoCompleteBox.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "PopupCard.h"
#include "SurfaceStates.h"

#include "Gfx/Canvas.h"

#include "vt/text.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

namespace {

constexpr float RowCornerRadius = 5;
constexpr float RowTextInset = 10;

} // namespace

AutoCompleteBox::AutoCompleteBox() {
    // The box is the event's own source, so the handler cannot outlive it.
    TextChanged.Add([this](const std::string&) { OnTextEdited(); });
}

void AutoCompleteBox::OnTextEdited() {
    if (m_accepting) return;
    m_suggestions.clear();
    const auto text = Text();
    if (IsFocused() && !text.empty()) {
        for (const auto& item : m_items) {
            if (static_cast<int32_t>(m_suggestions.size()) >= m_maxSuggestions) break;
            // The exact match is what the user already has; offering it would only repeat it.
            if (vt::text::ContainsIgnoreCase(item, text) && !vt::text::EqualsIgnoreCase(item, text))
                m_suggestions.push_back(item);
        }
    }
    m_highlight = -1;
    if (!m_suggestions.empty()) {
        OpenPopup();
    } else {
        ClosePopup();
    }
}

void AutoCompleteBox::OpenPopup() {
    if (m_popup) return;
    auto scene = Scene();
    if (!scene) return;
    auto self = std::static_pointer_cast<AutoCompleteBox>(shared_from_this());
    m_popup = std::make_shared<SuggestionPopup>(self);
    std::weak_ptr<AutoCompleteBox> weak = self;
    scene->OpenPopup(m_popup, [weak] {
        auto box = weak.lock();
        if (!box) return;
        box->m_popup.reset();
        box->m_highlight = -1;
    });
}

void AutoCompleteBox::ClosePopup() {
    if (!m_popup) return;
    auto scene = Scene();
    if (!scene) return;
    // The on-closed callback forgets the popup.
    scene->ClosePopup(m_popup);
}

void AutoCompleteBox::Accept(const std::string& s) {
    m_accepting = true;
    try {
        SetText(s);
        // End puts caret and anchor at the end of the text and restarts the blink clock.
        TextBox::OnKeyDown({Key::End, KeyModifiers::None});
    } catch (...) {
        m_accepting = false;
        throw;
    }
    m_accepting = false;
    ClosePopup();
    SuggestionAccepted.Raise(s);
}

bool AutoCompleteBox::OnKeyDown(const KeyEvent& e) {
    const int32_t count = static_cast<int32_t>(m_suggestions.size());
    if (m_popup && count > 0) {
        switch (e.Key) {
        case Key::Up:
            m_highlight = m_highlight <= 0 ? count - 1 : m_highlight - 1;
            return true;
        case Key::Down:
            m_highlight = (m_highlight + 1) % count;
            return true;
        case Key::Enter:
            if (m_highlight >= 0 && m_highlight < count) {
                // Accept changes the list; hand it a copy.
                const std::string chosen = m_suggestions[static_cast<size_t>(m_highlight)];
                Accept(chosen);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return TextBox::OnKeyDown(e);
}

void AutoCompleteBox::OnFocusLost() {
    TextBox::OnFocusLost();
    // Closing a popup hands focus back to whatever held it when the popup opened, which is this box;
    // while focus is on its way elsewhere that would pull it straight back. Not being focusable for
    // the moment of the close keeps the focus going where it was sent.
    const bool focusable = IsFocusable();
    SetIsFocusable(false);
    ClosePopup();
    SetIsFocusable(focusable);
}

// --- SuggestionPopup -----------------------------------------------------------------------------------

Gfx::Color AutoCompleteBox::SuggestionPopup::ResolveBackground(const ColorTokens& colors) const {
    return Background().value_or(colors.Surface);
}

void AutoCompleteBox::SuggestionPopup::Layout() {
    SetCornerRadius(Theme().CornerRadius.Medium);
    auto owner = Owner();
    if (!owner) {
        Panel::Layout();
        return;
    }
    const auto& suggestions = owner->Suggestions();
    const int32_t count = static_cast<int32_t>(suggestions.size());
    const auto& anchor = owner->Bounds();
    const float top = anchor.Bottom + Gap;
    // At least as wide as the box, and as its widest suggestion with the row's insets; within the
    // window, moved left where it would run past its right edge.
    const auto font = Theme().Typography.Font(owner->FontSize());
    float widest = 0;
    for (const auto& suggestion : suggestions)
        widest = std::max(widest, GlyphFallback::Measure(suggestion, font));
    float width = std::max(anchor.Width(), std::ceil(widest) + 2 * (RowTextInset + Inset));
    float left = anchor.Left;
    if (auto scene = Scene())
        if (const auto root = scene->Root(); root && root->Bounds().Width() > 0) {
            const auto& area = root->Bounds();
            width = std::min(width, std::max(anchor.Width(), area.Width() - 2 * Gap));
            left = std::max(area.Left + Gap, std::min(left, area.Right - Gap - width));
        }
    SelfSize({left, top, left + width, top + static_cast<float>(count) * RowHeight + 2 * Inset});

    auto& rows = Children();
    if (rows.Count() != count) {
        rows.Clear();
        for (int32_t i = 0; i < count; ++i)
            rows.Add(std::make_shared<SuggestionRow>(owner, i));
    }
    const auto& b = Bounds();
    for (int32_t i = 0; i < count; ++i) {
        const float rowTop = b.Top + Inset + static_cast<float>(i) * RowHeight;
        rows[static_cast<size_t>(i)]->Place({b.Left + Inset, rowTop, b.Right - Inset, rowTop + RowHeight});
        rows[static_cast<size_t>(i)]->SetIsArranged(true);
    }
    Panel::Layout();
}

void AutoCompleteBox::SuggestionPopup::OnDraw(Gfx::Canvas& canvas) {
    DrawPopupCard(canvas, *this);
}

// --- SuggestionRow -------------------------------------------------------------------------------------

void AutoCompleteBox::SuggestionRow::OnDraw(Gfx::Canvas& canvas) {
    auto owner = m_owner.lock();
    if (!owner) return;
    const auto& suggestions = owner->Suggestions();
    if (m_index < 0 || m_index >= static_cast<int32_t>(suggestions.size())) return;
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto& b = Bounds();
    if (owner->HighlightIndex() == m_index || IsHovered()) {
        canvas.DrawRoundRect(
            b, RowCornerRadius, RowCornerRadius,
            Gfx::Paint(SurfaceStates::HoverOf(theme, colors.Surface, colors.Text, colors.SurfaceHover),
                       true));
    }
    const auto font = theme.Typography.Font(owner->FontSize());
    const auto metrics = font.Metrics();
    GlyphFallback::Draw(canvas, suggestions[static_cast<size_t>(m_index)], b.Left + RowTextInset,
                        b.CenterY() - (metrics.Ascent + metrics.Descent) / 2, Gfx::TextAlign::Left, font,
                        Gfx::Paint(colors.Text, true));
}

void AutoCompleteBox::SuggestionRow::OnPointerEnter() {
    if (auto owner = m_owner.lock()) owner->SetHighlightIndex(m_index);
}

void AutoCompleteBox::SuggestionRow::OnClick() {
    auto owner = m_owner.lock();
    if (!owner) return;
    // The list as it is now: it may have changed since the row was made.
    const auto& suggestions = owner->Suggestions();
    if (m_index < 0 || m_index >= static_cast<int32_t>(suggestions.size())) return;
    const std::string chosen = suggestions[static_cast<size_t>(m_index)];
    owner->Accept(chosen);
}

} // namespace Vantrel
