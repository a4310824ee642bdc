#pragma once

// The "Pipelines" destination: a filter strip (state, trigger, search), the grid of pipelines and a
// blade with the selected pipeline's facts and actions. It reads through the pipeline service and
// raises events for everything that changes the install; the module's controller answers them.

#include "DataFactory/Application/PipelineService.h"
#include "Markup/Entity/ServiceGridPage.h"

#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::DataFactory::Presentation::Pipelines {

using Application::PipelineSummary;

class PipelinesPage final : public Markup::ServiceGridPage<Application::PipelineService, PipelineSummary> {
public:
    PipelinesPage(std::shared_ptr<Application::PipelineService> service,
                  std::shared_ptr<Markup::ControlRegistry> controls,
                  std::shared_ptr<FrameDispatcher> dispatcher = nullptr);

    vt::Event<> FilterChanged;
    vt::Event<PipelineSummary> BuilderRequested;
    vt::Event<PipelineSummary> TriggerNowRequested;
    vt::Event<> RunsRequested;
    vt::Event<PipelineSummary> DeleteRequested;
    vt::Event<> NewPipelineRequested;
    vt::Event<> PublishAllRequested;

    Application::PipelineFilter CurrentFilter() const;
    vt::Task<> RefreshAsync(vt::CancellationToken cancellation = {});
    // Asks for a run of the selected pipeline; a paused one is not started.
    void TriggerSelected();

    // "—", "45s", or "3m 07s".
    static std::string DurationText(const std::optional<vt::TimeSpan>& duration);
    // "1 pipeline", "1,204 pipelines".
    static std::string CountText(int64_t count);
    // "dd MMM HH:mm" in the offset the value carries, "—" when absent.
    static std::string When(const std::optional<vt::DateTimeOffset>& at);

private:
    void FitWidth(float width) override;
    void ShowNothingSelected() override;
    vt::Task<> ShowDetailAsync(PipelineSummary pipeline, vt::CancellationToken cancellation) override;
    void ShowBlade(const PipelineSummary* pipeline, const std::optional<Application::PipelineDetail>& detail);
    void OnAction(const std::string& name);
    vt::ReadOnlyList<std::shared_ptr<MenuItem>> RowMenu();
};

} // namespace Vantrel::DataFactory::Presentation::Pipelines
