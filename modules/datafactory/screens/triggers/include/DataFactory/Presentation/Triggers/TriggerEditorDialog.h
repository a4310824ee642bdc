#pragma once

// Creates a trigger or edits one: name, type, recurrence and whether it is enabled, with the rules'
// refusal in an error bar until a text field is typed in again. An edited trigger keeps its name: a
// save under a new name would leave the old trigger beside the new one, both starting the same runs.

#include "DataFactory/Application/TriggerService.h"
#include "DataFactory/Presentation/ServiceDialog.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Controls/ToggleSwitch.h"

#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <vector>

namespace Vantrel::DataFactory::Presentation::Triggers {

class TriggerEditorDialog final : public Presentation::ServiceDialog<Application::TriggerService> {
public:
    TriggerEditorDialog(std::shared_ptr<Application::TriggerService> service,
                        std::shared_ptr<Vantrel::Application::PendingWork> pending,
                        std::optional<Application::TriggerSummary> trigger,
                        std::shared_ptr<FrameDispatcher> dispatcher = nullptr);

    vt::Event<Application::TriggerSummary> Saved;

    vt::Task<> SubmitAsync();

    const std::shared_ptr<TextBox>& NameBox() const { return m_name; }
    const std::shared_ptr<ComboBox>& TypeBox() const { return m_type; }
    const std::shared_ptr<TextBox>& RecurrenceBox() const { return m_recurrence; }
    const std::shared_ptr<ToggleSwitch>& EnabledSwitch() const { return m_enabled; }
    const std::shared_ptr<InfoBar>& ErrorBar() const { return m_error; }

private:
    class Body;
    Application::TriggerSummary Edited() const;

    std::optional<Application::TriggerSummary> m_trigger;
    std::shared_ptr<TextBox> m_name;
    std::shared_ptr<ComboBox> m_type;
    std::shared_ptr<TextBox> m_recurrence;
    std::shared_ptr<ToggleSwitch> m_enabled;
    std::shared_ptr<InfoBar> m_error;
};

} // namespace Vantrel::DataFactory::Presentation::Triggers
