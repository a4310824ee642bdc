#pragma once

// The relay port clients fall back to when no install or data API was chosen: every call fails as
// unreachable, and the reason tells the user why the app is offline.

#include <memory>
#include <string>
#include <string_view>

namespace Vantrel::Application::Relay {
class RelayClient;
}

namespace Vantrel::Desktop {

struct OfflineRelay {
    static constexpr std::string_view FullName = "Vantrel.Ziverur.OfflineRelay";

    std::shared_ptr<::Vantrel::Application::Relay::RelayClient> Relay;
    std::string Reason;

    // The same relay object and the same reason.
    friend bool operator==(const OfflineRelay& a, const OfflineRelay& b) {
        return a.Relay == b.Relay && a.Reason == b.Reason;
    }
};

// "OfflineRelay { Relay = ..., Reason = ... }".
std::string ToString(const OfflineRelay& offline);

} // namespace Vantrel::Desktop
