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
    if (m_contacts) m_contacts->NavigationRequested.Add(request);
    if (m_organizations) m_organizations->NavigationRequested.Add(request);
    if (m_chargeCodes) m_chargeCodes->NavigationRequested.Add(request);
}

} // namespace Vantrel::Accounting::Presentation
