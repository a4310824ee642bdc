/*
 * Declares a delete confirmation in DataFactory::Triggers that derives straight from Dialog, so it
 * holds the service, the pending work, the dispatcher and its subscriptions itself. The trigger is
 * fixed at construction; Lines is static and can word the warning without a dialog.
 */
#pragma once

// Deletes a trigger after saying what stops running with it.

#include "DataFactory/Application/TriggerService.h"
#include "Application/PendingWork.h"
#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Core/FrameDispatcher.h"

#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::DataFactory::Triggers {

class DeleteTriggerDialog final : public Dialog {
public:
    DeleteTriggerDialog(std::shared_ptr<Application::TriggerService> service,
                        std::shared_ptr<Vantrel::Application::PendingWork> pending,
                        Application::TriggerSummary trigger,
                        std::shared_ptr<FrameDispatcher> dispatcher = nullptr);

    vt::Event<Application::TriggerSummary> Deleted;

    static std::vector<std::string> Lines(const Application::TriggerSummary& trigger);
    vt::Task<> ConfirmAsync();

private:
    std::shared_ptr<Application::TriggerService> m_service;
    std::shared_ptr<Vantrel::Application::PendingWork> m_pending;
    std::shared_ptr<FrameDispatcher> m_dispatcher;
    // Held by value, so the dialog does not rely on the caller's trigger staying alive.
    Application::TriggerSummary m_trigger;
    std::vector<vt::Subscription> m_subscriptions;
};

} // namespace Vantrel::DataFactory::Triggers
