#pragma once

// How much each sending module had accepted and bounced in a chosen period: a bar chart by module, a
// card on where failures come from, and a table with delivery counts, bounce rate and median latency.
// The module loads a report whenever the period changes.

#include "Communications/Application/Reporting/Report.h"
#include "Markup/Entity/GridListPage.h"

#include "Toolkit/Controls/Charts/BarChart.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/event.h"

#include <memory>
#include <string>

namespace Vantrel::Communications::Presentation::Reporting {

class ReportingPage final : public Markup::GridListPage {
public:
    using Report = Application::Reporting::Report;
    using ModuleReport = Application::Reporting::ModuleReport;

    explicit ReportingPage(std::shared_ptr<Markup::ControlRegistry> controls);

    void Show(const Report& report);

    static std::string RateText(const ModuleReport& row);
    static std::string MedianText(const ModuleReport& row);
    static std::string FootText(int64_t modules);

    vt::Event<int32_t> PeriodChanged;

    const Report& Shown() const { return m_report; }
    const std::shared_ptr<SegmentedControl>& Period() const { return m_period; }
    const std::shared_ptr<Charts::BarChart>& Chart() const { return m_chart; }
    const std::shared_ptr<DataGrid>& List() const { return m_grid; }
    const std::shared_ptr<TextBlock>& EmptyText() const { return m_empty; }

private:
    std::shared_ptr<SegmentedControl> m_period;
    std::shared_ptr<Charts::BarChart> m_chart;
    std::shared_ptr<TextBlock> m_empty;
    Report m_report;
};

} // namespace Vantrel::Communications::Presentation::Reporting
