#pragma once

// How much each sending module had accepted and bounced in a chosen period: a bar chart by module, a
// card on where failures come from, and a table with delivery counts, bounce rate and median latency.
// The module loads a report whenever the period changes.

#include "Communications/Application/Reporting/Report.h"

#include "Toolkit/Controls/BarChart.h"
#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Views/DataGrid.h"
#include "Toolkit/Views/FootStrip.h"

#include "vt/event.h"

#include <memory>
#include <string>

namespace Vantrel::Markup {
class MainViewFrame;
}

namespace Vantrel::Communications::Reporting {

class ReportingPage final : public Grid, public ICollapseAware {
public:
    using Report = Application::Reporting::Report;
    using ModuleReport = Application::Reporting::ModuleReport;

    ReportingPage();

    void Show(const Report& report);

    static std::string RateText(const ModuleReport& row);
    static std::string MedianText(const ModuleReport& row);
    static std::string FootText(int64_t modules);

    vt::Event<int32_t> PeriodChanged;

    const Report& Shown() const { return m_report; }
    const std::shared_ptr<SegmentedControl>& Period() const { return m_period; }
    const std::shared_ptr<Charts::BarChart>& Chart() const { return m_chart; }
    const std::shared_ptr<DataGrid>& List() const { return m_grid; }
    const std::shared_ptr<FootStrip>& Foot() const { return m_foot; }
    const std::shared_ptr<TextBlock>& EmptyText() const { return m_empty; }
    const std::shared_ptr<Markup::MainViewFrame>& Frame() const { return m_frame; }

    float CollapseWidth() const override { return m_collapseWidth; }
    void SetCollapseWidth(float value) override { m_collapseWidth = value; }
    void Layout() override;

private:
    std::shared_ptr<SegmentedControl> m_period;
    std::shared_ptr<Charts::BarChart> m_chart;
    std::shared_ptr<DataGrid> m_grid;
    std::shared_ptr<FootStrip> m_foot;
    std::shared_ptr<TextBlock> m_empty;
    std::shared_ptr<Markup::MainViewFrame> m_frame;
    Report m_report;
    float m_collapseWidth = 0;
};

} // namespace Vantrel::Communications::Reporting
