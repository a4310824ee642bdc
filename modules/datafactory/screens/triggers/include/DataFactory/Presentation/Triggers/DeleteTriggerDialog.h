/*
 * Declares the delete confirmation on top of ServiceDialog, which takes the service, the pending
 * work and the dispatcher, so only the trigger is stored here.
 */
#pragma once

// Deletes a trigger after saying what stops running with it.

#include "DataFactory/Application/TriggerService.h"
#include "DataFactory/Presentation/ServiceDialog.h"

#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::DataFactory::Presentation::Triggers {

class DeleteTriggerDialog final : public Presentation::ServiceDialog<Application::TriggerService> {
public:
    DeleteTriggerDialog(std::shared_ptr<Application::TriggerService> service,
                        std::shared_ptr<Vantrel::Application::PendingWork> pending,
                        Application::TriggerSummary trigger,
                        std::shared_ptr<FrameDispatcher> dispatcher = nullptr);

    // Raised once the delete has gone through and before the dialog closes, with the trigger given
    // at construction.
    vt::Event<Application::TriggerSummary> Deleted;

    static std::vector<std::string> Lines(const Application::TriggerSummary& trigger);
    // The dialog has to be owned by a shared_ptr, because the coroutine calls shared_from_this().
    vt::Task<> ConfirmAsync();

private:
    Application::TriggerSummary m_trigger;
};

} // namespace Vantrel::DataFactory::Presentation::Triggers
