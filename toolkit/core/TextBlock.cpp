/*
 * Shows word-wrapped text and lets the user select and copy it. Setters mark the wrap as due,
 * Layout wraps again when needed and sets the height, and OnDraw paints the lines it finds in
 * m_lines. Selection positions are UTF-16 offsets into the wrapped lines with one unit between
 * neighbours, not into m_text, so IndexAt, DrawSelection and SelectedText must count alike. An
 * anchor of -1 means there is no selection.
 */
#include "Toolkit/Core/TextBlock.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include "vt/encoding.h"
#include "vt/text.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

namespace {

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// Width of the first count code units of a line with the primary font alone.
float PrefixWidth(const Gfx::Font& font, const std::u16string& line, int32_t count) {
    if (count <= 0) return 0;
    return font.MeasureText(std::u16string_view(line).substr(0, std::size_t(count)));
}

// The line feed between lines is the extra unit per line that IndexAt and DrawSelection count.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) joined += '\n';
        joined += lines[i];
    }
    return joined;
}

} // namespace

void TextBlock::SetText(std::string value) {
    if (value == m_text) return;
    m_text = std::move(value);
    m_wrapDue = true;
    // The old positions refer to the old text's lines, so the selection goes with them.
    m_anchor = -1;
}

void TextBlock::SetFontSize(float value) {
    if (value == m_fontSize) return;
    m_fontSize = value;
    m_wrapDue = true;
}

void TextBlock::SetBold(bool value) {
    if (value == m_bold) return;
    m_bold = value;
    m_wrapDue = true;
}

void TextBlock::SetSelectable(bool value) {
    m_selectable = value;
    // Focus follows selectability because the copy shortcut in OnKeyDown is all this block does
    // with keys.
    SetIsFocusable(value);
    if (!value) m_anchor = -1;
}

Gfx::Font TextBlock::MakeFont() const {
    const auto& typography = Theme().Typography;
    return m_bold ? typography.BoldFont(m_fontSize) : typography.Font(m_fontSize);
}

float TextBlock::LineHeight() const {
    return m_fontSize * Theme().Typography.Scale * m_lineSpacing;
}

void TextBlock::Wrap() {
    // Noted before the early return below, so Layout doesn't wrap an empty block again each time;
    // it compares against these two values.
    m_wrappedWidth = Bounds().Width();
    m_wrappedScale = Theme().Typography.Scale;
    m_wrapDue = false;
    m_lines.clear();
    if (m_text.empty() || m_wrappedWidth <= 0) return;
    const Gfx::Font font = MakeFont();
    std::string_view rest = m_text;
    for (;;) {
        // In the last paragraph lineFeed is npos, and substr then takes everything left.
        const std::size_t lineFeed = rest.find('\n');
        const std::string_view paragraph = rest.substr(0, lineFeed);
        std::string line;
        bool started = false;
        std::string_view words = paragraph;
        while (!words.empty()) {
            const std::size_t space = words.find(' ');
            const std::string_view word = words.substr(0, space);
            words = space == std::string_view::npos ? std::string_view() : words.substr(space + 1);
            // Runs of spaces collapse: the empty pieces between them are no words.
            if (word.empty()) continue;
            // The first word is taken unmeasured, so a line doesn't start out empty because its
            // word is too wide.
            if (!started) {
                line.assign(word);
                started = true;
                continue;
            }
            std::string candidate = line;
            candidate += ' ';
            candidate += word;
            if (GlyphFallback::Measure(candidate, font) <= m_wrappedWidth) {
                line = std::move(candidate);
            } else {
                // A word wider than the block stays whole on its own line and overflows.
                m_lines.push_back(std::move(line));
                // The line was just moved from, so it is given a new value before being read
                // again.
                line.assign(word);
            }
        }
        // Pushed even without words, so "a\n\nb" gives three lines, the middle one empty, and a
        // closing line feed adds an empty last line.
        m_lines.push_back(std::move(line));
        if (lineFeed == std::string_view::npos) break;
        rest = rest.substr(lineFeed + 1);
    }
}

void TextBlock::Layout() {
    const float scale = Theme().Typography.Scale;
    const auto& b = Bounds();
    // Width changes of up to half a unit keep the current wrap. The scale is compared as well,
    // since a new one changes the measured widths without any setter being called.
    if (m_wrapDue || std::fabs(b.Width() - m_wrappedWidth) > 0.5f || scale != m_wrappedScale) Wrap();
    // A block hidden by emptying its bounds stays hidden: growing it to its lines would undo that.
    if (!IsParked()) {
        // An empty block still takes the height of one line.
        const float height = float(std::max<std::size_t>(1, m_lines.size())) * LineHeight();
        SelfSize(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right, b.Top + height));
    }
    UiElement::Layout();
}

float TextBlock::LineLeft(const std::string& line, const Gfx::Font& font) const {
    const auto& b = Bounds();
    if (m_textAlignment == Alignment::Stretch || m_textAlignment == Alignment::Start) return b.Left;
    float width = GlyphFallback::Measure(line, font);
    // Tracking goes between units, so five units have four gaps and a tracking of 2 adds 8.
    if (m_tracking > 0 && !line.empty()) width += m_tracking * float(vt::text::Utf16Length(line) - 1);
    // A line wider than the block has no free space and starts at the left edge under any
    // alignment.
    const float free = std::max(0.0f, b.Width() - width);
    return m_textAlignment == Alignment::Center ? b.Left + free / 2 : b.Left + free;
}

void TextBlock::OnDraw(Gfx::Canvas& canvas) {
    if (m_lines.empty()) return;
    const Gfx::Font font = MakeFont();
    // Painted first so the text lies on top of the highlight.
    if (m_anchor >= 0 && m_end >= 0 && m_anchor != m_end) DrawSelection(canvas, font);
    const auto& colors = Theme().Colors;
    const Gfx::Paint paint(m_color.value_or(IsEffectivelyEnabled() ? colors.TextMuted : colors.TextDisabled),
                           true);
    const auto metrics = font.Metrics();
    const float lineHeight = LineHeight();
    // Centres the span from ascent to descent in the line: with line height 20, ascent -12 and
    // descent 4, the baseline lies 10 + 4 = 14 below the top.
    float baseline = Bounds().Top + lineHeight / 2 - (metrics.Ascent + metrics.Descent) / 2;
    // Nothing is clipped: lines below the bounds are drawn too.
    for (const auto& line : m_lines) {
        GlyphFallback::DrawTracked(canvas, line, LineLeft(line, font), baseline, m_tracking, font, paint);
        baseline += lineHeight;
    }
}

void TextBlock::DrawSelection(Gfx::Canvas& canvas, const Gfx::Font& font) const {
    const int32_t lo = std::min(m_anchor, m_end);
    const int32_t hi = std::max(m_anchor, m_end);
    const float lineHeight = LineHeight();
    const Gfx::Paint paint(Theme().Colors.Selection, true);
    int32_t g = 0;
    float top = Bounds().Top;
    for (const auto& line : m_lines) {
        const int32_t n = vt::text::Utf16Length(line);
        // Here g is the line's first position and g + n the break after it. With lines "ab" and
        // "cd" the second starts at 3, so a selection from 1 to 4 touches both.
        if (g < hi && lo < g + n + 1) {
            const std::u16string units = vt::encoding::Utf8ToUtf16(line);
            const int32_t a = std::clamp(lo - g, 0, n);
            const int32_t b = std::clamp(hi - g, 0, n);
            const float left = LineLeft(line, font);
            const float x1 = left + PrefixWidth(font, units, a);
            float x2 = left + PrefixWidth(font, units, b);
            // The selection runs on past this line's end: show the space the wrap took.
            if (g + n < hi && n > 0) x2 += font.MeasureText(std::string_view(" "));
            if (x1 < x2) canvas.DrawRect(Gfx::Rect::FromLTRB(x1, top, x2, top + lineHeight), paint);
        }
        g += n + 1;
        top += lineHeight;
    }
}

int32_t TextBlock::IndexAt(float x, float y) const {
    if (m_lines.empty()) return 0;
    const float lineHeight = std::max(1.0f, LineHeight());
    const float rows = std::trunc((y - Bounds().Top) / lineHeight);
    const int32_t last = int32_t(m_lines.size()) - 1;
    // The limits are applied while the row is still a float, because casting one outside the
    // int32_t range is undefined. Points above or below the text land on the first or last line.
    const int32_t row = rows < 0 ? 0 : rows > float(last) ? last : int32_t(rows);
    int32_t index = 0;
    for (int32_t i = 0; i < row; ++i)
        index += vt::text::Utf16Length(m_lines[std::size_t(i)]) + 1;
    const Gfx::Font font = MakeFont();
    const std::string& line = m_lines[std::size_t(row)];
    const std::u16string units = vt::encoding::Utf8ToUtf16(line);
    const float left = LineLeft(line, font);
    const int32_t n = int32_t(units.size());
    // The number of characters whose middle lies left of the pointer; a surrogate pair is one
    // character, so the position never lands inside it.
    int32_t k = 0;
    while (k < n) {
        const int32_t step = IsHighSurrogate(units[std::size_t(k)]) && k + 1 < n ? 2 : 1;
        const float half =
            font.MeasureText(std::u16string_view(units).substr(std::size_t(k), std::size_t(step))) / 2;
        // With two characters 10 wide and left at 0, x = 14 passes the first middle at 5 but not
        // the second at 15, so k ends at 1.
        if (x <= left + PrefixWidth(font, units, k) + half) break;
        k += step;
    }
    return index + k;
}

std::string TextBlock::SelectedText() const {
    if (m_anchor < 0 || m_end < 0 || m_anchor == m_end) return {};
    const std::string joined = JoinLines(m_lines);
    const int32_t length = vt::text::Utf16Length(joined);
    // The lines can be wrapped again, or emptied at zero width, while a selection stands, so both
    // ends are held within the present text.
    const int32_t lo = std::clamp(std::min(m_anchor, m_end), 0, length);
    const int32_t hi = std::clamp(std::max(m_anchor, m_end), 0, length);
    return vt::text::Utf16Substring(joined, lo, hi - lo);
}

void TextBlock::OnPointerDown(const PointerEvent& e) {
    if (!m_selectable) return;
    // Both ends start at the same place, which counts as nothing selected until the pointer moves.
    m_anchor = m_end = IndexAt(e.X, e.Y);
}

void TextBlock::OnPointerMove(const PointerEvent& e) {
    // A drag needs both a held press and an anchor; SetText may have cleared the anchor in
    // mid-drag.
    if (!m_selectable || !IsPressed() || m_anchor < 0) return;
    m_end = IndexAt(e.X, e.Y);
}

bool TextBlock::OnKeyDown(const KeyEvent& e) {
    if (!m_selectable || e.Key != Key::C || !e.IsShortcut()) return false;
    std::string selected = SelectedText();
    // With nothing selected the clipboard is left as it was and the key is reported as not
    // handled.
    if (selected.empty()) return false;
    CopyToClipboard(std::move(selected));
    return true;
}

} // namespace Vantrel
