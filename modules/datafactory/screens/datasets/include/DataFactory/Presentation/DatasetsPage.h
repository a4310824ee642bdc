#pragma once

// The "Datasets" destination: the install's catalogue with a freshness filter and a search, and a
// blade with the selected dataset's facts, its users and any schema drift. Datasets are registered by
// the install's agents, so nothing here creates, changes or deletes one.

#include "DataFactory/Application/DatasetService.h"
#include "Entity/MainViewFrame.h"
#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Views/DataGrid.h"
#include "Toolkit/Views/FilterStrip.h"
#include "Toolkit/Views/FootStrip.h"

#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::DataFactory::Datasets {

using Application::DatasetSummary;

class DatasetsPage final : public Grid, public ICollapseAware {
public:
    explicit DatasetsPage(std::shared_ptr<Application::DatasetService> service,
                          std::shared_ptr<FrameDispatcher> dispatcher = nullptr);

    vt::Event<> FilterChanged;
    vt::Event<> SelectionChanged;
    vt::Event<> LinkSourceRequested;
    vt::Event<std::string> OpenSchemaRequested;

    // 0 all, 1 fresh, 2 stale.
    int32_t CurrentFilter() const;
    vt::Task<> RefreshAsync(vt::CancellationToken cancellation = {});
    vt::Task<> BindDetailAsync(vt::CancellationToken cancellation = {});
    bool SelectById(const std::string& id);
    std::optional<DatasetSummary> Selected() const;

    // "999", "1.5k", "1000k", "2.3M".
    static std::string Compact(int64_t rows);
    // "1 dataset", "1,204 datasets".
    static std::string Plural(int64_t count);

    const std::shared_ptr<DataGrid>& GridView() const { return m_grid; }
    const std::shared_ptr<FilterStrip>& Filters() const { return m_filters; }
    const std::shared_ptr<FootStrip>& Foot() const { return m_foot; }
    const std::shared_ptr<Markup::MainViewFrame>& Frame() const { return m_frame; }
    const std::vector<DatasetSummary>& Rows() const { return m_rows; }

    float CollapseWidth() const override { return m_collapseWidth; }
    void SetCollapseWidth(float value) override { m_collapseWidth = value; }
    void Layout() override;

private:
    void ShowBlade(const DatasetSummary* summary, const std::optional<Application::DatasetDetail>& detail,
                   const vt::ReadOnlyList<std::string>& usedIn);

    std::shared_ptr<Application::DatasetService> m_service;
    std::shared_ptr<FrameDispatcher> m_dispatcher;
    std::shared_ptr<FilterStrip> m_filters;
    std::shared_ptr<DataGrid> m_grid;
    std::shared_ptr<FootStrip> m_foot;
    std::shared_ptr<Markup::MainViewFrame> m_frame;
    std::vector<DatasetSummary> m_rows;
    bool m_catalogueHasAny = false;
    float m_collapseWidth = 0;
    std::string m_breakpoint;
    std::vector<vt::Subscription> m_subscriptions;
};

} // namespace Vantrel::DataFactory::Datasets
