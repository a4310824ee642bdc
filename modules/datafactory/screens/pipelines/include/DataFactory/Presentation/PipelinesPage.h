#pragma once

// The "Pipelines" destination: a filter strip (state, trigger, search), the grid of pipelines and a
// blade with the selected pipeline's facts and actions. It reads through the pipeline service and
// raises events for everything that changes the install; the module's controller answers them.

#include "DataFactory/Application/PipelineService.h"
#include "Markup/Entity/GridListPage.h"

#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::DataFactory::Pipelines {

using Application::PipelineSummary;

class PipelinesPage final : public Markup::GridListPage {
public:
    PipelinesPage(std::shared_ptr<Application::PipelineService> service,
                  std::shared_ptr<Markup::ControlRegistry> controls,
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

    const std::vector<PipelineSummary>& Rows() const { return m_rows; }

    // "—", "45s", or "3m 07s".
    static std::string DurationText(const std::optional<vt::TimeSpan>& duration);
    // "1 pipeline", "1,204 pipelines".
    static std::string CountText(int64_t count);
    // "dd MMM HH:mm" in the offset the value carries, "—" when absent.
    static std::string When(const std::optional<vt::DateTimeOffset>& at);

private:
    void FitWidth(float width) override;
    void ShowBlade(const PipelineSummary* pipeline, const std::optional<Application::PipelineDetail>& detail);
    void OnAction(const std::string& name);
    vt::ReadOnlyList<std::shared_ptr<MenuItem>> RowMenu();

    std::shared_ptr<Application::PipelineService> m_service;
    std::vector<PipelineSummary> m_rows;
};

} // namespace Vantrel::DataFactory::Pipelines
