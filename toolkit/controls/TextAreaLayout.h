#pragma once

// The text area's index of its text: where every logical line starts and how lines break into
// visual rows. An edit replaces only the rows of the lines it touched and shifts the rest, so typing
// into a long document measures one line, not the whole text. A full rebuild happens only when the
// wrap flag, the font or (with wrapping) the column width changes.

#include "Toolkit/Controls/TextArea.h"

#include "Gfx/Font.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

// The highlighter's output sorted by start, and for every position the furthest end reached so far,
// so that the spans touching a row are found by binary search rather than by walking them all.
struct TextArea::SpanCache {
    std::vector<TextSpan> Spans;
    std::vector<int64_t> FurthestEnd;
};

class TextAreaLayout {
public:
    using Row = TextAreaRow;

    TextAreaLayout() { m_lineStarts.push_back(0); }

    // The whole text is new: line starts are rebuilt now, rows on the next Ensure.
    void Reset(std::u16string_view text);
    // The text (already changed) had `removed` units at `start` replaced by `inserted` units.
    void Replace(std::u16string_view text, int32_t start, int32_t removed, int32_t inserted);
    // Brings the rows in line with the font, the wrap flag and the width.
    void Ensure(std::u16string_view text, const Gfx::Font& font, bool wrap, float width);

    const std::vector<int32_t>& LineStarts() const { return m_lineStarts; }
    // Only meaningful after Ensure.
    const std::vector<Row>& Rows() const { return m_rows; }
    int32_t LineCount() const { return static_cast<int32_t>(m_lineStarts.size()); }
    int32_t LineOf(int32_t index) const;
    int32_t LineEnd(int32_t line, int32_t length) const;
    // The last row starting at or before index; 0 when there are no rows.
    int32_t RowOf(int32_t index) const;

    // How many logical lines have been broken into rows since construction: what an edit costs.
    uint64_t LinesLaidOut() const { return m_linesLaidOut; }

    // How many units of r fit into width when each character is measured by its own advance; at
    // least the first character's units.
    static int32_t CharsThatFit(const Gfx::Font& font, std::u16string_view r, float width);
    // widths[i] is the advance width of the first i units of text (the second unit of a surrogate
    // pair adds nothing); hit testing and drawing both place text by these.
    static void PrefixWidths(const Gfx::Font& font, std::u16string_view text, std::vector<float>& widths);

private:
    void LayOutLine(std::u16string_view text, int32_t line, std::vector<Row>& out);
    void AppendWrapped(std::u16string_view text, int32_t line, int32_t s, int32_t e, std::vector<Row>& out);

    std::vector<int32_t> m_lineStarts;
    std::vector<Row> m_rows;
    bool m_rowsValid = false;
    bool m_wrap = false;
    float m_width = -1;
    Gfx::Font m_font;
    uint64_t m_linesLaidOut = 0;

    // Scratch of the line being wrapped: per character its units and its advance.
    std::vector<uint16_t> m_glyphs;
    std::vector<float> m_advances;
    std::vector<int32_t> m_units;
};

} // namespace Vantrel
