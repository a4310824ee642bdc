#pragma once

// Tests a model account from the settings page: lists its models within 15 seconds and answers one
// status line. Every failure but the caller's own cancellation becomes an unreachable line; the line
// never repeats the API key or a password written into the address.

#include "Chat/Runtime/Application/ProbeSeams.h"
#include "Chat/Runtime/Application/ServiceBasics.h"

#include "vt/record.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Chat::Application {

struct ConnectionProbeResult {
    bool Reachable = false;
    vt::ReadOnlyList<std::string> Models = vt::ReadOnlyList<std::string>::Empty();
    std::string Line;
};
VT_RECORD(ConnectionProbeResult, "Vantrel.Chat.Application.ConnectionProbeResult", (Reachable, Models, Line),
          ())

class ConnectionProbeService {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.Application.ConnectionProbeService";
    static constexpr int TimeoutSeconds = 15;

    ConnectionProbeService(std::shared_ptr<IModelProbe> probe, std::shared_ptr<IApiKeyStore> keys,
                           Clock clock);

    vt::Task<ConnectionProbeResult> TestAsync(Vantrel::Chat::Storage::ProviderAccount account,
                                              std::optional<std::string> apiKey,
                                              vt::CancellationToken cancellation = {});

private:
    std::shared_ptr<IModelProbe> m_probe;
    std::shared_ptr<IApiKeyStore> m_keys;
    Clock m_clock;
};

} // namespace Vantrel::Chat::Application
