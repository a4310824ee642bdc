// The module's administration pages: the book's settings with its permissions, and the sample ledgers
// an empty book is set up from; and the way back to the dashboard once a book has been set up.

#include "Accounting/Presentation/AccountingHostedModule.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include <exception>

namespace Vantrel::Accounting::Presentation {

void AccountingHostedModule::ComposeAdministration() {
    const auto& administration = m_useCases->Administration;
    m_app.Settings = std::make_shared<SettingsPage>(administration, m_permissions);
    Frame(*m_app.Settings);
    m_pages["Settings"] = m_app.Settings;
    m_app.SampleLedgers = std::make_shared<SampleLedgersPage>(administration, m_host);
    Frame(*m_app.SampleLedgers);
    m_app.SampleLedgers->Created.Add(
        [this] { Track(ReadAgainAfter("The sample ledger was created", ReloadToDashboardAsync(), "book")); });
    // No rail row leads here: the dashboard of an empty book asks for it by name.
    m_app.Shell->ExtraPages()["Sample ledgers"] = m_app.SampleLedgers;
}

vt::Task<> AccountingHostedModule::ReloadToDashboardAsync() {
    std::exception_ptr failure;
    try {
        co_await LoadAsync();
    } catch (...) {
        failure = std::current_exception();
    }
    co_await FrameSwitchAwaitable(m_dispatcher);
    // The dashboard comes forward even when the book could not be read: it is where that is said and
    // where the user can try again, which the page left behind no longer offers.
    m_app.Shell->SelectDestination("Dashboard");
    if (const auto* found = m_app.Pages.TryGetValue(std::string("Dashboard"))) m_app.Shell->ShowPage(*found);
    if (failure) std::rethrow_exception(failure);
}

} // namespace Vantrel::Accounting::Presentation
