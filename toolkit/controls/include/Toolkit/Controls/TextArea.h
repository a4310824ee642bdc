#pragma once

// The multi-line text editor: prose with word wrap (a chat composer) or code with a monospaced face,
// a line-number gutter, automatic indentation, bracket closing, syntax colouring, find highlights,
// diagnostic underlines, breakpoint dots, indentation guides, visible spaces, a ruler and a
// current-line tint.
//
// The text is one UTF-16 string with line feeds between lines; every index is a code-unit index into
// it. Logical lines and the visual rows they wrap into are kept by an index that an edit updates
// only around the lines it touched, and only the rows in view are drawn, so a document of many
// thousand lines stays as quick to type into as a short one.

#include "Toolkit/Core/MeasuredPrefixes.h"
#include "Toolkit/Core/TextEditCore.h"
#include "Toolkit/Core/TextSpan.h"
#include "Toolkit/Core/UiElement.h"

#include "Gfx/Font.h"

#include "vt/event.h"
#include "vt/record.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

// One visual row: a logical line, or one wrapped piece of it. End is exclusive and never takes in
// the line feed.
struct TextAreaRow {
    int32_t Line = 0;
    int32_t Start = 0;
    int32_t End = 0;
    bool IsContinuation = false;
};
VT_RECORD(TextAreaRow, "Vantrel.TextArea+Row", (Line, Start, End, IsContinuation), ())

// The text and selection as they were before an edit.
struct TextAreaEditSnapshot {
    std::string Text;
    int32_t Caret = 0;
    int32_t Anchor = 0;
};
VT_RECORD(TextAreaEditSnapshot, "Vantrel.TextArea+EditSnapshot", (Text, Caret, Anchor), ())

class TextAreaLayout;

class TextArea : public UiElement {
public:
    using Row = TextAreaRow;
    using EditSnapshot = TextAreaEditSnapshot;
    using KeyFilterFunction = std::function<bool(const KeyEvent&)>;
    using CharFilterFunction = std::function<bool(char16_t)>;
    using HighlighterFunction = std::function<std::vector<TextSpan>(const std::string& text)>;

    static constexpr float Padding = 10;

    TextArea();
    ~TextArea() override;

    // Setting a different text keeps the caret where it fits, drops the selection and both undo
    // stacks, and raises TextChanged. The text is stored as given (line feeds separate lines).
    std::string Text() const;
    void SetText(std::string_view value);
    const std::u16string& TextUnits() const { return m_core.Text(); }

    int32_t CaretIndex() const { return m_core.Caret(); }
    // Clamps, drops the selection and restarts the blink; the next draw scrolls to it.
    void SetCaretIndex(int32_t value);
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    bool Monospace() const { return m_monospace; }
    void SetMonospace(bool value) { m_monospace = value; }
    bool ShowLineNumbers() const { return m_showLineNumbers; }
    void SetShowLineNumbers(bool value) { m_showLineNumbers = value; }
    // Enter keeps the line's indentation and opens a "{ }" pair onto three lines.
    bool AutoIndent() const { return m_autoIndent; }
    void SetAutoIndent(bool value) { m_autoIndent = value; }
    std::string IndentUnit() const;
    void SetIndentUnit(std::string_view value);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value) { m_wordWrap = value; }
    // Three rows of text plus padding tall; the width stays the container's.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value) { m_autoSize = value; }
    bool AutoCloseBrackets() const { return m_autoCloseBrackets; }
    void SetAutoCloseBrackets(bool value) { m_autoCloseBrackets = value; }

    // Offered every key press first; true consumes it.
    const KeyFilterFunction& KeyFilter() const { return m_keyFilter; }
    void SetKeyFilter(KeyFilterFunction value) { m_keyFilter = std::move(value); }
    // Offered every printable typed unit first; true consumes it.
    const CharFilterFunction& CharFilter() const { return m_charFilter; }
    void SetCharFilter(CharFilterFunction value) { m_charFilter = std::move(value); }
    // A press in the line-number gutter, with the 0-based line; while set the gutter shows a hand.
    const std::function<void(int32_t)>& GutterClicked() const { return m_gutterClicked; }
    void SetGutterClicked(std::function<void(int32_t)> value) { m_gutterClicked = std::move(value); }
    // After a typed unit was inserted or closed a pair.
    const std::function<void(char16_t)>& CharTyped() const { return m_charTyped; }
    void SetCharTyped(std::function<void(char16_t)> value) { m_charTyped = std::move(value); }
    // Pointer moves while the area is not pressed, and the pointer leaving it.
    const std::function<void(Gfx::Point)>& PointerHovered() const { return m_pointerHovered; }
    void SetPointerHovered(std::function<void(Gfx::Point)> value) { m_pointerHovered = std::move(value); }
    const std::function<void()>& PointerExited() const { return m_pointerExited; }
    void SetPointerExited(std::function<void()> value) { m_pointerExited = std::move(value); }

    // --- drawing-only members ---------------------------------------------------------------------
    // Shown muted while the area is empty and unfocused, or dimmed.
    const std::string& Placeholder() const { return m_placeholder; }
    void SetPlaceholder(std::string value) { m_placeholder = std::move(value); }
    // The disabled look while staying fully interactive: a busy state that must not eat keys.
    bool Dimmed() const { return m_dimmed; }
    void SetDimmed(bool value) { m_dimmed = value; }
    // Syntax colouring by absolute offsets; asked again only after the text or the highlighter changed.
    const HighlighterFunction& Highlighter() const { return m_highlighter; }
    void SetHighlighter(HighlighterFunction value);
    // Background fills (find matches) and wavy underlines (diagnostics), by absolute offsets.
    const std::vector<TextSpan>& Highlights() const { return m_highlights; }
    void SetHighlights(std::vector<TextSpan> value) { m_highlights = std::move(value); }
    const std::vector<TextSpan>& Underlines() const { return m_underlines; }
    void SetUnderlines(std::vector<TextSpan> value) { m_underlines = std::move(value); }
    // 0-based lines with a breakpoint dot in the gutter.
    const std::set<int32_t>& BreakpointLines() const { return m_breakpointLines; }
    void SetBreakpointLines(std::set<int32_t> value) { m_breakpointLines = std::move(value); }
    bool ShowIndentGuides() const { return m_showIndentGuides; }
    void SetShowIndentGuides(bool value) { m_showIndentGuides = value; }
    bool RenderWhitespace() const { return m_renderWhitespace; }
    void SetRenderWhitespace(bool value) { m_renderWhitespace = value; }
    // A vertical rule at this 0-based column; 0 is off.
    int32_t RulerColumn() const { return m_rulerColumn; }
    void SetRulerColumn(int32_t value) { m_rulerColumn = value; }
    bool HighlightCurrentLine() const { return m_highlightCurrentLine; }
    void SetHighlightCurrentLine(bool value) { m_highlightCurrentLine = value; }

    // --- read-only state --------------------------------------------------------------------------
    int32_t SelectionStartIndex() const { return m_core.SelectionStart(); }
    int32_t SelectionEndIndex() const { return m_core.SelectionEnd(); }
    int32_t SelectionAnchor() const { return m_core.Anchor(); }
    std::string SelectedText() const;
    bool HasMultilineSelection() const;
    bool CanUndo() const { return m_core.CanUndo(); }
    bool CanRedo() const { return m_core.CanRedo(); }
    int32_t UndoDepth() const { return m_core.UndoDepth(); }
    int32_t RedoDepth() const { return m_core.RedoDepth(); }
    float VerticalScroll() const { return m_scroll; }
    float BlinkClock() const { return m_core.BlinkClock(); }

    // Steps back to the snapshot before the last edit step (or forward again); false when there is
    // none. No key is bound to these: the host decides which shortcut undoes.
    bool Undo() { return m_core.Undo(); }
    bool Redo() { return m_core.Redo(); }

    // The logical-line index and the rows for the current bounds.
    const std::vector<int32_t>& LineStarts() const;
    int32_t LineOf(int32_t index) const;
    int32_t LineEnd(int32_t line) const;
    const std::vector<Row>& Rows();
    int32_t RowOf(int32_t index);
    // Logical lines broken into rows so far; an edit adds only the lines it touched.
    uint64_t LinesLaidOut() const;
    // Layout state for tests: the visual rows (brought up to date first), the width left for text
    // beside the gutter, and the caret.
    int32_t VisualRowCountForTest() { return static_cast<int32_t>(Rows().size()); }
    float TextColumnWidthForTest() const;
    int32_t CaretForTest() const { return m_core.Caret(); }

    // The new text after every change.
    vt::Event<std::string> TextChanged;

    void Update(float dt) override;
    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerMove(const PointerEvent& e) override;
    void OnPointerLeave() override;
    bool OnScroll(float dy, float dx) override;
    void OnFocusGained() override;
    void OnFocusLost() override;
    bool OnKeyDown(const KeyEvent& e) override;
    void OnTextInput(char16_t character) override;

private:
    Gfx::Font EditorFont() const;
    float GutterWidth(const Gfx::Font& font) const;
    bool InGutter(float x) const;
    float TextX(const Gfx::Font& font) const;
    void EnsureRows(const Gfx::Font& font, float width);
    void EnsureRowsForInput();
    int32_t RowAtY(float y, float rowHeight) const;
    int32_t IndexFromPoint(Gfx::Point p);

    // Every change of the text comes through here: the index is updated around the change only.
    void OnTextEdited(const TextEditCore::Change& change);
    // Caret and anchor both at index, the blink restarted.
    void PlaceCaret(int32_t index);
    void MoveHorizontal(int direction, const KeyEvent& e);
    void MoveVertical(int direction, bool extend);
    void SmartNewline();
    bool TryAutoClose(char16_t c);

    // Drawing (TextAreaDrawing.cpp).
    struct SpanCache;
    const SpanCache& Spans();
    void DrawRows(Gfx::Canvas& canvas, const Gfx::Font& font, float textX);

    // Text, clusters, caret, selection, blink and undo; a line feed never joins a cluster.
    TextEditCore m_core{true};
    // The prefix widths of the row last hit-tested, kept while its text and the font stay.
    MeasuredPrefixes m_rowWidths;
    std::u16string m_indentUnit = u"    ";
    float m_fontSize = 13;
    bool m_monospace = false;
    bool m_showLineNumbers = false;
    bool m_autoIndent = false;
    bool m_wordWrap = false;
    bool m_autoSize = false;
    bool m_autoCloseBrackets = false;
    KeyFilterFunction m_keyFilter;
    CharFilterFunction m_charFilter;
    std::function<void(int32_t)> m_gutterClicked;
    std::function<void(char16_t)> m_charTyped;
    std::function<void(Gfx::Point)> m_pointerHovered;
    std::function<void()> m_pointerExited;

    std::string m_placeholder;
    bool m_dimmed = false;
    HighlighterFunction m_highlighter;
    std::vector<TextSpan> m_highlights;
    std::vector<TextSpan> m_underlines;
    std::set<int32_t> m_breakpointLines;
    bool m_showIndentGuides = false;
    bool m_renderWhitespace = false;
    int32_t m_rulerColumn = 0;
    bool m_highlightCurrentLine = false;

    float m_scroll = 0;

    std::unique_ptr<TextAreaLayout> m_layout;
    std::unique_ptr<SpanCache> m_spans;
};

} // namespace Vantrel
