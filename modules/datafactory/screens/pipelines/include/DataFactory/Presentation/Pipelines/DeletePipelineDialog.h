#pragma once

// Says what deleting a pipeline removes, and offers the delete only while the delete rule lets it (a
// pipeline whose trigger runs is refused with the rule's sentence).

#include "DataFactory/Application/PipelineService.h"
#include "DataFactory/Presentation/ServiceDialog.h"

#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::DataFactory::Presentation::Pipelines {

class DeletePipelineDialog final : public Presentation::ServiceDialog<Application::PipelineService> {
public:
    // `runCount` is the number of runs the install holds for the pipeline when the caller knows it;
    // without it the dialog speaks of the run history as a whole (what the client has is only the last
    // few durations, which would understate it).
    DeletePipelineDialog(std::shared_ptr<Application::PipelineService> service,
                         std::shared_ptr<Vantrel::Application::PendingWork> pending,
                         Application::PipelineSummary pipeline,
                         std::optional<int32_t> runCount = std::nullopt,
                         std::shared_ptr<FrameDispatcher> dispatcher = nullptr);

    vt::Event<Application::PipelineSummary> Deleted;

    vt::Task<> ConfirmAsync();

    // The statements, one a line.
    static std::vector<std::string> Lines(const Application::PipelineSummary& pipeline,
                                          std::optional<int32_t> runCount);
    const std::optional<std::string>& Refusal() const { return m_refusal; }
    const std::shared_ptr<InfoBar>& RefusalBar() const { return m_bar; }

private:
    Application::PipelineSummary m_pipeline;
    std::optional<std::string> m_refusal;
    std::shared_ptr<InfoBar> m_bar;
};

} // namespace Vantrel::DataFactory::Presentation::Pipelines
