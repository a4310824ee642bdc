#include <Vantrel/TextArea.h>

#include "controls/TextAreaLayout.h"
#include "controls/TextUnits.h"

#include <Vantrel/Theme.h>
#include <Vantrel/UiScene.h>

#include <Vantrel/Gfx/FontManager.h>

#include <vt/encoding.h>

#include <cmath>
#include <limits>

namespace Vantrel {

namespace {

constexpr int SnapshotNone = 0;
constexpr int SnapshotTyping = 1;
constexpr int SnapshotDeleting = 2;
constexpr int SnapshotOther = 3;

using TextUnits::LengthOf;

constexpr bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

// The closing partner of an opening bracket or quote, or 0.
char16_t CloserOf(char16_t c) {
    switch (c) {
    case u'(':
        return u')';
    case u'{':
        return u'}';
    case u'[':
        return u']';
    case u'"':
        return u'"';
    case u'\'':
        return u'\'';
    default:
        return 0;
    }
}

// Pasted text: every line break style becomes a line feed; tabs and other control units go.
std::u16string Sanitize(std::u16string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c == u'\r') {
            out += u'\n';
            if (i + 1 < s.size() && s[i + 1] == u'\n') ++i;
        } else if (c == u'\n' || (c >= 0x20 && c != 0x7F)) {
            out += c;
        }
    }
    return out;
}

// The editor's fixed-pitch face, looked up once: the first of the preferred families installed.
std::shared_ptr<Gfx::Typeface> PreferredMonoTypeface() {
    static const std::shared_ptr<Gfx::Typeface> typeface = [] {
        for (const char* family : {"Menlo", "Consolas", "Courier New"})
            if (auto match = Gfx::FontManager::Default().MatchFamilyStyle(family, Gfx::FontStyle::Normal()))
                return match;
        return std::shared_ptr<Gfx::Typeface>();
    }();
    return typeface;
}

} // namespace

TextArea::TextArea() : m_layout(std::make_unique<TextAreaLayout>()) {
    SetIsFocusable(true);
    SetCursor(CursorType::IBeam);
}

TextArea::~TextArea() = default;

// --- members -----------------------------------------------------------------------------------------

std::string TextArea::Text() const {
    return vt::encoding::Utf16ToUtf8(m_text);
}

void TextArea::SetText(std::string_view value) {
    auto units = vt::encoding::Utf8ToUtf16(value);
    if (units == m_text) return;
    const float blink = m_blink;
    const int32_t caret = std::min(m_caret, LengthOf(units));
    m_undo.clear();
    m_redo.clear();
    m_lastSnapshotKind = SnapshotNone;
    m_pendingHighSurrogate = 0;
    ReplaceAll(std::move(units), caret, caret);
    m_caret = m_anchor = BoundaryAtOrBefore(m_caret);
    m_blink = blink;
}

void TextArea::SetCaretIndex(int32_t value) {
    SetCaret(value, false);
}

std::string TextArea::IndentUnit() const {
    return vt::encoding::Utf16ToUtf8(m_indentUnit);
}

void TextArea::SetIndentUnit(std::string_view value) {
    m_indentUnit = vt::encoding::Utf8ToUtf16(value);
}

std::string TextArea::SelectedText() const {
    const auto start = static_cast<size_t>(SelectionStartIndex());
    return vt::encoding::Utf16ToUtf8(
        std::u16string_view(m_text).substr(start, static_cast<size_t>(SelectionEndIndex()) - start));
}

bool TextArea::HasMultilineSelection() const {
    return m_caret != m_anchor && LineOf(m_caret) != LineOf(m_anchor);
}

const std::vector<int32_t>& TextArea::LineStarts() const {
    return m_layout->LineStarts();
}

int32_t TextArea::LineOf(int32_t index) const {
    return m_layout->LineOf(index);
}

int32_t TextArea::LineEnd(int32_t line) const {
    return m_layout->LineEnd(line, LengthOf(m_text));
}

const std::vector<TextArea::Row>& TextArea::Rows() {
    EnsureRowsForInput();
    return m_layout->Rows();
}

int32_t TextArea::RowOf(int32_t index) {
    EnsureRowsForInput();
    return m_layout->RowOf(index);
}

float TextArea::TextColumnWidthForTest() const {
    const auto font = EditorFont();
    return Bounds().Right - Padding - TextX(font);
}

uint64_t TextArea::LinesLaidOut() const {
    return m_layout->LinesLaidOut();
}

// --- geometry ----------------------------------------------------------------------------------------

Gfx::Font TextArea::EditorFont() const {
    const auto& typography = Theme::Current()->Typography;
    if (!m_monospace) return typography.Font(m_fontSize);
    // Without any preferred family the theme's fixed-pitch face stands in: an editor for code in a
    // proportional face would misalign every column.
    auto typeface = PreferredMonoTypeface();
    return typography.Configure(Gfx::Font(typeface ? typeface : typography.Mono, m_fontSize));
}

float TextArea::GutterWidth(const Gfx::Font& font) const {
    if (!m_showLineNumbers) return 0;
    return font.MeasureText(std::to_string(m_layout->LineCount())) + 28;
}

float TextArea::TextX(const Gfx::Font& font) const {
    return Bounds().Left + Padding + GutterWidth(font);
}

bool TextArea::InGutter(float x) const {
    return m_showLineNumbers && x < TextX(EditorFont()) - 8;
}

void TextArea::EnsureRows(const Gfx::Font& font, float width) {
    m_layout->Ensure(m_text, font, m_wordWrap, width);
}

void TextArea::EnsureRowsForInput() {
    const auto font = EditorFont();
    EnsureRows(font, Bounds().Right - Padding - TextX(font));
}

int32_t TextArea::RowAtY(float y, float rowHeight) const {
    const auto count = static_cast<int32_t>(m_layout->Rows().size());
    if (count == 0) return 0;
    const double raw = (double(y) - (double(Bounds().Top) + Padding) + m_scroll) / rowHeight;
    int32_t row = 0;
    if (std::isnan(raw))
        row = 0;
    else if (raw >= double(std::numeric_limits<int32_t>::max()))
        row = std::numeric_limits<int32_t>::max();
    else if (raw <= double(std::numeric_limits<int32_t>::min()))
        row = 0;
    else
        row = static_cast<int32_t>(raw);
    return std::clamp(row, 0, count - 1);
}

int32_t TextArea::IndexFromPoint(Gfx::Point p) {
    const auto font = EditorFont();
    const float textX = TextX(font);
    EnsureRows(font, Bounds().Right - Padding - textX);
    const auto& rows = m_layout->Rows();
    if (rows.empty()) return 0;
    const auto& row = rows[static_cast<size_t>(RowAtY(p.Y, font.LineSpacing()))];
    const auto text = std::u16string_view(m_text).substr(static_cast<size_t>(row.Start),
                                                         static_cast<size_t>(row.End - row.Start));
    std::vector<float> widths;
    TextAreaLayout::PrefixWidths(font, text, widths);
    const float local = p.X - textX;
    int32_t best = row.Start;
    float bestDistance = std::fabs(local);
    // Only cluster boundaries are candidates, so a click never lands inside a character.
    for (int32_t boundary : LineBoundaries(row.Start)) {
        if (boundary <= row.Start) continue;
        if (boundary > row.End) break;
        const float distance = std::fabs(local - widths[static_cast<size_t>(boundary - row.Start)]);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = boundary;
        }
    }
    return best;
}

// --- cluster boundaries ------------------------------------------------------------------------------

// Every grapheme cluster boundary of the logical line holding index, as absolute indices, its start
// and end included. A line feed always ends a cluster, so the search never leaves the line.
std::vector<int32_t> TextArea::LineBoundaries(int32_t index) const {
    const int32_t line = LineOf(index);
    const int32_t start = m_layout->LineStarts()[static_cast<size_t>(line)];
    const int32_t end = LineEnd(line);
    return TextUnits::ClusterBoundaries(
        std::u16string_view(m_text).substr(static_cast<size_t>(start), static_cast<size_t>(end - start)),
        start);
}

int32_t TextArea::BoundaryAtOrBefore(int32_t index) const {
    index = std::clamp(index, 0, LengthOf(m_text));
    int32_t found = 0;
    for (int32_t boundary : LineBoundaries(index)) {
        if (boundary > index) break;
        found = boundary;
    }
    return found;
}

int32_t TextArea::BoundaryAtOrAfter(int32_t index) const {
    index = std::clamp(index, 0, LengthOf(m_text));
    for (int32_t boundary : LineBoundaries(index))
        if (boundary >= index) return boundary;
    return index;
}

int32_t TextArea::PreviousBoundary(int32_t index) const {
    if (index <= 0) return 0;
    if (m_text[static_cast<size_t>(index - 1)] == u'\n') return index - 1;
    return BoundaryAtOrBefore(index - 1);
}

int32_t TextArea::NextBoundary(int32_t index) const {
    if (index >= LengthOf(m_text)) return LengthOf(m_text);
    if (m_text[static_cast<size_t>(index)] == u'\n') return index + 1;
    return BoundaryAtOrAfter(index + 1);
}

// --- edit primitives ---------------------------------------------------------------------------------

void TextArea::Replace(int32_t start, int32_t end, std::u16string_view with, int32_t caret, int32_t anchor) {
    m_text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), with);
    m_layout->Replace(m_text, start, end - start, LengthOf(with));
    m_caret = std::clamp(caret, 0, LengthOf(m_text));
    m_anchor = std::clamp(anchor, 0, LengthOf(m_text));
    m_blink = 0;
    if (m_spans) m_spans.reset();
    // The whole text is converted only for someone who listens.
    if (TextChanged.HasHandlers()) TextChanged.Raise(Text());
}

void TextArea::ReplaceAll(std::u16string text, int32_t caret, int32_t anchor) {
    const size_t oldLength = m_text.size();
    const size_t newLength = text.size();
    size_t prefix = 0;
    while (prefix < oldLength && prefix < newLength && m_text[prefix] == text[prefix])
        ++prefix;
    size_t suffix = 0;
    while (suffix < oldLength - prefix && suffix < newLength - prefix &&
           m_text[oldLength - 1 - suffix] == text[newLength - 1 - suffix])
        ++suffix;
    Replace(static_cast<int32_t>(prefix), static_cast<int32_t>(oldLength - suffix),
            std::u16string_view(text).substr(prefix, newLength - suffix - prefix), caret, anchor);
}

void TextArea::Snapshot(int kind) {
    const bool joins =
        (kind == SnapshotTyping || kind == SnapshotDeleting) && kind == m_lastSnapshotKind && !m_undo.empty();
    if (!joins) {
        m_undo.push_back({Text(), m_caret, m_anchor});
        m_redo.clear();
    }
    m_lastSnapshotKind = kind;
}

void TextArea::Restore(std::vector<EditSnapshot>& from, std::vector<EditSnapshot>& to) {
    auto snapshot = std::move(from.back());
    from.pop_back();
    to.push_back({Text(), m_caret, m_anchor});
    ReplaceAll(vt::encoding::Utf8ToUtf16(snapshot.Text), snapshot.Caret, snapshot.Anchor);
    // Typing after an undo starts a step of its own instead of joining the one undone.
    m_lastSnapshotKind = SnapshotNone;
}

bool TextArea::Undo() {
    if (m_undo.empty()) return false;
    Restore(m_undo, m_redo);
    return true;
}

bool TextArea::Redo() {
    if (m_redo.empty()) return false;
    Restore(m_redo, m_undo);
    return true;
}

void TextArea::SetCaret(int32_t index, bool extend) {
    m_caret = BoundaryAtOrBefore(index);
    if (!extend) m_anchor = m_caret;
    m_blink = 0;
}

void TextArea::MoveHorizontal(int direction, const KeyEvent& e) {
    if (e.IsShortcut()) {
        const int32_t line = LineOf(m_caret);
        SetCaret(direction > 0 ? LineEnd(line) : m_layout->LineStarts()[static_cast<size_t>(line)],
                 e.Shift());
        return;
    }
    int32_t target;
    if (m_caret != m_anchor && !e.Shift())
        target = direction < 0 ? SelectionStartIndex() : SelectionEndIndex();
    else
        target = direction < 0 ? PreviousBoundary(m_caret) : NextBoundary(m_caret);
    SetCaret(target, e.Shift());
}

void TextArea::MoveVertical(int direction, bool extend) {
    EnsureRowsForInput();
    const auto& rows = m_layout->Rows();
    if (!rows.empty()) {
        const int32_t row = m_layout->RowOf(m_caret);
        const int32_t column = m_caret - rows[static_cast<size_t>(row)].Start;
        const int32_t target = std::clamp(row + direction, 0, static_cast<int32_t>(rows.size()) - 1);
        if (target != row) {
            const auto& to = rows[static_cast<size_t>(target)];
            SetCaret(to.Start + std::min(to.End - to.Start, column), extend);
            return;
        }
    }
    SetCaret(direction < 0 ? 0 : LengthOf(m_text), extend);
}

void TextArea::Backspace() {
    if (m_caret != m_anchor) {
        DeleteSelection();
        return;
    }
    if (m_caret == 0) return;
    const int32_t start = PreviousBoundary(m_caret);
    Replace(start, m_caret, {}, start, start);
}

void TextArea::DeleteForward() {
    if (m_caret != m_anchor) {
        DeleteSelection();
        return;
    }
    if (m_caret >= LengthOf(m_text)) return;
    const int32_t caret = m_caret;
    Replace(caret, NextBoundary(caret), {}, caret, caret);
}

void TextArea::DeleteSelection() {
    if (m_caret == m_anchor) return;
    const int32_t start = SelectionStartIndex();
    Replace(start, SelectionEndIndex(), {}, start, start);
}

void TextArea::Insert(std::u16string_view s) {
    if (s.empty()) return;
    const int32_t start = SelectionStartIndex();
    const int32_t end = start + LengthOf(s);
    Replace(start, SelectionEndIndex(), s, end, end);
    // A combining mark or a joiner may merge with what was there; the caret goes after the cluster.
    m_caret = m_anchor = BoundaryAtOrAfter(end);
}

void TextArea::SmartNewline() {
    DeleteSelection();
    const int32_t line = LineOf(m_caret);
    const auto lineStart = static_cast<size_t>(m_layout->LineStarts()[static_cast<size_t>(line)]);
    size_t indentEnd = lineStart;
    while (indentEnd < m_text.size() && IsBlank(m_text[indentEnd]))
        ++indentEnd;
    const std::u16string indent = m_text.substr(lineStart, indentEnd - lineStart);

    char16_t prev = 0;
    for (int32_t i = m_caret - 1; i >= 0; --i) {
        if (!IsBlank(m_text[static_cast<size_t>(i)])) {
            prev = m_text[static_cast<size_t>(i)];
            break;
        }
    }
    const char16_t next = m_caret < LengthOf(m_text) ? m_text[static_cast<size_t>(m_caret)] : char16_t(0);
    if (prev != u'{') {
        Insert(u"\n" + indent);
        return;
    }
    const std::u16string inner = indent + m_indentUnit;
    if (next != u'}') {
        Insert(u"\n" + inner);
        return;
    }
    // The brace pair opens onto three lines with the caret on the middle one.
    const int32_t caret = m_caret + LengthOf(inner) + 1;
    Insert(u"\n" + inner + u"\n" + indent);
    m_caret = m_anchor = caret;
    m_blink = 0;
}

bool TextArea::TryAutoClose(char16_t c) {
    const bool closing = c == u'"' || c == u'\'' || c == u')' || c == u']' || c == u'}';
    if (closing && m_caret == m_anchor && m_caret < LengthOf(m_text) &&
        m_text[static_cast<size_t>(m_caret)] == c) {
        // Typing the closer that is already there steps over it.
        m_caret = m_anchor = m_caret + 1;
        m_blink = 0;
        return true;
    }
    const char16_t closer = CloserOf(c);
    if (closer == 0) return false;
    Snapshot(SnapshotOther);
    const int32_t min = SelectionStartIndex();
    const int32_t max = SelectionEndIndex();
    const std::u16string selected = m_text.substr(static_cast<size_t>(min), static_cast<size_t>(max - min));
    const std::u16string enclosed = c + selected + closer;
    // Without a selection the caret lands between the pair; with one, the text stays selected inside.
    Replace(min, max, enclosed, min + 1 + LengthOf(selected), min + 1);
    return true;
}

bool TextArea::CopySelection() {
    if (m_caret == m_anchor) return false;
    return CopyToClipboard(SelectedText());
}

// --- keyboard and pointer ----------------------------------------------------------------------------

bool TextArea::OnKeyDown(const KeyEvent& e) {
    if (m_keyFilter && m_keyFilter(e)) return true;
    const bool shortcut = e.IsShortcut();
    switch (e.Key) {
    case Key::Left:
    case Key::Right:
        MoveHorizontal(e.Key == Key::Left ? -1 : +1, e);
        return true;
    case Key::Up:
    case Key::Down:
        MoveVertical(e.Key == Key::Up ? -1 : +1, e.Shift());
        return true;
    case Key::Home:
        SetCaret(shortcut ? 0 : m_layout->LineStarts()[static_cast<size_t>(LineOf(m_caret))], e.Shift());
        return true;
    case Key::End:
        SetCaret(shortcut ? LengthOf(m_text) : LineEnd(LineOf(m_caret)), e.Shift());
        return true;
    case Key::Backspace:
        Snapshot(SnapshotDeleting);
        Backspace();
        return true;
    case Key::Delete:
        Snapshot(SnapshotDeleting);
        DeleteForward();
        return true;
    case Key::Enter:
        Snapshot(SnapshotOther);
        if (m_autoIndent)
            SmartNewline();
        else
            Insert(u"\n");
        return true;
    default:
        break;
    }
    if (!shortcut) return false;
    switch (e.Key) {
    case Key::A:
        m_anchor = 0;
        m_caret = LengthOf(m_text);
        return true;
    case Key::C:
        CopySelection();
        return true;
    case Key::V: {
        auto scene = Scene();
        if (!scene || !scene->Clipboard()) return true;
        const auto pasted = Sanitize(vt::encoding::Utf8ToUtf16(scene->Clipboard()->Text()));
        // An empty clipboard is nothing to paste and leaves no undo step behind.
        if (pasted.empty()) return true;
        Snapshot(SnapshotOther);
        Insert(pasted);
        return true;
    }
    case Key::X:
        // Only what reached the clipboard is removed: without one, a cut would just lose the text.
        if (m_caret == m_anchor || !Scene() || !Scene()->Clipboard()) return true;
        Snapshot(SnapshotDeleting);
        if (CopySelection()) DeleteSelection();
        return true;
    default:
        return false;
    }
}

void TextArea::OnTextInput(char16_t character) {
    if (character < 0x20 || character == 0x7F) return;
    if (m_charFilter && m_charFilter(character)) {
        m_pendingHighSurrogate = 0;
        return;
    }
    char16_t units[2];
    const auto typed = TextUnits::JoinTyped(character, m_pendingHighSurrogate, units);
    if (typed.empty()) return;
    if (typed.size() == 1 && m_autoCloseBrackets && TryAutoClose(character)) {
        if (m_charTyped) m_charTyped(character);
        return;
    }
    Snapshot(SnapshotTyping);
    Insert(typed);
    if (m_charTyped) m_charTyped(character);
}

void TextArea::OnPointerDown(const PointerEvent& e) {
    const auto font = EditorFont();
    const float textX = TextX(font);
    if (m_showLineNumbers && m_gutterClicked && e.X < textX) {
        EnsureRows(font, Bounds().Right - Padding - textX);
        const auto& rows = m_layout->Rows();
        const int32_t line =
            rows.empty() ? 0 : rows[static_cast<size_t>(RowAtY(e.Y, font.LineSpacing()))].Line;
        m_gutterClicked(line);
        return;
    }
    m_caret = m_anchor = IndexFromPoint({e.X, e.Y});
    m_blink = 0;
}

void TextArea::OnPointerMove(const PointerEvent& e) {
    SetCursor(m_gutterClicked && InGutter(e.X) ? CursorType::Hand : CursorType::IBeam);
    if (IsPressed()) {
        m_caret = IndexFromPoint({e.X, e.Y});
        m_blink = 0;
        return;
    }
    if (m_pointerHovered) m_pointerHovered({e.X, e.Y});
}

void TextArea::OnPointerLeave() {
    if (m_pointerExited) m_pointerExited();
}

bool TextArea::OnScroll(float dy, float) {
    EnsureRowsForInput();
    const float t = EditorFont().LineSpacing();
    const float content = t * static_cast<float>(m_layout->Rows().size()) + 2 * Padding;
    const float height = Bounds().Height();
    if (height >= content) return false;
    // One wheel step moves two rows; the next draw pulls the caret's row back into view if needed.
    m_scroll = std::clamp(m_scroll - t * dy * 2, 0.0f, content - height);
    return true;
}

void TextArea::OnFocusGained() {
    m_blink = 0;
}

void TextArea::OnFocusLost() {
    m_anchor = m_caret;
    m_pendingHighSurrogate = 0;
}

// --- frame -------------------------------------------------------------------------------------------

void TextArea::Update(float dt) {
    m_blink += dt;
    UiElement::Update(dt);
}

void TextArea::Layout() {
    if (m_autoSize && !IsParked()) {
        const auto& b = Bounds();
        SelfSize({b.Left, b.Top, b.Right, b.Top + 3 * EditorFont().LineSpacing() + 2 * Padding});
    }
    UiElement::Layout();
}

} // namespace Vantrel
