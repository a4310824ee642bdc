#pragma once

// Creates a pipeline under the name rule: a name, an optional description, and the refusal in an error
// bar that stays until the name is typed again.

#include "DataFactory/Application/PipelineService.h"
#include "DataFactory/Presentation/ServiceDialog.h"
#include "Toolkit/Controls/TextBox.h"

#include "vt/event.h"
#include "vt/task.h"

#include <memory>

namespace Vantrel::DataFactory::Presentation::Pipelines {

class NewPipelineDialog final : public Presentation::ServiceDialog<Application::PipelineService> {
public:
    NewPipelineDialog(std::shared_ptr<Application::PipelineService> service,
                      std::shared_ptr<Vantrel::Application::PendingWork> pending,
                      std::shared_ptr<FrameDispatcher> dispatcher = nullptr);

    vt::Event<Application::PipelineSummary> Created;

    vt::Task<Application::PipelineCreateResult> SubmitAsync();

    const std::shared_ptr<TextBox>& NameBox() const { return m_name; }
    const std::shared_ptr<TextBox>& DescriptionBox() const { return m_description; }
    const std::shared_ptr<InfoBar>& ErrorBar() const { return m_error; }

private:
    class Body;
    std::shared_ptr<TextBox> m_name;
    std::shared_ptr<TextBox> m_description;
    std::shared_ptr<InfoBar> m_error;
};

} // namespace Vantrel::DataFactory::Presentation::Pipelines
