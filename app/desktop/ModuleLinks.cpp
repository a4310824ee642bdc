#include "Desktop/ModuleLinks.h"

#include "Desktop/AskPage.h"
#include "Desktop/HomeHostedModule.h"

#include "Accounting/Presentation/AccountingHostedModule.h"
#include "Application/IChatHost.h"
#include "Application/IWindowTheme.h"
#include "Toolkit/Controls/AppBar.h"
#include "Application/Screens/IHostSettingsSection.h"
#include "Desktop/Settings/SettingsSurface.h"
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

// The home page's Ask opens the chat module with the description as its question. Without a module
// that takes questions the callback stays unset, and the page says so rather than pretend to send it.
void ConnectAsk(const std::shared_ptr<ZiverurHostShell>& host,
                const std::vector<std::shared_ptr<Vantrel::Application::IHostedModule>>& modules) {
    auto home = Find<HomeHostedModule>(modules);
    std::shared_ptr<Vantrel::Application::IHostedModule> chat;
    for (const auto& module : modules)
        if (std::dynamic_pointer_cast<Vantrel::Application::IChatHost>(module)) chat = module;
    if (!home || !chat) return;
    std::weak_ptr<ZiverurHostShell> weakHost = host;
    std::weak_ptr<Vantrel::Application::IHostedModule> weakChat = chat;
    home->Home()->AskPage()->SetAsked([weakHost, weakChat](const std::string& question) {
        auto shell = weakHost.lock();
        auto module = weakChat.lock();
        if (!shell || !module || !shell->Show(module->Key())) return;
        std::dynamic_pointer_cast<Vantrel::Application::IChatHost>(module)->Ask(question);
    });
}

// Ziverur billing's raised invoice opens in accounting.
void ConnectBilling(const std::shared_ptr<ZiverurHostShell>& host,
                    const std::vector<std::shared_ptr<Vantrel::Application::IHostedModule>>& modules) {
    auto ziverur = Find<Ziverur::Presentation::ZiverurHostedModule>(modules);
    auto accounting = Find<Accounting::Presentation::AccountingHostedModule>(modules);
    if (!ziverur || !accounting) return;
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

// A module's own Settings row that stands for a section of the host's Settings surface names it and
// opens the surface there, once the host has one; without one the row keeps saying so.
void ConnectSettings(const std::shared_ptr<ZiverurHostShell>& host,
                     const std::vector<std::shared_ptr<Vantrel::Application::IHostedModule>>& modules) {
    if (!host->SettingsSurface()) return;
    std::weak_ptr<ZiverurHostShell> weakHost = host;
    for (const auto& module : modules) {
        auto section = std::dynamic_pointer_cast<Vantrel::Application::IHostSettingsSection>(module);
        if (!section) continue;
        section->ShowHostSettings([weakHost, name = section->SettingsSection()] {
            auto shell = weakHost.lock();
            if (!shell || !shell->Show(std::string(ZiverurHostShell::SettingsKey))) return;
            if (auto surface = std::dynamic_pointer_cast<Settings::SettingsSurface>(shell->SettingsSurface()))
                surface->Select(name);
        });
    }
}

// A module whose settings choose the window's theme sets it through the app bar's switch, which shows
// it and keeps it in the profile; the switch pressed tells the module, whose setting follows.
void ConnectTheme(const std::shared_ptr<ZiverurHostShell>& host,
                  const std::vector<std::shared_ptr<Vantrel::Application::IHostedModule>>& modules) {
    auto bar = host->AppBar();
    if (!bar) return;
    std::weak_ptr<Vantrel::AppBar> weakBar = bar;
    for (const auto& module : modules) {
        auto themed = std::dynamic_pointer_cast<Vantrel::Application::IWindowTheme>(module);
        if (!themed) continue;
        themed->UseWindowTheme([weakBar](bool isLight) {
            auto shown = weakBar.lock();
            if (shown && shown->IsLight() != isLight) shown->ToggleTheme();
        });
        std::weak_ptr<Vantrel::Application::IWindowTheme> weakModule = themed;
        bar->ThemeChanged.Add([weakModule](bool isLight) {
            if (auto current = weakModule.lock()) current->WindowThemeChanged(isLight);
        });
    }
}

} // namespace

void ModuleLinks::Connect(const std::shared_ptr<ZiverurHostShell>& host,
                          const std::vector<std::shared_ptr<Vantrel::Application::IHostedModule>>& modules) {
    if (!host) return;
    ConnectAsk(host, modules);
    ConnectBilling(host, modules);
    ConnectSettings(host, modules);
    ConnectTheme(host, modules);
}

} // namespace Vantrel::Desktop
