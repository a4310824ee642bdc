/*
 * Shows label and value pairs in two columns of text blocks, where a value that wraps makes its
 * row taller. Show replaces the blocks and lays them out at once; Layout stacks the rows and
 * records their total height, which PreferredHeight then reports.
 */
#include "Toolkit/Views/FactsGrid.h"

#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/Theme.h"

#include <algorithm>

namespace Vantrel {

namespace {

constexpr float FactFontSize = 12.5f;

std::shared_ptr<TextBlock> MakeBlock(const std::string& text) {
    auto block = std::make_shared<TextBlock>(text);
    block->SetFontSize(FactFontSize);
    return block;
}

} // namespace

float FactsGrid::PreferredHeight() const {
    // A negative height means not yet measured, and one plain row per fact is assumed.
    return m_measuredHeight >= 0 ? m_measuredHeight : static_cast<float>(m_facts.size()) * RowHeight;
}

float FactsGrid::SingleLineHeight(const TextBlock& block) {
    return block.LineHeight();
}

void FactsGrid::Show(std::vector<Fact> facts) {
    // The old blocks must leave the children before the list that names them is cleared.
    for (const auto& [label, value] : m_blocks) {
        Children().Remove(label);
        Children().Remove(value);
    }
    m_blocks.clear();
    m_facts = std::move(facts);
    const auto muted = Theme().Colors.TextMuted;
    for (const auto& [label, value] : m_facts) {
        auto labelBlock = MakeBlock(label);
        labelBlock->SetColor(muted);
        auto valueBlock = MakeBlock(value);
        Children().Add(labelBlock);
        Children().Add(valueBlock);
        m_blocks.emplace_back(std::move(labelBlock), std::move(valueBlock));
    }
    Layout();
}

void FactsGrid::Layout() {
    // The labels take the muted colour of the theme the grid draws with now: Show may have run
    // before a scene reached the grid.
    const auto muted = Theme().Colors.TextMuted;
    for (const auto& [label, value] : m_blocks)
        label->SetColor(muted);
    const auto& b = Bounds();
    if (m_labelWidth < b.Width() && b.Height() > 0) {
        const float valueWidth = std::max(0.0f, b.Width() - m_labelWidth);
        const float valueLeft = b.Left + m_labelWidth;
        float y = b.Top;
        for (const auto& [label, value] : m_blocks) {
            // The value is placed twice: laying it out at one row's height first lets it wrap to
            // the width, and its resulting height then sizes the row.
            value->Place(Gfx::Rect::FromXYWH(valueLeft, y, valueWidth, RowHeight));
            value->Layout();
            // Wrapped rows keep the padding of a single line. With rows of 24 and lines of 16, a
            // value 48 high gives 48 + 24 - 16 = 56.
            const float height =
                std::max(RowHeight, value->Bounds().Height() + RowHeight - SingleLineHeight(*value));
            label->Place(Gfx::Rect{b.Left, y, valueLeft, y + height});
            value->Place(Gfx::Rect::FromXYWH(valueLeft, y, valueWidth, height));
            for (auto* block : {label.get(), value.get()}) {
                block->SetIsArranged(true);
                // Undoes the hiding below once there is room again.
                block->SetIsVisible(true);
            }
            y += height;
        }
        m_measuredHeight = y - b.Top;
    } else {
        // A block with no room wraps to a zero width, so it is hidden rather than left to grow back.
        for (const auto& [label, value] : m_blocks) {
            for (auto* block : {label.get(), value.get()}) {
                block->Place(Gfx::Rect());
                block->SetIsArranged(true);
                block->SetIsVisible(false);
            }
        }
    }
    Panel::Layout();
}

} // namespace Vantrel
