#pragma once

// What every module registration is handed: the launch options, the profile's host settings, the
// environment-variable access and the relay chosen for this composition.

#include "Desktop/ProcessVariables.h"
#include "Desktop/ProfileHostSettings.h"
#include "Desktop/ZiverurAppOptions.h"

#include <memory>

namespace Vantrel::Application::Relay {
class RelayClient;
}

namespace Vantrel::Desktop {

struct CompositionContext {
    ZiverurAppOptions Options;
    std::shared_ptr<ProfileHostSettings> HostSettings;
    // Null: the process's own variables.
    std::shared_ptr<const ProcessVariables> Variables;
    // Null: no relay was chosen.
    std::shared_ptr<::Vantrel::Application::Relay::RelayClient> Relay;

    // Options by value, the shared objects by identity.
    friend bool operator==(const CompositionContext& a, const CompositionContext& b) {
        return a.Options == b.Options && a.HostSettings == b.HostSettings && a.Variables == b.Variables &&
               a.Relay == b.Relay;
    }
};

} // namespace Vantrel::Desktop
