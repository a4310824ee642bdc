#pragma once

// One line of text that never wraps: when it is wider than its bounds it is cut after a whole
// grapheme cluster and ends in an ellipsis.

#include "Toolkit/Core/UiElement.h"

#include "Gfx/Color.h"
#include "Gfx/Font.h"
#include "Gfx/Size.h"

#include <optional>
#include <string>

namespace Vantrel {

struct ColorTokens;

class Label : public UiElement {
public:
    Label() = default;
    explicit Label(std::string text) : m_text(std::move(text)) {}

    const std::string& Text() const { return m_text; }
    void SetText(std::string value) { m_text = std::move(value); }
    // Logical pixels, before the typography scale.
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    // Extra pixels after every grapheme cluster but the last.
    float Tracking() const { return m_tracking; }
    void SetTracking(float value) { m_tracking = value; }
    bool Bold() const { return m_bold; }
    void SetBold(bool value) { m_bold = value; }
    // Wins over Bold.
    bool Mono() const { return m_mono; }
    void SetMono(bool value) { m_mono = value; }
    // Take the measured size of the text instead of a given one.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value) { m_autoSize = value; }
    // Unset follows the theme's Text, or TextDisabled while disabled.
    const std::optional<Gfx::Color>& Color() const { return m_color; }
    void SetColor(std::optional<Gfx::Color> value) {
        m_color = value;
        m_colorToken = nullptr;
    }
    // Draws in one of the theme's colours: Color() holds that token's colour in the element's theme,
    // taken again every time it draws, so the text follows its scene's theme. SetColor ends it.
    void SetColorToken(Gfx::Color ColorTokens::*token);
    // The token the label draws in; none while it draws in a colour of its own (or the default).
    Gfx::Color ColorTokens::*ColorToken() const { return m_colorToken; }

    // The text's size in pixels: its advance width (with tracking) by the rounded ascent-to-descent
    // height of the font.
    Gfx::Size Measure() const;

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    Gfx::Font MakeFont() const;

    std::string m_text;
    float m_fontSize = 13;
    float m_tracking = 0;
    bool m_bold = false;
    bool m_mono = false;
    bool m_autoSize = false;
    std::optional<Gfx::Color> m_color;
    Gfx::Color ColorTokens::*m_colorToken = nullptr;
};

} // namespace Vantrel
