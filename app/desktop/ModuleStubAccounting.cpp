// ---- Stand-in for the accounting module's registrations (see ModuleStubs/AccountingStub.h) ----------
#include "Desktop/ModuleStubs/AccountingStub.h"

#include "Desktop/ModuleStubs/PlaceholderModule.h"

#include "vt/exception.h"

namespace Vantrel::Desktop::ModuleStubs {

namespace {

// Shows only the base class's page under the key "accounting". The shared pointer it holds keeps
// the host services alive for as long as the module lives.
class AccountingModuleStub final : public PlaceholderModule {
public:
    explicit AccountingModuleStub(std::shared_ptr<IAccountingHostServices> hostServices)
        : PlaceholderModule("accounting", "Accounting", IconGlyph::Document),
          m_hostServices(std::move(hostServices)) {}

private:
    std::shared_ptr<IAccountingHostServices> m_hostServices;
};

} // namespace

vt::ServiceCollection& AddAccountingModule(vt::ServiceCollection& services) {
    services.TryAddEnumerable<Vantrel::Application::IHostedModule, AccountingModuleStub>(
        vt::ServiceLifetime::Singleton, [](vt::IServiceProvider& provider) {
            // The host services are looked up when the factory runs, not during registration, so
            // they may be added to the collection after AddAccountingModule has returned.
            return std::make_shared<AccountingModuleStub>(
                provider.GetRequiredService<IAccountingHostServices>());
        });
    return services;
}

} // namespace Vantrel::Desktop::ModuleStubs
