/*
 * Asks before a trigger is deleted, then deletes it through the service's commands. The
 * constructor shows the lines worded for that trigger and adds the buttons. The delete button
 * starts ConfirmAsync, which waits for the delete, switches through the dispatcher, raises Deleted
 * and closes the dialog.
 */
#include "DataFactory/Presentation/Triggers/DeleteTriggerDialog.h"

#include "DataFactory/Presentation/DialogLines.h"
#include "DataFactory/Presentation/Triggers/TriggersPage.h"

#include "Toolkit/Core/FrameSwitchAwaitable.h"

namespace Vantrel::DataFactory::Presentation::Triggers {

using namespace Application;

std::vector<std::string> DeleteTriggerDialog::Lines(const TriggerSummary& trigger) {
    return {trigger.Id + " will be removed.",
            trigger.Pipelines.empty() ? std::string("Nothing is started by it.")
                                      : "It starts " + TriggersPage::StartsText(trigger.Pipelines) +
                                            ", which will stop running on a schedule."};
}

DeleteTriggerDialog::DeleteTriggerDialog(std::shared_ptr<TriggerService> service,
                                         std::shared_ptr<Vantrel::Application::PendingWork> pending,
                                         TriggerSummary trigger, std::shared_ptr<FrameDispatcher> dispatcher)
    : ServiceDialog("Delete trigger", std::move(service), std::move(pending), std::move(dispatcher)),
      m_trigger(std::move(trigger)) {
    // Reads m_trigger, not trigger: the parameter has already been moved into the member.
    SetContent(std::make_shared<Presentation::DialogLines>(Lines(m_trigger)));
    // Cancel last and primary: the default, so that Enter deletes nothing.
    AddButton("Delete trigger", ButtonVariant::Secondary, [this] { Start(ConfirmAsync()); });
    AddCancel(ButtonVariant::Primary);
    SyncChildren();
}

vt::Task<> DeleteTriggerDialog::ConfirmAsync() {
    // Keeps the dialog alive until the coroutine ends, since members are used after the waits.
    auto self = std::static_pointer_cast<DeleteTriggerDialog>(shared_from_this());
    auto commands = m_service->Commands();
    // If the delete throws, nothing below runs: Deleted is not raised and this method does not
    // close the dialog.
    co_await commands->DeleteAsync(m_trigger.Id, {});
    co_await FrameSwitchAwaitable(m_dispatcher);
    Deleted.Raise(m_trigger);
    Close();
}

} // namespace Vantrel::DataFactory::Presentation::Triggers
