#pragma once

// A paragraph of text: wraps at spaces to its width, grows its height to its lines, and optionally
// lets the user select text with the pointer and copy it. Wrapping runs only when the text, the font
// size, the width or the typography scale changed; every frame draws the kept lines.

#include "Toolkit/Core/UiElement.h"

#include "Gfx/Color.h"
#include "Gfx/Font.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

class TextBlock : public UiElement {
public:
    TextBlock() = default;
    explicit TextBlock(std::string text) : m_text(std::move(text)) {}

    const std::string& Text() const { return m_text; }
    // A different text re-wraps and lets go of the selection; the same text keeps it.
    void SetText(std::string value);
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value);
    // Line height as a multiple of the font size.
    float LineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float value) { m_lineSpacing = value; }
    float Tracking() const { return m_tracking; }
    void SetTracking(float value) { m_tracking = value; }
    bool Bold() const { return m_bold; }
    // Re-wraps at the next layout: a bold face is wider.
    void SetBold(bool value);
    // Start, Center or End of the block's width; Stretch reads as Start.
    Alignment TextAlignment() const { return m_textAlignment; }
    void SetTextAlignment(Alignment value) { m_textAlignment = value; }
    // Also makes the block focusable, so a click gives it the keyboard for copying.
    bool Selectable() const { return m_selectable; }
    void SetSelectable(bool value);
    // Unset follows the theme's TextMuted, or TextDisabled while disabled.
    const std::optional<Gfx::Color>& Color() const { return m_color; }
    void SetColor(std::optional<Gfx::Color> value) { m_color = value; }

    // The selected slice of the wrapped lines joined with "\n"; a selection across a wrap point
    // copies a line break where the text had a space.
    std::string SelectedText() const;
    bool HasSelection() const { return !SelectedText().empty(); }

    // The wrapped lines of the last layout.
    const std::vector<std::string>& Lines() const { return m_lines; }
    float LineHeight() const;
    // The selection position (UTF-16 units in the joined lines) under a point.
    int32_t IndexAt(float x, float y) const;

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerMove(const PointerEvent& e) override;
    bool OnKeyDown(const KeyEvent& e) override;

private:
    Gfx::Font MakeFont() const;
    void Wrap();
    float LineLeft(const std::string& line, const Gfx::Font& font) const;
    void DrawSelection(Gfx::Canvas& canvas, const Gfx::Font& font) const;

    std::string m_text;
    float m_fontSize = 13;
    float m_lineSpacing = 1.4f;
    float m_tracking = 0;
    bool m_bold = false;
    Alignment m_textAlignment = Alignment::Start;
    bool m_selectable = false;
    std::optional<Gfx::Color> m_color;

    std::vector<std::string> m_lines;
    bool m_wrapDue = true;
    float m_wrappedWidth = -1;
    float m_wrappedScale = 0;
    int32_t m_anchor = -1;
    int32_t m_end = -1;
};

} // namespace Vantrel
