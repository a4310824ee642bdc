#include "Desktop/AccountingShellNavigator.h"

#include "Accounting/Presentation/AccountingShell.h"
#include "Toolkit/Controls/NavigationView.h"

#include "vt/exception.h"

namespace Vantrel::Desktop {

using Accounting::Application::Hosting::AccountingDestination;
using Accounting::Application::Hosting::NavigationOutcome;

namespace {

vt::Task<NavigationOutcome> Done(NavigationOutcome outcome) {
    co_return outcome;
}

} // namespace

AccountingShellNavigator::AccountingShellNavigator(std::shared_ptr<ModuleShell> shell) {
    vt::ArgumentException::ThrowIfNull(shell, "shell");
    // The shell owns the module that owns this navigator; a weak hold keeps them from owning each other.
    m_shell = shell;
}

std::string AccountingShellNavigator::Spaced(const std::string& name) {
    std::string spaced;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (i > 0 && c >= 'A' && c <= 'Z') {
            spaced += ' ';
            spaced += static_cast<char>(c - 'A' + 'a');
        } else {
            spaced += c;
        }
    }
    return spaced;
}

vt::Task<NavigationOutcome> AccountingShellNavigator::RequestAsync(AccountingDestination destination,
                                                                   vt::CancellationToken) {
    const std::string name = vt::EnumName(destination.Module);
    auto shell = m_shell.lock();
    if (shell && (shell->SelectDestination(name) || shell->SelectDestination(Spaced(name))))
        return Done({true, std::nullopt});
    // A destination without a rail row, such as the sample ledgers, is one of the shell's extra pages.
    if (auto accounting = std::dynamic_pointer_cast<Accounting::Presentation::AccountingShell>(shell))
        if (accounting->ShowExtraPage(Spaced(name))) return Done({true, std::nullopt});
    std::string rows;
    if (shell)
        for (const auto& item : shell->Nav()->Items()) {
            if (!rows.empty()) rows += ", ";
            rows += item->Text;
        }
    return Done({false, "Accounting has no destination '" + name + "'; its rail offers " + rows + "."});
}

} // namespace Vantrel::Desktop
