#include "Toolkit/Controls/TextArea.h"

#include "controls/TextAreaLayout.h"

#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/FontManager.h"

#include "vt/encoding.h"

#include <cmath>
#include <limits>

namespace Vantrel {

namespace {

using Step = TextEditCore::StepKind;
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

TextArea::TextArea()
    : m_rowWidths(TextAreaLayout::PrefixWidths), m_layout(std::make_unique<TextAreaLayout>()) {
    SetIsFocusable(true);
    SetCursor(CursorType::IBeam);
    m_core.Changed = [this](const TextEditCore::Change& change) { OnTextEdited(change); };
}

TextArea::~TextArea() = default;

// --- members -----------------------------------------------------------------------------------------

std::string TextArea::Text() const {
    return vt::encoding::Utf16ToUtf8(m_core.Text());
}

void TextArea::SetText(std::string_view value) {
    const auto units = vt::encoding::Utf8ToUtf16(value);
    if (units == m_core.Text()) return;
    m_core.ClearHistory();
    m_core.Assign(units);
}

void TextArea::SetCaretIndex(int32_t value) {
    m_core.SetCaret(value, false);
}

std::string TextArea::IndentUnit() const {
    return vt::encoding::Utf16ToUtf8(m_indentUnit);
}

void TextArea::SetIndentUnit(std::string_view value) {
    m_indentUnit = vt::encoding::Utf8ToUtf16(value);
}

std::string TextArea::SelectedText() const {
    return vt::encoding::Utf16ToUtf8(m_core.Selected());
}

bool TextArea::HasMultilineSelection() const {
    return m_core.HasSelection() && LineOf(m_core.Caret()) != LineOf(m_core.Anchor());
}

const std::vector<int32_t>& TextArea::LineStarts() const {
    return m_layout->LineStarts();
}

int32_t TextArea::LineOf(int32_t index) const {
    return m_layout->LineOf(index);
}

int32_t TextArea::LineEnd(int32_t line) const {
    return m_layout->LineEnd(line, m_core.Length());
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
    const auto& typography = Theme().Typography;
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
    m_layout->Ensure(m_core.Text(), font, m_wordWrap, width);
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
    const auto text = std::u16string_view(m_core.Text())
                          .substr(static_cast<size_t>(row.Start), static_cast<size_t>(row.End - row.Start));
    // Only the row's start and cluster boundaries are candidates, so a click never lands inside a
    // character; ties keep the earlier one.
    return m_core.NearestBoundary(row.Start, row.End, m_rowWidths.Widths(font, text), p.X - textX);
}

// --- edit primitives ---------------------------------------------------------------------------------

void TextArea::OnTextEdited(const TextEditCore::Change& change) {
    m_layout->Replace(m_core.Text(), change.Start, change.Removed, change.Inserted);
    if (m_spans) m_spans.reset();
    // The whole text is converted only for someone who listens.
    if (TextChanged.HasHandlers()) TextChanged.Raise(Text());
}

void TextArea::PlaceCaret(int32_t index) {
    m_core.Select(index, index);
    m_core.RestartBlink();
}

void TextArea::MoveHorizontal(int direction, const KeyEvent& e) {
    if (e.IsShortcut()) {
        const int32_t line = LineOf(m_core.Caret());
        m_core.SetCaret(direction > 0 ? LineEnd(line) : m_layout->LineStarts()[static_cast<size_t>(line)],
                        e.Shift());
        return;
    }
    m_core.SetCaret(m_core.StepTarget(direction, e.Shift()), e.Shift());
}

void TextArea::MoveVertical(int direction, bool extend) {
    EnsureRowsForInput();
    const auto& rows = m_layout->Rows();
    const int32_t caret = m_core.Caret();
    if (!rows.empty()) {
        const int32_t row = m_layout->RowOf(caret);
        const int32_t column = caret - rows[static_cast<size_t>(row)].Start;
        const int32_t target = std::clamp(row + direction, 0, static_cast<int32_t>(rows.size()) - 1);
        if (target != row) {
            const auto& to = rows[static_cast<size_t>(target)];
            m_core.SetCaret(to.Start + std::min(to.End - to.Start, column), extend);
            return;
        }
    }
    m_core.SetCaret(direction < 0 ? 0 : m_core.Length(), extend);
}

void TextArea::SmartNewline() {
    m_core.DeleteSelection();
    const auto& text = m_core.Text();
    const int32_t caretBefore = m_core.Caret();
    const int32_t line = LineOf(caretBefore);
    const auto lineStart = static_cast<size_t>(m_layout->LineStarts()[static_cast<size_t>(line)]);
    size_t indentEnd = lineStart;
    while (indentEnd < text.size() && IsBlank(text[indentEnd]))
        ++indentEnd;
    const std::u16string indent = text.substr(lineStart, indentEnd - lineStart);

    char16_t prev = 0;
    for (int32_t i = caretBefore - 1; i >= 0; --i) {
        if (!IsBlank(text[static_cast<size_t>(i)])) {
            prev = text[static_cast<size_t>(i)];
            break;
        }
    }
    const char16_t next = caretBefore < LengthOf(text) ? text[static_cast<size_t>(caretBefore)] : char16_t(0);
    if (prev != u'{') {
        m_core.Insert(u"\n" + indent);
        return;
    }
    const std::u16string inner = indent + m_indentUnit;
    if (next != u'}') {
        m_core.Insert(u"\n" + inner);
        return;
    }
    // The brace pair opens onto three lines with the caret on the middle one.
    const int32_t caret = caretBefore + LengthOf(inner) + 1;
    m_core.Insert(u"\n" + inner + u"\n" + indent);
    PlaceCaret(caret);
}

bool TextArea::TryAutoClose(char16_t c) {
    const bool closing = c == u'"' || c == u'\'' || c == u')' || c == u']' || c == u'}';
    const int32_t caret = m_core.Caret();
    if (closing && !m_core.HasSelection() && caret < m_core.Length() &&
        m_core.Text()[static_cast<size_t>(caret)] == c) {
        // Typing the closer that is already there steps over it.
        PlaceCaret(caret + 1);
        return true;
    }
    const char16_t closer = CloserOf(c);
    if (closer == 0) return false;
    m_core.RecordStep(Step::Other);
    const int32_t min = SelectionStartIndex();
    const std::u16string selected(m_core.Selected());
    const std::u16string enclosed = c + selected + closer;
    // Without a selection the caret lands between the pair; with one, the text stays selected inside.
    m_core.Replace(min, SelectionEndIndex(), enclosed, min + 1 + LengthOf(selected), min + 1);
    return true;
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
        m_core.SetCaret(shortcut ? 0 : m_layout->LineStarts()[static_cast<size_t>(LineOf(m_core.Caret()))],
                        e.Shift());
        return true;
    case Key::End:
        m_core.SetCaret(shortcut ? m_core.Length() : LineEnd(LineOf(m_core.Caret())), e.Shift());
        return true;
    case Key::Backspace:
        m_core.RecordStep(Step::Deleting);
        m_core.Backspace();
        return true;
    case Key::Delete:
        m_core.RecordStep(Step::Deleting);
        m_core.DeleteForward();
        return true;
    case Key::Enter:
        m_core.RecordStep(Step::Other);
        if (m_autoIndent)
            SmartNewline();
        else
            m_core.Insert(u"\n");
        return true;
    default:
        break;
    }
    if (!shortcut) return false;
    switch (e.Key) {
    case Key::A:
        m_core.SelectAll();
        return true;
    case Key::C:
        m_core.CopySelection(*this);
        return true;
    case Key::V: {
        const auto clipboard = TextEditCore::ClipboardText(*this);
        if (!clipboard) return true;
        const auto pasted = Sanitize(*clipboard);
        // An empty clipboard is nothing to paste and leaves no undo step behind.
        if (pasted.empty()) return true;
        m_core.RecordStep(Step::Other);
        m_core.Insert(pasted);
        return true;
    }
    case Key::X:
        // Only what reached the clipboard is removed: without one, a cut would just lose the text.
        if (!m_core.HasSelection() || !TextEditCore::HasClipboard(*this)) return true;
        m_core.RecordStep(Step::Deleting);
        if (m_core.CopySelection(*this)) m_core.DeleteSelection();
        return true;
    default:
        return false;
    }
}

void TextArea::OnTextInput(char16_t character) {
    if (character < 0x20 || character == 0x7F) return;
    if (m_charFilter && m_charFilter(character)) {
        m_core.DropPendingUnit();
        return;
    }
    char16_t units[2];
    const auto typed = m_core.JoinTyped(character, units);
    if (typed.empty()) return;
    if (typed.size() == 1 && m_autoCloseBrackets && TryAutoClose(character)) {
        if (m_charTyped) m_charTyped(character);
        return;
    }
    m_core.RecordStep(Step::Typing);
    m_core.Insert(typed);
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
    PlaceCaret(IndexFromPoint({e.X, e.Y}));
}

void TextArea::OnPointerMove(const PointerEvent& e) {
    SetCursor(m_gutterClicked && InGutter(e.X) ? CursorType::Hand : CursorType::IBeam);
    if (IsPressed()) {
        m_core.Select(IndexFromPoint({e.X, e.Y}), m_core.Anchor());
        m_core.RestartBlink();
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
    m_core.FocusGained();
}

void TextArea::OnFocusLost() {
    m_core.FocusLost();
}

// --- frame -------------------------------------------------------------------------------------------

void TextArea::Update(float dt) {
    m_core.Tick(dt);
    if (IsFocused()) RequestFrameIn(m_core.UntilBlinkChange());
    UiElement::Update(dt);
}

void TextArea::Layout() {
    if (m_autoSize) TextEditCore::AutoSize(*this, 3 * EditorFont().LineSpacing() + 2 * Padding);
    UiElement::Layout();
}

} // namespace Vantrel
