#pragma once

// Shows the profile's environment on the settings surface.

#include "Desktop/ProfileHostSettings.h"
#include "Settings/ISettingsContributor.h"

#include <memory>

namespace Vantrel::Desktop {

class HostSettingsContributor final : public Settings::ISettingsContributor {
public:
    // Null settings: ArgumentNullException naming "settings".
    explicit HostSettingsContributor(std::shared_ptr<ProfileHostSettings> settings);

    std::string Module() const override { return "host"; }
    // One read-only-once definition: "host.environment" can be chosen while the profile has none.
    void Contribute(Settings::SettingsSchema& schema) override;

private:
    std::shared_ptr<ProfileHostSettings> m_settings;
};

} // namespace Vantrel::Desktop
