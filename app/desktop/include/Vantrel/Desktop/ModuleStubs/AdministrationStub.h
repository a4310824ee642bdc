#pragma once

// ---- Stand-in for the administration module's registrations ------------------------------------------

#include "Vantrel/Desktop/CompositionContext.h"
#include "Vantrel/Desktop/IHostSettingsStore.h"

#include "vt/services.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vt::http {
class HttpClient;
}

namespace Vantrel::Desktop::ModuleStubs {

// The administration module's memory of the environment it last showed.
class IEnvironmentMemory {
public:
    static constexpr std::string_view FullName = "Vantrel.Administration.IEnvironmentMemory";
    virtual ~IEnvironmentMemory() = default;
    virtual std::optional<std::string> Recall() const = 0;
    virtual void Remember(std::string_view name) = 0;
};

// Keeps the name in the profile's "host.administration.lastEnvironment".
class ProfileEnvironmentMemory final : public IEnvironmentMemory {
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

// The platform client's factory, as the administration services receive it.
struct PlatformClientFactory {
    static constexpr std::string_view FullName = "Vantrel.Administration.PlatformClientFactory";
    std::function<std::shared_ptr<vt::http::HttpClient>()> Make;
};

// The administration hosted module for that edition. A second call with another edition:
// InvalidOperationException "Administration is already registered as the ... edition; ...".
vt::ServiceCollection& AddAdministrationModule(vt::ServiceCollection& services, int32_t edition);
// Null factory: ArgumentNullException "platform".
vt::ServiceCollection&
AddAdministrationClient(vt::ServiceCollection& services,
                        std::function<std::shared_ptr<vt::http::HttpClient>()> platform);
vt::ServiceCollection& AddAdministrationServices(vt::ServiceCollection& services);

} // namespace Vantrel::Desktop::ModuleStubs
