#pragma once

// The "Pipelines" destination: a filter strip (state, trigger, search), the grid of pipelines and a
// blade with the selected pipeline's facts and actions. It reads through the pipeline service and
// raises events for everything that changes the install; the module's controller answers them.

#include "DataFactory/Application/PipelineService.h"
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

namespace Vantrel::DataFactory::Pipelines {

using Application::PipelineSummary;

class PipelinesPage final : public Grid, public ICollapseAware {
public:
    explicit PipelinesPage(std::shared_ptr<Application::PipelineService> service,
                           std::shared_ptr<FrameDispatcher> dispatcher = nullptr);

    vt::Event<> FilterChanged;
    vt::Event<> SelectionChanged;
    vt::Event<PipelineSummary> BuilderRequested;
    vt::Event<PipelineSummary> TriggerNowRequested;
    vt::Event<> RunsRequested;
    vt::Event<PipelineSummary> DeleteRequested;
    vt::Event<> NewPipelineRequested;
    vt::Event<> PublishAllRequested;

    Application::PipelineFilter CurrentFilter() const;
    vt::Task<> RefreshAsync(vt::CancellationToken cancellation = {});
    vt::Task<> BindDetailAsync(vt::CancellationToken cancellation = {});
    bool SelectById(const std::string& id);
    // The selected pipeline, or none.
    std::optional<PipelineSummary> Selected() const;
    // Asks for a run of the selected pipeline; a paused one is not started.
    void TriggerSelected();

    const std::shared_ptr<DataGrid>& GridView() const { return m_grid; }
    const std::shared_ptr<FilterStrip>& Filters() const { return m_filters; }
    const std::shared_ptr<Markup::MainViewFrame>& Frame() const { return m_frame; }
    const std::vector<PipelineSummary>& Rows() const { return m_rows; }

    // "—", "45s", or "3m 07s".
    static std::string DurationText(const std::optional<vt::TimeSpan>& duration);
    // "1 pipeline", "1,204 pipelines".
    static std::string CountText(int64_t count);
    // "dd MMM HH:mm" in the offset the value carries, "—" when absent.
    static std::string When(const std::optional<vt::DateTimeOffset>& at);

    float CollapseWidth() const override { return m_collapseWidth; }
    void SetCollapseWidth(float value) override { m_collapseWidth = value; }
    void Layout() override;

private:
    void ShowBlade(const PipelineSummary* pipeline, const std::optional<Application::PipelineDetail>& detail);
    void OnAction(const std::string& name);
    vt::ReadOnlyList<std::shared_ptr<MenuItem>> RowMenu();

    std::shared_ptr<Application::PipelineService> m_service;
    std::shared_ptr<FrameDispatcher> m_dispatcher;
    std::shared_ptr<FilterStrip> m_filters;
    std::shared_ptr<DataGrid> m_grid;
    std::shared_ptr<FootStrip> m_foot;
    std::shared_ptr<Markup::MainViewFrame> m_frame;
    std::vector<PipelineSummary> m_rows;
    float m_collapseWidth = 0;
    std::string m_breakpoint;
    std::vector<vt::Subscription> m_subscriptions;
};

} // namespace Vantrel::DataFactory::Pipelines
