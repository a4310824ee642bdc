#pragma once

// The single-line text input: a focusable element holding a text, a caret and a selection, edited from
// the keyboard, the pointer and the clipboard. It scrolls its text sideways to keep the caret in view
// and draws its chrome, selection, highlight ranges, text, caret and placeholder every frame; a text
// too long for the box ends in "…" while the box is not focused, and shows whole on hover.
//
// Positions (caret, selection, highlight ranges) are UTF-16 code-unit indices into the text, which is
// kept as UTF-16 inside and converted at Text()/SetText(). The caret only ever rests on a grapheme
// cluster boundary: one arrow press steps over a whole emoji, a letter with its combining marks or a
// flag, and Backspace and Delete remove such a cluster whole, so no edit can leave half a character.
//
// Inputs built on this one (auto-complete, numeric fields, search, token entry) change its behaviour
// only through the virtual operations PaddingLeft to PlaceholderToDraw below and the KeyFilter and
// HighlightSpans hooks.

#include "Toolkit/Core/MeasuredPrefixes.h"
#include "Toolkit/Core/TextEditCore.h"
#include "Toolkit/Core/UiElement.h"

#include "Gfx/Color.h"
#include "Gfx/Font.h"

#include "vt/event.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "vt/type_name.h"

namespace Vantrel {

class TextBox : public UiElement {
public:
    // A range of the displayed text to mark behind it, in UTF-16 code units.
    struct HighlightSpan {
        int32_t Start = 0;
        int32_t Length = 0;
        friend bool operator==(const HighlightSpan&, const HighlightSpan&) = default;
    };
    using HighlightSpansFunction = std::function<std::vector<HighlightSpan>(const std::string& displayText)>;
    // Offered every key press first; true means the key is consumed.
    using KeyFilterFunction = std::function<bool(const KeyEvent&)>;

    static constexpr float StandardHeight = 28;

    TextBox();

    // Setting an equal text does nothing; otherwise the selection is cleared, a caret beyond the new
    // end moves to it, and TextChanged is raised.
    std::string Text() const;
    void SetText(std::string_view value);
    // Shown muted while the box is empty and unfocused.
    const std::string& Placeholder() const { return m_placeholder; }
    void SetPlaceholder(std::string value) { m_placeholder = std::move(value); }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    // Unset follows the theme's popup corner radius.
    const std::optional<float>& CornerRadius() const { return m_cornerRadius; }
    void SetCornerRadius(std::optional<float> value) { m_cornerRadius = value; }
    // Unset follows the theme's AppBackground.
    const std::optional<Gfx::Color>& Background() const { return m_background; }
    void SetBackground(std::optional<Gfx::Color> value) { m_background = value; }
    // Unset follows the theme's Text.
    const std::optional<Gfx::Color>& TextColor() const { return m_textColor; }
    void SetTextColor(std::optional<Gfx::Color> value) { m_textColor = value; }
    // Unset is the theme's Accent at alpha 0x38.
    const std::optional<Gfx::Color>& HighlightColor() const { return m_highlightColor; }
    void SetHighlightColor(std::optional<Gfx::Color> value) { m_highlightColor = value; }
    const HighlightSpansFunction& HighlightSpans() const { return m_highlightSpans; }
    void SetHighlightSpans(HighlightSpansFunction value) { m_highlightSpans = std::move(value); }
    const KeyFilterFunction& KeyFilter() const { return m_keyFilter; }
    void SetKeyFilter(KeyFilterFunction value) { m_keyFilter = std::move(value); }
    // A box whose text was refused draws its border in StatusFail, focused or not.
    bool IsError() const { return m_isError; }
    void SetIsError(bool value) { m_isError = value; }
    // Takes the standard control height, leaving the width to the container.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value) { m_autoSize = value; }

    // The caret and the other end of the selection; the selection is the range between them.
    int32_t CaretIndex() const { return m_core.Caret(); }
    int32_t SelectionAnchor() const { return m_core.Anchor(); }
    int32_t SelectionStart() const { return m_core.SelectionStart(); }
    int32_t SelectionLength() const { return m_core.SelectionEnd() - m_core.SelectionStart(); }
    // How far the text is shifted left inside its column, in pixels.
    float HorizontalScroll() const { return m_scroll; }
    // Whether the text is wider than the box's text column, as of the last layout. Such a text shows
    // its start ending in "…" while the box is not focused, and whole on hover (a masked one does
    // not).
    bool IsTextCut() const { return m_textCut; }
    // Seconds since the caret last moved or the box gained focus; the caret shows in the first half
    // of every second of it.
    float BlinkClock() const { return m_core.BlinkClock(); }

    // The new text after every change.
    vt::Event<std::string> TextChanged;
    // The text when Enter is pressed, also when it is empty.
    vt::Event<std::string> Submitted;

    // Insets of the text column from the left and right edges.
    virtual float PaddingLeft() const { return 10; }
    virtual float PaddingRight() const { return 10; }
    // What is measured, hit-tested and drawn. It has the same length as the text in code units, so
    // caret and selection positions apply to it unchanged.
    virtual std::u16string DisplayText() const { return m_core.Text(); }
    // Whether the background and the border are drawn.
    virtual bool DrawChrome() const { return true; }
    // The placeholder to draw into a column of the given width; a derived box may shorten it.
    virtual std::string PlaceholderToDraw(const Gfx::Font& font, float width) const;

    void Update(float dt) override;
    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerMove(const PointerEvent& e) override;
    void OnFocusGained() override;
    void OnFocusLost() override;
    bool OnKeyDown(const KeyEvent& e) override;
    void OnTextInput(char16_t character) override;

protected:
    // The UTF-16 content, for derived boxes that reason in code units.
    const std::u16string& TextUnits() const { return m_core.Text(); }
    // The widths of the displayed text's prefixes use the same measure as its drawing.
    static float MeasureUnits(const Gfx::Font& font, std::u16string_view text);

private:
    void MoveCaret(int direction, const KeyEvent& e);
    void Paste();
    int32_t CaretFromX(float x);
    // Returns the caret's offset from the column start, unscrolled.
    float EnsureCaretVisible(const Gfx::Font& font, float width, std::u16string_view display);
    void DrawCaret(Gfx::Canvas& canvas, float x) const;
    Gfx::Font MakeFont() const;

    // Text, clusters, caret, selection, blink; every edit raises TextChanged through it.
    TextEditCore m_core;
    // The displayed text's prefix widths, measured once per text and font for hit testing.
    MeasuredPrefixes m_prefixes{MeasuredPrefixes::FallbackWidths};
    std::string m_placeholder;
    float m_fontSize = 13;
    std::optional<float> m_cornerRadius;
    std::optional<Gfx::Color> m_background;
    bool m_isError = false;
    std::optional<Gfx::Color> m_textColor;
    std::optional<Gfx::Color> m_highlightColor;
    HighlightSpansFunction m_highlightSpans;
    KeyFilterFunction m_keyFilter;
    bool m_autoSize = false;

    float m_scroll = 0;
    bool m_textCut = false;
    // The tooltip is the text, set because it is cut.
    bool m_cutTooltip = false;
};

} // namespace Vantrel

VT_TYPE_NAME_AS(Vantrel::TextBox::HighlightSpan, "Vantrel.TextBox+HighlightSpan")
