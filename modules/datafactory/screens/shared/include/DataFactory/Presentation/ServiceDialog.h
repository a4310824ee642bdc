#pragma once

// A 440 px dialog that changes the install through one of the module's services: it holds the service
// and the module's pending work (none of either is an ArgumentNullException naming "service" or
// "pending"), and the dispatcher its answers come back on. Its foot buttons are added in order, with
// a "Cancel" that closes it (first, or last and primary where the dialog's action destroys); the work
// a button starts is tracked with the pending work. A refusal
// shows in an error bar that stays until the dialog hides it again.

#include "Application/PendingWork.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Core/FrameDispatcher.h"

#include "vt/event.h"
#include "vt/exception.h"
#include "vt/task.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::DataFactory::Presentation {

template <class Service> class ServiceDialog : public Dialog {
protected:
    ServiceDialog(std::string title, std::shared_ptr<Service> service,
                  std::shared_ptr<Vantrel::Application::PendingWork> pending,
                  std::shared_ptr<FrameDispatcher> dispatcher)
        : m_service(std::move(service)), m_pending(std::move(pending)), m_dispatcher(std::move(dispatcher)) {
        vt::ArgumentException::ThrowIfNull(m_service, "service");
        vt::ArgumentException::ThrowIfNull(m_pending, "pending");
        SetTitle(std::move(title));
        SetWidth(440);
    }

    // The foot's "Cancel", which closes the dialog; primary where it is the default, after the button
    // of a question that destroys.
    void AddCancel(ButtonVariant variant = ButtonVariant::Secondary) {
        AddButton("Cancel", variant, [this] { Close(); });
    }
    // A foot button after those added before it.
    void AddButton(std::string text, ButtonVariant variant, std::function<void()> clicked) {
        auto button = std::make_shared<Button>(std::move(text));
        button->SetVariant(variant);
        Keep(button->Clicked.Subscribe(std::move(clicked)));
        Buttons().push_back(std::move(button));
    }
    // Runs the work under the module's pending work.
    void Start(vt::Task<> work) { (void)m_pending->Track(std::move(work)); }
    // Held as long as the dialog.
    void Keep(vt::Subscription subscription) { m_subscriptions.push_back(std::move(subscription)); }

    // An error bar under the title, its message wrapping; it cannot be closed by hand.
    static std::shared_ptr<InfoBar> MakeErrorBar(std::string title) {
        auto bar = std::make_shared<InfoBar>();
        bar->SetSeverity(InfoBarSeverity::Error);
        bar->SetTitle(std::move(title));
        bar->SetWrapMessage(true);
        bar->SetIsClosable(false);
        return bar;
    }
    // The refusal in the bar, shown.
    void ShowRefusal(InfoBar& bar, const std::string& message) {
        bar.SetMessage(message);
        bar.SetIsVisible(true);
        Layout();
    }
    // The bar hidden again, when it shows.
    void HideRefusal(InfoBar& bar) {
        if (!bar.IsVisible()) return;
        bar.SetIsVisible(false);
        Layout();
    }

    std::shared_ptr<Service> m_service;
    std::shared_ptr<Vantrel::Application::PendingWork> m_pending;
    std::shared_ptr<FrameDispatcher> m_dispatcher;

private:
    std::vector<vt::Subscription> m_subscriptions;
};

} // namespace Vantrel::DataFactory::Presentation
