/*
 * Shows a search field with a match count and turns input into events; the searching itself is
 * left to whoever listens. Typing raises QueryChanged, Enter and the arrow buttons raise Next or
 * Previous, and the listener answers through SetCount. Open starts with an empty field each time,
 * and Close lowers the flag before raising Closed, so a handler already sees the bar as closed.
 */
#include "Chat/Workspace/Presentation/FindBar.h"

#include "Toolkit/Core/UiScene.h"

#include <algorithm>

namespace Vantrel::Chat::Presentation {

namespace {

std::shared_ptr<Button> SmallButton(std::string text, std::string tooltip) {
    auto button = std::make_shared<Button>(std::move(text));
    button->SetVariant(ButtonVariant::Subtle);
    button->SetContentPadding(4);
    button->SetTooltip(std::move(tooltip));
    return button;
}

} // namespace

FindBar::FindBar() {
    SetCornerRadius(8);
    m_query = std::make_shared<TextBox>();
    m_query->SetPlaceholder("Find in chat\u2026");
    m_query->SetFontSize(11.5f);
    m_count = std::make_shared<TextBlock>();
    m_count->SetFontSize(10.5f);
    m_previous = SmallButton("\u2039", "Previous match");
    m_next = SmallButton("\u203a", "Next match");
    m_close = SmallButton("\u00d7", "Close");
    // The parts live inside the bar, so their handlers may refer to it.
    m_query->TextChanged.Add([this](const std::string& text) { QueryChanged.Raise(text); });
    m_query->Submitted.Add([this](const std::string&) { Next.Raise(); });
    // Returning true marks the key as used. Only Escape is taken here; other keys, Enter among
    // them, remain with the text box.
    m_query->SetKeyFilter([this](const KeyEvent& e) {
        if (e.Key != Key::Escape) return false;
        Close();
        return true;
    });
    m_previous->Clicked.Add([this] { Previous.Raise(); });
    m_next->Clicked.Add([this] { Next.Raise(); });
    m_close->Clicked.Add([this] { Close(); });
    Children().Add(m_query);
    Children().Add(m_count);
    Children().Add(m_previous);
    Children().Add(m_next);
    Children().Add(m_close);
}

void FindBar::Open() {
    m_open = true;
    m_query->SetText("");
    m_count->SetText("");
    // Focus can only move once the bar belongs to a scene; without one, Open still clears the
    // texts and sets the flag.
    if (auto scene = Scene()) scene->SetFocus(m_query);
}

void FindBar::Close() {
    m_open = false;
    Closed.Raise();
}

// Match 2 of 7 gives "2 of 7"; with no matches the current position is ignored and the text is
// "0".
std::string FindBar::CountText(int32_t current, int32_t total) {
    return total > 0 ? std::to_string(current) + " of " + std::to_string(total) : "0";
}

void FindBar::SetCount(int32_t current, int32_t total) {
    m_count->SetText(CountText(current, total));
}

// The 150 kept back hold the count, the buttons and the gaps. In a bar 400 wide the query spans 8
// to 258, the count 264 to 316, and the buttons start at 322. A bar of 150 or less leaves the
// query no width.
void FindBar::Layout() {
    const auto b = Bounds();
    const float queryWidth = std::max(0.0f, b.Width() - 150);
    m_query->Place(Gfx::Rect::FromXYWH(b.Left + 8, b.Top + 6, queryWidth, 26));
    m_count->Place(Gfx::Rect::FromXYWH(b.Left + 8 + queryWidth + 6, b.Top + 12, 52, 14));
    m_previous->Place(Gfx::Rect::FromLTRB(b.Right - 78, b.Top + 6, b.Right - 56, b.Top + 30));
    m_next->Place(Gfx::Rect::FromLTRB(b.Right - 54, b.Top + 6, b.Right - 32, b.Top + 30));
    m_close->Place(Gfx::Rect::FromLTRB(b.Right - 30, b.Top + 6, b.Right - 8, b.Top + 30));
    for (auto* child : {static_cast<UiElement*>(m_query.get()), static_cast<UiElement*>(m_count.get()),
                        static_cast<UiElement*>(m_previous.get()), static_cast<UiElement*>(m_next.get()),
                        static_cast<UiElement*>(m_close.get())})
        child->SetIsArranged(true);
    UiElement::Layout();
}

Gfx::Color FindBar::ResolveBackground(const ColorTokens& colors) const {
    return Background().value_or(colors.Surface);
}

} // namespace Vantrel::Chat::Presentation
