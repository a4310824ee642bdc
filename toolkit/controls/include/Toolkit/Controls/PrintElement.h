#pragma once

// The pieces of a printable page layout. They draw in fixed ink colours (paper is white whatever the
// screen theme is) and are never hit by the pointer. Without a print context, as in the designer,
// they show what they will print as placeholders in blue; the printing step hands each element the
// context of the page being printed.

#include "Toolkit/Core/UiElement.h"

#include "Gfx/Color.h"
#include "Gfx/Font.h"

#include "vt/datetime.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vt {
class TimeProvider;
}

namespace Vantrel {

// What is known while one page prints.
struct PrintContext {
    // 1-based.
    int32_t Page = 1;
    int32_t Pages = 1;
    vt::DateTime PrintedAt;
    // The device prints characters only.
    bool TextMode = false;

    // A context stamped with the clock's local time, so that every page of one print run (and a test
    // with a pinned clock) shows the same moment.
    static PrintContext Now(int32_t page, int32_t pages, bool textMode, const vt::TimeProvider& clock);
};
VT_RECORD(PrintContext, "Vantrel.PrintContext", (Page, Pages, PrintedAt, TextMode), ())

VT_DEFINE_ENUM(PrintTextAlignment, int32_t, "Vantrel.PrintTextAlignment", (Left, Center, Right))

class PrintElement : public UiElement {
public:
    // Near-black ink of printed text and bars, and the blue of placeholders.
    static constexpr Gfx::Color Ink = 0xFF1F2023;
    static constexpr Gfx::Color PlaceholderInk = 0xFF2F66E0;

    PrintElement();

    const std::optional<PrintContext>& Context() const { return m_context; }
    void SetContext(std::optional<PrintContext> value) { m_context = std::move(value); }

    // The theme's monospaced font when mono (mono wins over bold), else its bold or regular font.
    Gfx::Font FontFor(float size, bool bold, bool mono) const;
    // Where a line of that width starts across the bounds.
    float StartX(float textWidth, PrintTextAlignment alignment) const;
    // The baseline that centres one line of the font vertically in the bounds.
    float Baseline(const Gfx::Font& font) const;

private:
    std::optional<PrintContext> m_context;
};

// One piece of a printed line: placeholders are drawn in blue.
struct PrintRun {
    std::string Text;
    bool IsPlaceholder = false;
};
VT_RECORD(PrintRun, "Vantrel.PrintRun", (Text, IsPlaceholder), ())

// A print element that is one aligned line of text runs.
class PrintTextElement : public PrintElement {
public:
    // In page points.
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    // Ignored in text mode.
    bool Bold() const { return m_bold; }
    void SetBold(bool value) { m_bold = value; }
    PrintTextAlignment TextAlignment() const { return m_textAlignment; }
    void SetTextAlignment(PrintTextAlignment value) { m_textAlignment = value; }

    // The line as it prints now (or its placeholders without a context).
    virtual std::vector<PrintRun> Runs() const = 0;
    // The run texts joined.
    std::string Resolved() const;

    void OnDraw(Gfx::Canvas& canvas) override;

private:
    float m_fontSize = 8;
    bool m_bold = false;
    PrintTextAlignment m_textAlignment = PrintTextAlignment::Left;
};

} // namespace Vantrel
