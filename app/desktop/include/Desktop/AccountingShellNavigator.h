#pragma once

// Lets other modules open an accounting destination: it selects the rail row named for the
// destination in the accounting module's shell, and says which rows there are when none matches.

#include "Accounting/Application/Hosting/Hosting.h"
#include "Toolkit/Controls/ModuleShell.h"

#include <memory>
#include <string>

namespace Vantrel::Desktop {

class AccountingShellNavigator final : public Accounting::Application::Hosting::IAccountingNavigator {
public:
    // A null shell fails with ArgumentNullException ("shell").
    explicit AccountingShellNavigator(std::shared_ptr<ModuleShell> shell);

    vt::Task<Accounting::Application::Hosting::NavigationOutcome>
    RequestAsync(Accounting::Application::Hosting::AccountingDestination destination,
                 vt::CancellationToken cancellation = {}) override;

    // "ChartOfAccounts" becomes "Chart of accounts": a space before every later capital, lowered.
    static std::string Spaced(const std::string& name);

private:
    std::weak_ptr<ModuleShell> m_shell;
};

} // namespace Vantrel::Desktop
