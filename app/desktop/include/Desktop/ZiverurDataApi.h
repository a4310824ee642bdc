#pragma once

// Which relay the app talks to, chosen once per composition: the saved install's, else a local data
// API named in the profile, else none (port clients then get the offline relay). Also which
// environment is sent with every call.

#include "Desktop/CompositionContext.h"
#include "Desktop/OfflineRelay.h"

#include "vt/services.h"
#include "vt/uri.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Identity {
class IAccessTokenSource;
}

namespace Vantrel::Desktop {

class ZiverurDataApi final {
public:
    ZiverurDataApi() = delete;

    static constexpr std::string_view EnvironmentVariable = "VANTREL_ENVIRONMENT";
    static constexpr std::string_view OfflineBaseAddress = "http://127.0.0.1:1/";
    static constexpr std::string_view OfflineEnvironment = "offline";
    static constexpr std::string_view RelayPath = "relay/";

    // The context's relay, else one already registered, else the saved install's (with its session's
    // tokens), else the profile's data API (with the profile's sign-in); null when there is none. An
    // install or data API that cannot be used is an InvalidOperationException saying why; a saved
    // install file that cannot be read an InvalidDataException.
    static std::shared_ptr<::Vantrel::Application::Relay::RelayClient>
    RelayFor(vt::ServiceCollection& services, const CompositionContext& context);

    // RelayFor's relay, else the one offline relay of this composition (made and registered, with its
    // OfflineRelay, on first need). Never null.
    static std::shared_ptr<::Vantrel::Application::Relay::RelayClient>
    ClientRelay(vt::ServiceCollection& services, const CompositionContext& context);

    // Registers, and returns, a relay to baseAddress (ending in "/") whose calls carry the token
    // source's bearer token and the environment.
    static std::shared_ptr<::Vantrel::Application::Relay::RelayClient>
    Register(vt::ServiceCollection& services, std::shared_ptr<Identity::IAccessTokenSource> tokens,
             const vt::Uri& baseAddress, const std::string& environment);

    // A non-empty VANTREL_ENVIRONMENT wins over the profile's "host.environment"; the winner must be a
    // valid name, else there is no environment (the profile is then not consulted).
    static std::optional<std::string> Environment(const CompositionContext& context);

    // Why the app is offline, for the footer.
    static std::string OfflineReason(const ZiverurAppOptions& options);
};

} // namespace Vantrel::Desktop
