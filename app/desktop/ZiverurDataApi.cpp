/*
 * Chooses the relay client through which the app reaches its data API and keeps it in the service
 * collection. RelayFor tries a relay given in the context, one already registered, a saved install
 * and then the host.dataApiUrl setting; it returns null when none is configured and throws when
 * the road it took is incomplete. Register builds and stores a client, so later callers share it.
 * ClientRelay falls back to an offline client, stored under a type of its own so that RelayFor
 * does not find it.
 */
#include "Desktop/ZiverurDataApi.h"

#include "Application/Relay/HttpRelayTransport.h"
#include "Application/Relay/RelayClient.h"
#include "Desktop/HostServiceNames.h"
#include "Desktop/HostSettingKeys.h"
#include "Desktop/InstallConnectionStore.h"
#include "Identity/BearerTokenHandler.h"
#include "Desktop/InstallSignIn.h"
#include "Desktop/Identity/MsalSignInSession.h"

#include "vt/exception.h"
#include "vt/http_client.h"
#include "vt/io.h"
#include "vt/text.h"
#include "vt/timespan.h"

namespace Vantrel::Desktop {

using Application::Relay::RelayClient;

namespace {

// The last registration of T that holds an object (factories are not asked: resolving them here would
// build services while the collection is still being filled).
template <class T> std::shared_ptr<T> LastInstance(const vt::ServiceCollection& services) {
    const auto& descriptors = services.Descriptors();
    for (auto it = descriptors.rbegin(); it != descriptors.rend(); ++it) {
        // The type must match exactly, which is what makes the static cast below valid; an object
        // registered under a base or derived type is passed over. Walking backwards lets the later
        // of two registrations win.
        if (it->ServiceType == typeid(T) && it->Instance && !it->IsKeyedService())
            return std::static_pointer_cast<T>(it->Instance);
    }
    return nullptr;
}

// Missing settings and a missing key both read as an empty string, so callers test for emptiness
// only.
std::string HostSetting(const CompositionContext& context, std::string_view key) {
    if (!context.HostSettings) return {};
    return context.HostSettings->Get(key).value_or(std::string());
}

} // namespace

std::string ToString(const OfflineRelay& offline) {
    return "OfflineRelay { Relay = " +
           std::string(offline.Relay ? "Vantrel.Application.Relay.RelayClient" : "") +
           ", Reason = " + offline.Reason + " }";
}

std::shared_ptr<RelayClient> ZiverurDataApi::RelayFor(vt::ServiceCollection& services,
                                                      const CompositionContext& context) {
    if (context.Relay) return context.Relay;
    // This makes repeated calls cheap and consistent: the first call that builds a relay registers
    // it, and the calls for the other modules find it here.
    if (auto registered = LastInstance<RelayClient>(services)) return registered;

    // A saved install takes precedence over host.dataApiUrl. Once one is found, a missing
    // environment or a bad address throws instead of falling through to the setting.
    if (auto install = InstallConnectionStore::Read(context.Options)) {
        auto environment = Environment(context);
        if (!environment)
            throw vt::InvalidOperationException("Connected to " + install->Host +
                                                " but no environment is chosen: set host.environment in the "
                                                "profile, or VANTREL_ENVIRONMENT.");
        auto session = InstallSignIn::SessionFor(services, *install, context.Options);
        // The base must end in a slash, because a relative path resolved against "/data" would
        // replace "data", while against "/data/" it is appended.
        auto base = vt::Uri::TryCreate(vt::text::TrimEnd(install->DataUrl, "/") + "/", vt::UriKind::Absolute);
        if (!base)
            throw vt::InvalidOperationException("The saved install " + install->Host +
                                                " names a data address ('" + install->DataUrl +
                                                "') that is not an absolute address.");
        return Register(services, InstallSessionTokens::For(session), *base, *environment);
    }

    const std::string text = HostSetting(context, HostSettingKeys::DataApiUrl);
    // No install and no address is a valid state, not an error: null tells the caller that no
    // relay is configured.
    if (vt::text::IsNullOrWhiteSpace(text)) return nullptr;
    auto address = HostSettingKeys::PlatformAddress(text);
    if (!address) {
        throw vt::InvalidOperationException("host.dataApiUrl is '" + text +
                                            "': an https address (or http on this machine) is required.");
    }
    auto signIn = SignInProfile::Read(context.Options.DataDir);
    if (!signIn) {
        throw vt::InvalidOperationException("host.dataApiUrl is set but the profile has no signin.json: the "
                                            "data API answers only a signed-in "
                                            "user.");
    }
    // Checked before the session is requested, so a profile without an environment fails before
    // this road registers a session or a relay.
    auto environment = Environment(context);
    if (!environment) {
        throw vt::InvalidOperationException(
            "host.dataApiUrl is set but no environment is: set host.environment "
            "in the profile, or VANTREL_ENVIRONMENT.");
    }
    auto session = InstallSignIn::ProfileSession(services, Identity::SignInOptions::FromConfiguration(signIn));
    InstallSignIn::Register(services, session);
    return Register(services, session, *address, *environment);
}

std::shared_ptr<RelayClient> ZiverurDataApi::Register(vt::ServiceCollection& services,
                                                      std::shared_ptr<Identity::IAccessTokenSource> tokens,
                                                      const vt::Uri& baseAddress,
                                                      const std::string& environment) {
    // The handler's own network handler carries the requests it has given a token.
    auto handler = std::make_shared<Identity::BearerTokenHandler>(std::move(tokens));
    auto http = std::make_shared<vt::http::HttpClient>(handler);
    http->SetBaseAddress(baseAddress);
    auto transport = std::make_shared<Application::Relay::HttpRelayTransport>(http, std::string(RelayPath));
    auto relay = std::make_shared<RelayClient>(transport, environment);
    // Stored as an instance, not a factory, because LastInstance finds only registrations that
    // already hold an object.
    services.AddSingleton<RelayClient>(relay);
    return relay;
}

std::shared_ptr<RelayClient> ZiverurDataApi::ClientRelay(vt::ServiceCollection& services,
                                                         const CompositionContext& context) {
    // A configuration error thrown by RelayFor passes through; the offline client stands in only
    // for a null result. Since RelayFor is asked first each time, a relay registered later wins
    // over an offline one made earlier.
    if (auto relay = RelayFor(services, context)) return relay;
    if (auto offline = LastInstance<OfflineRelay>(services)) return offline->Relay;

    // Port 1 on this machine, where nothing listens: every call fails fast as unreachable.
    auto http = std::make_shared<vt::http::HttpClient>();
    http->SetBaseAddress(vt::Uri(OfflineBaseAddress));
    http->SetTimeout(vt::TimeSpan::FromSeconds(5));
    auto transport = std::make_shared<Application::Relay::HttpRelayTransport>(http, std::string(RelayPath));
    auto relay = std::make_shared<RelayClient>(transport, std::string(OfflineEnvironment));
    services.AddSingleton<OfflineRelay>(std::make_shared<OfflineRelay>(
        OfflineRelay{.Relay = relay, .Reason = OfflineReason(context.Options)}));
    return relay;
}

std::optional<std::string> ZiverurDataApi::Environment(const CompositionContext& context) {
    const auto variables = context.Variables ? context.Variables : ProcessVariables::Default();
    std::optional<std::string> name = variables->Get ? variables->Get(EnvironmentVariable) : std::nullopt;
    // An unset variable and an empty one both give way to the profile's setting; any other value
    // of the variable overrides it.
    if (!name || name->empty()) name = HostSetting(context, HostSettingKeys::Environment);
    if (!HostSettingKeys::IsValidEnvironment(*name)) return std::nullopt;
    // Validation sees the untrimmed text; callers get the name without surrounding blanks.
    return vt::text::Trim(*name);
}

std::string ZiverurDataApi::OfflineReason(const ZiverurAppOptions& options) {
    if (options.ReachesRemote())
        return "not connected to an install: connect to one, or set data.url for a local data API";
    return "this is an isolated profile (--data-dir without --allow-remote)";
}

} // namespace Vantrel::Desktop
