#pragma once

// One counter of the communications overview: a caption, the value, and its series as a sparkline
// when the page is wide enough to draw one.

#include "Toolkit/Controls/Card.h"
#include "Toolkit/Controls/Charts/Sparkline.h"
#include "Toolkit/Core/Label.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Communications::Presentation::Shared {

class Tile final : public Card {
public:
    Tile(std::string caption, std::string value, std::vector<double> series);

    bool ShowSeries() const { return m_showSeries; }
    void SetShowSeries(bool value) { m_showSeries = value; }
    bool DrawsSeries() const { return m_showSeries && !m_series.empty(); }
    const std::vector<double>& Series() const { return m_series; }
    const std::shared_ptr<Label>& Caption() const { return m_caption; }
    const std::shared_ptr<Label>& Value() const { return m_value; }
    const std::shared_ptr<Charts::Sparkline>& Spark() const { return m_spark; }

    // The tile places its parts itself.
    ChildLayoutStyle ChildLayout() const override { return ChildLayoutStyle::Free; }
    void Layout() override;

private:
    std::shared_ptr<Label> m_caption;
    std::shared_ptr<Label> m_value;
    std::shared_ptr<Charts::Sparkline> m_spark;
    std::vector<double> m_series;
    bool m_showSeries = true;
};

} // namespace Vantrel::Communications::Presentation::Shared
