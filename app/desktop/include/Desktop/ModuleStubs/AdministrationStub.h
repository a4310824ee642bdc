#pragma once

// ---- Stand-in for the administration module's registrations ------------------------------------------

#include "Administration/Application/AdministrationSeams.h"
#include "Desktop/CompositionContext.h"
#include "Desktop/IHostSettingsStore.h"

#include "vt/services.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Desktop::ModuleStubs {

// Keeps the administration module's last environment in the profile's "host.administration.lastEnvironment".
class ProfileEnvironmentMemory final : public Administration::Application::IEnvironmentMemory {
public:
    static constexpr std::string_view SettingKey = "host.administration.lastEnvironment";
    // Null settings: ArgumentNullException "settings".
    explicit ProfileEnvironmentMemory(std::shared_ptr<IHostSettingsStore> settings);
    std::optional<std::string> Recall() const override;
    void Remember(std::string_view name) override;

private:
    std::shared_ptr<IHostSettingsStore> m_settings;
};

// The edition an administration module was registered for.
struct AdministrationEdition {
    static constexpr std::string_view FullName = "Vantrel.Administration.AdministrationEdition";
    int32_t Edition = 0;
};

// The administration hosted module for that edition, and the module's application layer. A second
// call with another edition: InvalidOperationException "Administration is already registered as the
// ... edition; ...".
vt::ServiceCollection& AddAdministrationModule(vt::ServiceCollection& services, int32_t edition);

} // namespace Vantrel::Desktop::ModuleStubs
