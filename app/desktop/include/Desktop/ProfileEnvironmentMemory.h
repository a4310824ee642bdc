#pragma once

// The host's side of the administration module: where it remembers the environment it showed.

#include "Administration/Application/AdministrationSeams.h"
#include "Desktop/CompositionContext.h"
#include "Desktop/IHostSettingsStore.h"

#include "vt/services.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Desktop {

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

} // namespace Vantrel::Desktop
