#include "controls/TextAreaLayout.h"
#include "Toolkit/Core/MeasuredPrefixes.h"
#include "Toolkit/Core/TextEditCore.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

namespace {

using TextUnits::IsHighSurrogate;
using TextUnits::IsLowSurrogate;
using TextUnits::LengthOf;

// Splits r into characters (a high surrogate with the unit after it is one character of two units)
// and measures each by its own advance.
void MeasureCharacters(const Gfx::Font& font, std::u16string_view r, std::vector<uint16_t>& glyphs,
                       std::vector<float>& advances, std::vector<int32_t>& units) {
    glyphs.clear();
    units.clear();
    for (size_t i = 0; i < r.size();) {
        char32_t codepoint = r[i];
        int32_t count = 1;
        if (IsHighSurrogate(r[i]) && i + 1 < r.size()) {
            const char16_t low = r[i + 1];
            if (IsLowSurrogate(low))
                codepoint = 0x10000 + ((char32_t(r[i]) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
            count = 2;
        }
        glyphs.push_back(font.GlyphId(codepoint));
        units.push_back(count);
        i += static_cast<size_t>(count);
    }
    advances.resize(glyphs.size());
    font.GetAdvances(glyphs, advances);
}

// Units of the characters from `first` on that fit into width; at least the first character's.
int32_t FitFrom(const std::vector<float>& advances, const std::vector<int32_t>& units, size_t first,
                float width) {
    if (first >= advances.size()) return 0;
    float sum = advances[first];
    int32_t count = units[first];
    for (size_t k = first + 1; k < advances.size(); ++k) {
        sum += advances[k];
        if (sum > width) break;
        count += units[k];
    }
    return count;
}

} // namespace

void TextAreaLayout::Reset(std::u16string_view text) {
    m_lineStarts.clear();
    m_lineStarts.push_back(0);
    for (int32_t i = 0; i < LengthOf(text); ++i)
        if (text[static_cast<size_t>(i)] == u'\n') m_lineStarts.push_back(i + 1);
    m_rowsValid = false;
}

void TextAreaLayout::Replace(std::u16string_view text, int32_t start, int32_t removed, int32_t inserted) {
    // Old lines firstLine..lastLine held the replaced range; they become firstLine..firstLine + added.
    const int32_t firstLine = LineOf(start);
    const int32_t lastLine = LineOf(start + removed);
    const int32_t delta = inserted - removed;

    std::vector<int32_t> added;
    for (int32_t i = start; i < start + inserted; ++i)
        if (text[static_cast<size_t>(i)] == u'\n') added.push_back(i + 1);
    const int32_t lineDelta = static_cast<int32_t>(added.size()) - (lastLine - firstLine);

    auto tail = m_lineStarts.begin() + lastLine + 1;
    for (auto it = tail; it != m_lineStarts.end(); ++it)
        *it += delta;
    m_lineStarts.erase(m_lineStarts.begin() + firstLine + 1, tail);
    m_lineStarts.insert(m_lineStarts.begin() + firstLine + 1, added.begin(), added.end());

    if (!m_rowsValid) return;
    auto byLine = [](const Row& row, int32_t line) { return row.Line < line; };
    const auto from = std::lower_bound(m_rows.begin(), m_rows.end(), firstLine, byLine);
    const auto to = std::lower_bound(from, m_rows.end(), lastLine + 1, byLine);
    for (auto it = to; it != m_rows.end(); ++it) {
        it->Line += lineDelta;
        it->Start += delta;
        it->End += delta;
    }
    std::vector<Row> fresh;
    for (int32_t line = firstLine; line <= firstLine + static_cast<int32_t>(added.size()); ++line)
        LayOutLine(text, line, fresh);
    const auto at = m_rows.erase(from, to);
    m_rows.insert(at, fresh.begin(), fresh.end());
}

void TextAreaLayout::Ensure(std::u16string_view text, const Gfx::Font& font, bool wrap, float width) {
    // Without wrapping the width and the font do not shape the rows, so they are not compared.
    if (m_rowsValid && wrap == m_wrap &&
        (!wrap || (std::fabs(m_width - width) < 0.5f && SameFontMeasure(font, m_font))))
        return;
    m_wrap = wrap;
    m_width = width;
    m_font = font;
    m_rows.clear();
    m_rows.reserve(m_lineStarts.size());
    for (int32_t line = 0; line < LineCount(); ++line)
        LayOutLine(text, line, m_rows);
    m_rowsValid = true;
}

void TextAreaLayout::LayOutLine(std::u16string_view text, int32_t line, std::vector<Row>& out) {
    ++m_linesLaidOut;
    const int32_t s = m_lineStarts[static_cast<size_t>(line)];
    const int32_t e = LineEnd(line, LengthOf(text));
    if (!m_wrap || m_width <= 0) {
        out.push_back({line, s, e, false});
        return;
    }
    AppendWrapped(text, line, s, e, out);
}

void TextAreaLayout::AppendWrapped(std::u16string_view text, int32_t line, int32_t s, int32_t e,
                                   std::vector<Row>& out) {
    if (s == e) {
        out.push_back({line, s, e, false});
        return;
    }
    const auto whole = text.substr(static_cast<size_t>(s), static_cast<size_t>(e - s));
    MeasureCharacters(m_font, whole, m_glyphs, m_advances, m_units);
    size_t character = 0;
    int32_t offset = 0; // units of `whole` already placed in rows
    bool first = true;
    while (offset < LengthOf(whole)) {
        const auto r = whole.substr(static_cast<size_t>(offset));
        int32_t c = FitFrom(m_advances, m_units, character, m_width);
        if (c >= LengthOf(r)) {
            out.push_back({line, s + offset, e, !first});
            return;
        }
        // Break after the last space that fits, so the space stays at the end of its row.
        const auto d = static_cast<size_t>(c >= 2 ? c - 1 : 0);
        const auto p = r.find_last_of(u' ', d);
        if (p != std::u16string_view::npos && p > 0)
            c = static_cast<int32_t>(p) + 1;
        else if (c <= 1)
            c = 1;
        out.push_back({line, s + offset, s + offset + c, !first});
        first = false;
        for (int32_t taken = 0; taken < c && character < m_units.size(); ++character)
            taken += m_units[character];
        offset += c;
    }
}

int32_t TextAreaLayout::CharsThatFit(const Gfx::Font& font, std::u16string_view r, float width) {
    std::vector<uint16_t> glyphs;
    std::vector<float> advances;
    std::vector<int32_t> units;
    MeasureCharacters(font, r, glyphs, advances, units);
    return FitFrom(advances, units, 0, width);
}

void TextAreaLayout::PrefixWidths(const Gfx::Font& font, std::u16string_view text,
                                  std::vector<float>& widths) {
    thread_local std::vector<uint16_t> glyphs;
    thread_local std::vector<float> advances;
    thread_local std::vector<int32_t> units;
    MeasureCharacters(font, text, glyphs, advances, units);
    widths.assign(text.size() + 1, 0.0f);
    size_t at = 0;
    float sum = 0;
    for (size_t k = 0; k < units.size(); ++k) {
        for (int32_t u = 0; u < units[k]; ++u)
            widths[at + static_cast<size_t>(u) + 1] = u + 1 == units[k] ? sum + advances[k] : sum;
        sum += advances[k];
        at += static_cast<size_t>(units[k]);
    }
}

int32_t TextAreaLayout::LineOf(int32_t index) const {
    const auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), index);
    return std::max(0, static_cast<int32_t>(it - m_lineStarts.begin()) - 1);
}

int32_t TextAreaLayout::LineEnd(int32_t line, int32_t length) const {
    if (line + 1 < LineCount()) return m_lineStarts[static_cast<size_t>(line + 1)] - 1;
    return length;
}

int32_t TextAreaLayout::RowOf(int32_t index) const {
    int32_t lo = 0;
    int32_t hi = static_cast<int32_t>(m_rows.size()) - 1;
    while (lo < hi) {
        const int32_t mid = (lo + hi + 1) / 2;
        if (index < m_rows[static_cast<size_t>(mid)].Start)
            hi = mid - 1;
        else
            lo = mid;
    }
    return std::max(0, lo);
}

} // namespace Vantrel
