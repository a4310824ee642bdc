// The destinations the module's pages ask for (an organisation from a contact's link, the record behind
// a journal entry, ...): each request goes to the host's navigator, and only its failure is heard of.

#include "Accounting/Presentation/AccountingHostedModule.h"

namespace Vantrel::Accounting::Presentation {

namespace {

vt::Task<> Ask(std::shared_ptr<IAccountingNavigator> navigator,
               Application::Hosting::AccountingDestination destination) {
    (void)co_await navigator->RequestAsync(std::move(destination));
}

} // namespace

void AccountingHostedModule::RequestNavigation(Application::Hosting::AccountingDestination destination) {
    if (m_navigator) Track(Ask(m_navigator, std::move(destination)));
}

void AccountingHostedModule::WirePartyNavigation() {
    auto request = [this](Application::Hosting::AccountingDestination destination) {
        RequestNavigation(std::move(destination));
    };
    if (m_app.Contacts) m_app.Contacts->NavigationRequested.Add(request);
    if (m_app.Organizations) m_app.Organizations->NavigationRequested.Add(request);
    if (m_app.ChargeCodes) m_app.ChargeCodes->NavigationRequested.Add(request);
}

} // namespace Vantrel::Accounting::Presentation
