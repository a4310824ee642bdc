#pragma once

// Read-only label/value facts in two columns; a long value wraps onto further lines and its row
// grows with it. Detail panes size themselves by PreferredHeight.

#include "Toolkit/Core/Panel.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel {

class TextBlock;

class FactsGrid : public Panel {
public:
    using Fact = std::pair<std::string, std::string>;

    static constexpr float RowHeight = 22;

    float LabelWidth() const { return m_labelWidth; }
    void SetLabelWidth(float value) { m_labelWidth = value; }
    const std::vector<Fact>& Facts() const { return m_facts; }
    // The height of the last layout; before a layout with usable bounds, 22 per fact.
    float PreferredHeight() const;

    // Replaces the facts and lays them out at once.
    void Show(std::vector<Fact> facts);
    // The height of one line of the block.
    static float SingleLineHeight(const TextBlock& block);

    void Layout() override;

private:
    float m_labelWidth = 104;
    std::vector<Fact> m_facts;
    std::vector<std::pair<std::shared_ptr<TextBlock>, std::shared_ptr<TextBlock>>> m_blocks;
    float m_measuredHeight = -1;
};

} // namespace Vantrel
