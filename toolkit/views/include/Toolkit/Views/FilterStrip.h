#pragma once

// The band above a list that holds its filter controls in one row: the status segments, the saved
// list picker and the search box. When the row is too narrow the search shrinks and then goes, then
// the list picker goes, and the segments are squeezed last. The page configures the three controls.

#include "Toolkit/Core/Panel.h"

#include <memory>

namespace Vantrel {

class ComboBox;
class SearchBox;
class SegmentedControl;

class FilterStrip : public Panel {
public:
    static constexpr float RowHeight = 28;
    static constexpr float ListWidth = 176;
    static constexpr float SearchWidth = 240;
    static constexpr float MinimumSearchWidth = 120;

    FilterStrip();

    float SegmentsOwnWidth() const { return m_segmentsOwnWidth; }
    void SetSegmentsOwnWidth(float value) { m_segmentsOwnWidth = value; }
    const std::shared_ptr<SegmentedControl>& Segments() const { return m_segments; }
    const std::shared_ptr<ComboBox>& List() const { return m_list; }
    const std::shared_ptr<SearchBox>& Search() const { return m_search; }
    bool ShowSearch() const { return m_showSearch; }
    void SetShowSearch(bool value) { m_showSearch = value; }

    void Layout() override;

private:
    float m_segmentsOwnWidth = 236;
    std::shared_ptr<SegmentedControl> m_segments;
    std::shared_ptr<ComboBox> m_list;
    std::shared_ptr<SearchBox> m_search;
    bool m_showSearch = true;
};

} // namespace Vantrel
