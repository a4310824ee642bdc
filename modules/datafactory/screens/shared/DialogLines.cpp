/*
 * Stacks text lines from the top of its bounds with an optional info bar below; PreferredHeight
 * and Layout must use the same line height and gap, or the bar would not fit the height asked for.
 */
#include "DataFactory/Presentation/DialogLines.h"

namespace Vantrel::DataFactory::Presentation {

namespace {
constexpr float LineHeight = 20;
constexpr float BodyWidthWithoutBounds = 408;
} // namespace

DialogLines::DialogLines(const std::vector<std::string>& lines, std::shared_ptr<InfoBar> bar)
    : m_bar(std::move(bar)) {
    for (const auto& line : lines) {
        auto block = std::make_shared<TextBlock>(line);
        block->SetFontSize(12.5f);
        m_lines.push_back(block);
        Children().Add(block);
    }
    if (m_bar) Children().Add(m_bar);
}

// Three lines and a bar measuring 40 give 3 * 20 + 8 + 40 = 108. Before the panel has a width, the
// bar is measured at 408 instead.
float DialogLines::PreferredHeight() const {
    float height = LineHeight * static_cast<float>(m_lines.size());
    if (m_bar)
        height += 8 + m_bar->MeasuredHeight(Bounds().Width() > 0 ? Bounds().Width() : BodyWidthWithoutBounds);
    return height;
}

void DialogLines::Layout() {
    const auto b = Bounds();
    float y = b.Top;
    for (const auto& line : m_lines) {
        line->SetBounds(Gfx::Rect::FromXYWH(b.Left, y, b.Width(), LineHeight));
        y += LineHeight;
    }
    if (m_bar)
        m_bar->SetBounds(Gfx::Rect::FromXYWH(b.Left, y + 8, b.Width(), m_bar->MeasuredHeight(b.Width())));
    Panel::Layout();
}

} // namespace Vantrel::DataFactory::Presentation
