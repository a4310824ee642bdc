#pragma once

// The accounting module as the host sees it: key "accounting", its shell with the rail, and the pages
// it composes once over the accounting ports. Pages never call each other; the module wires their
// events to each other, to the rail and to its work tracker, which turns a fault into a notice.

#include "Accounting/Application/Hosting/Hosting.h"
#include "Accounting/Application/IInvoiceCommands.h"
#include "Accounting/Application/IInvoiceQueries.h"
#include "Accounting/Presentation/AccountingShell.h"
#include "Accounting/Presentation/InvoicesPage.h"
#include "Kernel/Application/IHostedModule.h"
#include "Kernel/Application/PendingWork.h"
#include "Toolkit/Core/FrameDispatcher.h"

#include "vt/date_only.h"
#include "vt/services.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Accounting::Presentation {

using Application::Hosting::IAccountingNavigator;
using Application::Hosting::IAccountingPermissions;

// How the host makes the navigator for the module's shell; registered by the host's composition.
struct AccountingNavigatorFactory {
    static constexpr std::string_view FullName = "Vantrel.Accounting.AccountingNavigatorFactory";
    std::function<std::shared_ptr<IAccountingNavigator>(std::shared_ptr<ModuleShell>)> Make;
};

// The ports the module's pages read and command.
struct AccountingUseCases {
    static constexpr std::string_view FullName = "Vantrel.Accounting.AccountingUseCases";
    std::shared_ptr<IInvoiceQueries> InvoiceQueries;
    std::shared_ptr<IInvoiceCommands> Invoices;
};

class AccountingHostedModule final : public Vantrel::Application::IHostedModule {
public:
    static constexpr std::string_view FullName = "Vantrel.Accounting.AccountingHostedModule";

    // A missing use case bundle, host or navigator factory is refused (ArgumentNullException naming it).
    AccountingHostedModule(std::shared_ptr<AccountingUseCases> useCases,
                           std::shared_ptr<IAccountingHostServices> host,
                           std::shared_ptr<AccountingNavigatorFactory> navigatorFor,
                           std::shared_ptr<IAccountingPermissions> permissions, vt::DateOnly today,
                           std::shared_ptr<FrameDispatcher> dispatcher = nullptr);

    std::string Key() const override { return "accounting"; }
    std::string Label() const override { return "Accounting"; }
    IconGlyph Glyph() const override { return IconGlyph::Branch; }
    std::shared_ptr<UiElement> Shell() const override { return m_shell; }
    vt::Task<> LoadAsync(vt::CancellationToken cancellation = {}) override;

    const std::shared_ptr<AccountingShell>& AccountingRoot() const { return m_shell; }
    const std::shared_ptr<InvoicesPage>& Invoices() const { return m_invoices; }
    const std::shared_ptr<IAccountingNavigator>& Navigator() const { return m_navigator; }
    Vantrel::Application::PendingWork& Work() { return m_work; }
    // The page of a rail row: none for the action row and rows past the end.
    std::shared_ptr<UiElement> PageAt(int32_t row) const;
    vt::DateOnly Today() const { return m_today; }

private:
    void Track(vt::Task<> task);
    void Compose();

    std::shared_ptr<AccountingUseCases> m_useCases;
    std::shared_ptr<IAccountingHostServices> m_host;
    std::shared_ptr<IAccountingPermissions> m_permissions;
    std::shared_ptr<FrameDispatcher> m_dispatcher;
    vt::DateOnly m_today;
    std::shared_ptr<AccountingShell> m_shell;
    std::shared_ptr<IAccountingNavigator> m_navigator;
    Vantrel::Application::PendingWork m_work;
    std::shared_ptr<InvoicesPage> m_invoices;
    std::map<std::string, std::shared_ptr<UiElement>> m_pages;
};

// Adds the use cases and the hosted module (one object for both registrations).
vt::ServiceCollection& AddAccountingModule(vt::ServiceCollection& services);

} // namespace Vantrel::Accounting::Presentation
