#pragma once

// The accounting roster of tariffs with the rate in force today: a search box, a grid, a foot that
// counts general tariffs and those for one organization, and a blade that lists a tariff's versions,
// says where today's rate comes from and asks for a new version or an end date. The dialogs are the
// module's to open.

#include "Accounting/Application/IRateQueries.h"
#include "Accounting/Application/Pricing/Pricing.h"
#include "Entity/MainViewFrame.h"
#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Views/DataGrid.h"
#include "Toolkit/Views/FilterStrip.h"
#include "Toolkit/Views/FootStrip.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/date_only.h"
#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Accounting::Presentation {

using Application::IRateQueries;
using Application::Pricing::Tariff;

class RatesPage final : public Grid, public ICollapseAware {
public:
    RatesPage(std::shared_ptr<IRateQueries> queries, vt::DateOnly today);

    vt::Event<Tariff> NewVersionRequested;
    vt::Event<Tariff> EndDateRequested;
    vt::Event<> FilterChanged;

    float CollapseWidth() const override { return m_collapseWidth; }
    void SetCollapseWidth(float value) override { m_collapseWidth = value; }
    void SetFrame(std::shared_ptr<FrameDispatcher> value) { m_dispatcher = std::move(value); }

    // "1 tariff", else the count in "N0" and " tariffs".
    static std::string Plural(int64_t n);
    // The rate of a version in force: "455.00/move"; "—" without one.
    static std::string RateText(const Tariff& tariff, vt::DateOnly on);

    void Show(vt::ReadOnlyList<Tariff> rows);
    void ShowUnreachable(const std::string& reason);
    void BindDetail();
    vt::Task<> RequeryAsync(vt::CancellationToken cancellation = {});
    void Invoke(const std::string& action);
    bool Select(const std::string& code);

    const std::shared_ptr<DataGrid>& List() const { return m_grid; }
    const std::shared_ptr<FootStrip>& Foot() const { return m_foot; }
    const std::shared_ptr<FilterStrip>& Filter() const { return m_filter; }
    const std::shared_ptr<Markup::MainViewFrame>& View() const { return m_frame; }
    const std::string& CountText() const { return m_countText; }
    const std::string& ProvenanceText() const { return m_provenance; }
    const std::vector<Markup::BladeAction>& Actions() const { return m_actions; }
    const std::vector<Markup::BladeSection>& Sections() const { return m_sections; }
    void Layout() override;

private:
    std::shared_ptr<RatesPage> Self();
    const Tariff* Selected() const;

    std::shared_ptr<IRateQueries> m_queries;
    vt::DateOnly m_today;
    std::shared_ptr<FrameDispatcher> m_dispatcher;
    std::shared_ptr<FilterStrip> m_filter;
    std::shared_ptr<DataGrid> m_grid;
    std::shared_ptr<FootStrip> m_foot;
    std::shared_ptr<Markup::MainViewFrame> m_frame;
    std::vector<Tariff> m_rows;
    std::vector<Markup::BladeAction> m_actions;
    std::vector<Markup::BladeSection> m_sections;
    std::string m_provenance;
    std::string m_countText = "0 tariffs";
    float m_collapseWidth = 0;
};

} // namespace Vantrel::Accounting::Presentation
