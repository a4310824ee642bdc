#pragma once

// A paragraph of styled runs (bold, italic, strikethrough, inline code, links, per-run colour). The
// runs wrap word by word to the block's width, the block grows to its lines, code sits on a small
// chip, links are underlined and report their target when clicked, and a selectable block lets the
// user select across runs and copy. Wrapping runs only when the runs, the font size, Wrap, the width
// or the typography scale changed; every frame draws the kept segments.

#include "Toolkit/Controls/RichTextRun.h"
#include "Toolkit/Core/UiElement.h"

#include "Gfx/Color.h"
#include "Gfx/Font.h"

#include "vt/collections.h"
#include "vt/event.h"
#include "vt/record.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

class LinkLauncher;
class TypographyTokens;

// One placed piece of the wrapped runs: a word, or a whole source line when wrapping is off.
struct RichTextSegment {
    std::string Text;
    int32_t RunIndex = 0;
    int32_t Line = 0;
    float X = 0;
    float Width = 0;
};
VT_RECORD(RichTextSegment, "Vantrel.RichTextBlock+Segment", (Text, RunIndex, Line, X, Width), ())

class RichTextBlock : public UiElement {
public:
    using Segment = RichTextSegment;

    // The fonts of one wrap, draw, selection or hit-test pass, made on first use per style. Only Bold,
    // Italic and Code pick a font; strikethrough and links draw in the font of the rest of the style.
    class FontSet {
    public:
        FontSet(const TypographyTokens& typography, float fontSize);
        const Gfx::Font& For(RichTextStyle style);

    private:
        const TypographyTokens& m_typography;
        float m_fontSize;
        std::map<int32_t, Gfx::Font> m_fonts;
    };

    RichTextBlock() = default;

    // Raised with the run's LinkUrl on a click that began on a link.
    vt::Event<std::string> LinkClicked;
    // Raised with the refusal sentence when the launcher would not open a clicked link.
    vt::Event<std::string> LinkRefused;

    const vt::ReadOnlyList<RichTextRun>& Runs() const { return m_runs; }
    // Re-wraps and clears the selection.
    void SetRuns(vt::ReadOnlyList<RichTextRun> value);
    // All run texts concatenated.
    const std::string& Text() const { return m_text; }
    // A value different from Text becomes one unstyled run (none for an empty value); the same value
    // changes nothing, so the selection stays.
    void SetText(std::string value);
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value);
    // Line height as a multiple of the font size; changes only the height, never the wrapping.
    float LineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float value) { m_lineSpacing = value; }
    // Off keeps every source line whole, running past the right edge.
    bool Wrap() const { return m_wrap; }
    void SetWrap(bool value);
    // Also makes the block focusable so that a click gives it the keyboard for copying; turning it
    // off lets go of the selection.
    bool Selectable() const { return m_selectable; }
    void SetSelectable(bool value);
    // Default colour of unstyled runs; unset follows TextMuted, or TextDisabled while disabled.
    const std::optional<Gfx::Color>& Color() const { return m_color; }
    void SetColor(std::optional<Gfx::Color> value) { m_color = value; }
    // When set, a clicked link is also opened through it (after LinkClicked), or refused with
    // LinkRefused when its scheme may not be opened.
    const std::shared_ptr<LinkLauncher>& Launcher() const { return m_launcher; }
    void SetLauncher(std::shared_ptr<LinkLauncher> value) { m_launcher = std::move(value); }

    std::string SelectedText() const;
    bool HasSelection() const { return !SelectedText().empty(); }
    int32_t SelectionAnchor() const { return m_anchor; }
    int32_t SelectionEnd() const { return m_end; }

    // The segments and line count of the last wrap.
    const std::vector<Segment>& Segments() const { return m_segments; }
    int32_t LineCount() const { return m_lineCount; }
    float LineHeight() const;
    // The text selection indices count in (UTF-16 units): segments joined by "\n" per line advanced
    // and one " " where a gap separates two segments of a line.
    const std::string& RenderedText() const { return m_rendered; }
    // The rendered-text index under a point.
    int32_t IndexAt(float x, float y) const;
    // The target of the link under a point; null when there is none.
    std::optional<std::string> LinkAt(float x, float y) const;

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerMove(const PointerEvent& e) override;
    void OnClick() override;
    bool OnKeyDown(const KeyEvent& e) override;

private:
    void WrapRuns();
    void BuildRenderedText();
    void ClearSelection() { m_anchor = m_end = -1; }
    void DrawSelection(Gfx::Canvas& canvas, FontSet& fonts) const;
    float LineTop(int32_t line) const;

    vt::ReadOnlyList<RichTextRun> m_runs;
    std::string m_text;
    float m_fontSize = 13;
    float m_lineSpacing = 1.5f;
    bool m_wrap = true;
    bool m_selectable = false;
    std::optional<Gfx::Color> m_color;
    std::shared_ptr<LinkLauncher> m_launcher;

    std::vector<Segment> m_segments;
    // Start of each segment in the rendered text, in UTF-16 units.
    std::vector<int32_t> m_segmentStarts;
    std::string m_rendered;
    int32_t m_lineCount = 0;
    bool m_wrapDue = true;
    float m_wrappedWidth = -1;
    float m_wrappedScale = 0;
    int32_t m_anchor = -1;
    int32_t m_end = -1;
    std::optional<std::string> m_pressedLink;
};

} // namespace Vantrel
