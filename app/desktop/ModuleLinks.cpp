#include "Desktop/ModuleLinks.h"

#include "Accounting/Presentation/AccountingHostedModule.h"
#include "Ziverur/Presentation/BillingPage.h"
#include "Ziverur/Presentation/ZiverurHostedModule.h"

namespace Vantrel::Desktop {

namespace {

template <class Module>
std::shared_ptr<Module>
Find(const std::vector<std::shared_ptr<Vantrel::Application::IHostedModule>>& modules) {
    for (const auto& module : modules)
        if (auto found = std::dynamic_pointer_cast<Module>(module)) return found;
    return nullptr;
}

} // namespace

void ModuleLinks::Connect(const std::shared_ptr<ZiverurHostShell>& host,
                          const std::vector<std::shared_ptr<Vantrel::Application::IHostedModule>>& modules) {
    auto ziverur = Find<Ziverur::Presentation::ZiverurHostedModule>(modules);
    auto accounting = Find<Accounting::Presentation::AccountingHostedModule>(modules);
    if (!host || !ziverur || !accounting) return;
    const auto& pages = ziverur->App().Pages;
    const auto billing = pages.find("Billing");
    if (billing == pages.end()) return;
    auto page = std::dynamic_pointer_cast<Ziverur::Presentation::BillingPage>(billing->second);
    if (!page) return;
    // The host owns both modules and its shell; the link holds neither.
    std::weak_ptr<ZiverurHostShell> weakHost = host;
    std::weak_ptr<Accounting::Presentation::AccountingHostedModule> weakAccounting = accounting;
    page->OpenInvoiceRequested.Add([weakHost, weakAccounting](const std::string& invoice) {
        auto shell = weakHost.lock();
        auto books = weakAccounting.lock();
        if (!shell || !books || !shell->Show(books->Key())) return;
        (void)books->Work().Track(books->OpenInvoiceAsync(invoice));
    });
}

} // namespace Vantrel::Desktop
