#pragma once

// The building blocks every section of the chat settings page is made of: field and section labels,
// captions and hints, toggles and the small limit boxes, and placing an element that shows.

#include "Chat/Workspace/Presentation/ElementPlacement.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Controls/ToggleSwitch.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/LabelOf.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/TextOf.h"
#include "Toolkit/Core/Theme.h"

#include <memory>
#include <string>

namespace Vantrel::Chat::Presentation::SettingsBlocks {

inline void Put(UiElement& element, const Gfx::Rect& rect) { Placement::Show(element, rect); }

inline std::shared_ptr<Label> FieldLabel(std::string text) {
    return LabelOf(TextRole::Detail, std::move(text));
}

// Section names are written in capitals.
inline std::shared_ptr<Label> SectionLabel(std::string text) {
    return LabelOf(TextRole::Small, std::move(text));
}

// The chat's paragraphs run at a looser line spacing than the toolkit's.
inline std::shared_ptr<TextBlock> Wrapping(TextRole role, std::string text) {
    auto block = TextOf(role, std::move(text));
    block->SetLineSpacing(1.5f);
    return block;
}

inline std::shared_ptr<TextBlock> Caption(std::string text) {
    return Wrapping(TextRole::Fine, std::move(text));
}
inline std::shared_ptr<TextBlock> Hint(std::string text) {
    return Wrapping(TextRole::Detail, std::move(text));
}

inline std::shared_ptr<ToggleSwitch> Toggle(std::string text, bool on) {
    auto toggle = std::make_shared<ToggleSwitch>();
    toggle->SetText(std::move(text));
    toggle->SetFontSize(13);
    toggle->SetIsOn(on);
    return toggle;
}

inline std::shared_ptr<TextBox> LimitBox(std::string text) {
    auto box = std::make_shared<TextBox>();
    box->SetFontSize(12);
    box->SetText(text);
    return box;
}

// A Secondary action button, text 12.
inline std::shared_ptr<Button> Action(std::string text) {
    auto button = std::make_shared<Button>();
    button->SetText(std::move(text));
    button->SetVariant(ButtonVariant::Secondary);
    button->SetFontSize(12);
    return button;
}

// The width a button asks for its text and glyph.
inline float ButtonWidth(const Button& button, const ThemeData& theme) {
    float width = theme.Typography.Font(button.FontSize()).MeasureText(button.Text()) + 32;
    if (button.Glyph() != IconGlyph::None) width += Button::DefaultGlyphSize + Button::DefaultGlyphGap;
    return width;
}

// Buttons side by side from x on one line at y, each as wide as its text asks, gap apart.
template <class Buttons>
inline void PutInRow(const Buttons& buttons, float x, float y, float height, float gap, const ThemeData& theme) {
    for (const auto& button : buttons) {
        const float width = ButtonWidth(*button, theme);
        Put(*button, Gfx::Rect::FromXYWH(x, y, width, height));
        x += width + gap;
    }
}

} // namespace Vantrel::Chat::Presentation::SettingsBlocks
