#include "DataFactory/Presentation/DeleteTriggerDialog.h"

#include "DataFactory/Presentation/DialogLines.h"
#include "DataFactory/Presentation/TriggersPage.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/exception.h"

namespace Vantrel::DataFactory::Triggers {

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
    : m_service(std::move(service)), m_pending(std::move(pending)), m_dispatcher(std::move(dispatcher)),
      m_trigger(std::move(trigger)) {
    vt::ArgumentException::ThrowIfNull(m_service, "service");
    vt::ArgumentException::ThrowIfNull(m_pending, "pending");
    SetTitle("Delete trigger");
    SetWidth(440);
    SetContent(std::make_shared<Presentation::DialogLines>(Lines(m_trigger)));
    auto cancel = std::make_shared<Button>("Cancel");
    cancel->SetVariant(ButtonVariant::Secondary);
    auto remove = std::make_shared<Button>("Delete trigger");
    remove->SetVariant(ButtonVariant::Secondary);
    m_subscriptions.push_back(cancel->Clicked.Subscribe([this] { Close(); }));
    m_subscriptions.push_back(remove->Clicked.Subscribe([this] { (void)m_pending->Track(ConfirmAsync()); }));
    Buttons().push_back(cancel);
    Buttons().push_back(remove);
    SyncChildren();
}

vt::Task<> DeleteTriggerDialog::ConfirmAsync() {
    auto self = std::static_pointer_cast<DeleteTriggerDialog>(shared_from_this());
    auto commands = m_service->Commands();
    co_await commands->DeleteAsync(m_trigger.Id, {});
    co_await FrameSwitchAwaitable(m_dispatcher);
    Deleted.Raise(m_trigger);
    Close();
}

} // namespace Vantrel::DataFactory::Triggers
