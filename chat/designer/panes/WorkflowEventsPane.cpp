/*
 * Collects event rows that may be posted from other threads and paints them wrapped, newest last.
 * Post and Clear change only the pending list and a flag under the lock; Drain, which Layout calls
 * first, carries both over into m_rows. Counting, copying and drawing read m_rows without the
 * lock, so they belong on the thread that drains, and a posted row shows up in them only after a
 * drain.
 */
#include "Chat/Workspace/Workflows/Ui/WorkflowEventsPane.h"

#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include <fmt/format.h>

#include <algorithm>

namespace Vantrel::Workflows::Ui {
namespace {

constexpr float Inset = 14;
constexpr float RowsTop = 44;
constexpr float TextLeft = 58;

Gfx::Color ToneColor(const ColorTokens& colors, WorkflowEventTone tone) {
    switch (tone) {
    case WorkflowEventTone::Routing: return colors.AccentText;
    case WorkflowEventTone::Approval: return colors.StatusNew;
    case WorkflowEventTone::Completion: return colors.StatusPass;
    case WorkflowEventTone::Step: break;
    }
    // Step rows are the quiet ones, but still text to read: the disabled colour fades out on a light
    // background.
    return colors.TextMuted;
}

} // namespace

WorkflowEventsPane::WorkflowEventsPane() {
    m_header = std::make_shared<Label>("Events");
    m_header->SetFontSize(13);
    m_header->SetBold(true);
    m_count = std::make_shared<Label>();
    m_count->SetFontSize(10.5f);
    m_count->SetColorToken(&ColorTokens::TextMuted);
    m_copy = std::make_shared<Button>();
    m_copy->SetVariant(ButtonVariant::Subtle);
    m_copy->SetGlyph(IconGlyph::Copy);
    m_copy->SetGlyphSize(14);
    m_copy->SetTooltip("Copy events");
    Children().Add(m_header);
    Children().Add(m_count);
    Children().Add(m_copy);
    m_copy->Clicked.Add([this] { CopyNow(); });
}

void WorkflowEventsPane::Post(WorkflowEventRow row) {
    std::lock_guard lock(m_lock);
    m_pending.push_back(std::move(row));
}

// The shown rows are not touched here, because they are read without the lock; the flag leaves
// their removal to Drain. Post A, Clear, Post B and then a drain leaves just B.
void WorkflowEventsPane::Clear() {
    std::lock_guard lock(m_lock);
    m_pending.clear();
    m_clearDue = true;
}

void WorkflowEventsPane::Drain() {
    std::vector<WorkflowEventRow> taken;
    bool clear = false;
    {
        // Swapping keeps the lock for a moment only, however many rows wait, and taking the flag
        // in the same scope keeps a clear together with the rows posted after it.
        std::lock_guard lock(m_lock);
        taken.swap(m_pending);
        clear = m_clearDue;
        m_clearDue = false;
    }
    // The old rows have to go before the new ones are added, since what was taken was posted after
    // the clear.
    if (clear) m_rows.clear();
    for (auto& row : taken) m_rows.push_back(std::move(row));
}

std::string WorkflowEventsPane::AsText() const {
    std::string text;
    for (const auto& row : m_rows) {
        if (!text.empty()) text += '\n';
        // The seconds are padded to six characters so that the texts line up: 3.5 becomes "
        // 3.50s" followed by two spaces and the text.
        text += fmt::format("{:6.2f}s  {}", row.Seconds, row.Text);
    }
    return text;
}

void WorkflowEventsPane::CopyNow() {
    CopyRequested.Raise(AsText());
}

void WorkflowEventsPane::Layout() {
    Drain();
    const auto& b = Bounds();
    const float w = std::max(0.0f, b.Width() - 2 * Inset);
    m_count->SetText(m_rows.empty() ? std::string() : fmt::format("{} \u00b7 newest last", m_rows.size()));
    m_header->Place(Gfx::Rect::FromXYWH(b.Left + Inset, b.Top + Inset, 70, 20));
    // From 88 with a width of w - 100 the count ends 40 short of the pane's right edge, 4 clear of
    // the copy button, which begins 36 short of it.
    m_count->Place(Gfx::Rect::FromXYWH(b.Left + 88, b.Top + 16, std::max(0.0f, w - 100), 16));
    m_copy->Place(Gfx::Rect::FromXYWH(b.Right - Inset - 22, b.Top + 12, 22, 22));
    Panel::Layout();
}

// Breaks greedily at spaces. A word wider than the room is not split but gets a line to itself,
// and an empty text still gives one empty line, so its row keeps its height.
std::vector<std::string> WorkflowEventsPane::LinesOf(std::string_view text, float width, const Gfx::Font& font) {
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at <= text.size()) {
        // Without a further space the end of the text stands in for one. For "ab cd" the breaks
        // are at 2 and 5, so the position goes 0, 3, 6 and the loop ends past the size of 5.
        const size_t space = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, space - at);
        std::string longer = line.empty() ? std::string(word) : line + ' ' + std::string(word);
        if (!line.empty() && font.MeasureText(longer) > width) {
            lines.push_back(std::move(line));
            line = std::string(word);
        } else {
            line = std::move(longer);
        }
        at = space + 1;
    }
    lines.push_back(std::move(line));
    return lines;
}

void WorkflowEventsPane::OnDraw(Gfx::Canvas& canvas) {
    Panel::OnDraw(canvas);
    const auto& b = Bounds();
    const auto& colors = Theme().Colors;
    const auto font = Theme().Typography.MonoFont(11);
    const auto metrics = font.Metrics();
    const float baselineInBand = (RowHeight - (metrics.Descent - metrics.Ascent)) / 2 - metrics.Ascent;
    // A long row wraps onto lines of its own under its text; what passes the pane's foot is cut there.
    const int saved = canvas.Save();
    canvas.ClipRect(b);
    float y = b.Top + RowsTop;
    // A pane narrower than its margins would give a negative room; it is held at 1, which puts the
    // words on separate lines.
    const float room = std::max(1.0f, b.Right - Inset - (b.Left + TextLeft));
    for (const auto& row : m_rows) {
        canvas.DrawSimpleText(fmt::format("{:5.2f}s", row.Seconds), b.Left + Inset, y + baselineInBand, font,
                              Gfx::Paint(colors.TextMuted));
        for (const auto& line : LinesOf(row.Text, room, font)) {
            canvas.DrawSimpleText(line, b.Left + TextLeft, y + baselineInBand, font,
                                  Gfx::Paint(ToneColor(colors, row.Tone)));
            y += RowHeight;
        }
    }
    if (m_streaming)
        canvas.DrawSimpleText("\u00b7 streaming \u2026", b.Left + Inset, y + baselineInBand, font,
                              Gfx::Paint(colors.TextMuted));
    canvas.RestoreToCount(saved);
}

} // namespace Vantrel::Workflows::Ui
