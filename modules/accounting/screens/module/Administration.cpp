// The module's administration pages: the book's settings with its permissions, and the sample ledgers
// an empty book is set up from; what a load reads for them, and the way back to the dashboard once a
// book has been set up.

#include "Accounting/Presentation/AccountingHostedModule.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include <exception>

namespace Vantrel::Accounting::Presentation {

void AccountingHostedModule::ComposeAdministration() {
    const auto& administration = m_useCases->Administration;
    if (!administration) return;
    if (m_useCases->Settings) {
        m_settings = std::make_shared<SettingsPage>(administration, m_permissions);
        m_settings->SetFrame(m_dispatcher);
        m_settings->Working.Add([this](vt::Task<> task) { Track(std::move(task)); });
        m_pages["Settings"] = m_settings;
    }
    if (m_useCases->SampleLedgers) {
        m_sampleLedgers = std::make_shared<SampleLedgersPage>(administration, m_host);
        m_sampleLedgers->SetFrame(m_dispatcher);
        m_sampleLedgers->Working.Add([this](vt::Task<> task) { Track(std::move(task)); });
        m_sampleLedgers->Created.Add([this] { Track(ReloadToDashboardAsync()); });
        // No rail row leads here: the dashboard of an empty book asks for it by name.
        m_shell->ExtraPages()["Sample ledgers"] = m_sampleLedgers;
    }
}

vt::Task<> AccountingHostedModule::LoadAdministrationAsync(vt::CancellationToken cancellation) {
    if (!m_settings && !m_sampleLedgers) co_return;
    const auto load = ++m_administrationLoads;
    std::optional<BookSettings> settings;
    auto permissions = vt::ReadOnlyList<PermissionRow>::Empty();
    if (m_settings) {
        settings = co_await m_useCases->Settings->SettingsAsync(cancellation);
        permissions = co_await m_useCases->Settings->PermissionsAsync(cancellation);
    }
    std::optional<vt::ReadOnlyList<SampleLedger>> templates;
    if (m_sampleLedgers) templates = co_await m_useCases->SampleLedgers->TemplatesAsync(cancellation);
    co_await FrameSwitchAwaitable(m_dispatcher);
    // A later load has read the book since: its reads are the newer ones.
    if (load != m_administrationLoads) co_return;
    if (settings) m_settings->Show(*settings, permissions);
    if (templates) m_sampleLedgers->Show(*templates);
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
    m_shell->SelectDestination("Dashboard");
    if (const auto found = m_pages.find("Dashboard"); found != m_pages.end())
        m_shell->ShowPage(found->second);
    if (failure) std::rethrow_exception(failure);
}

} // namespace Vantrel::Accounting::Presentation
