#pragma once

// Tests a model account from the settings page: lists its models within 15 seconds and answers one
// status line. Every failure but the caller's own cancellation becomes an unreachable line; the line
// never repeats the API key or a password written into the address.

#include "Chat/Application/ProbeSeams.h"
#include "Chat/Application/ServiceBasics.h"
#include "Chat/Storage/IChatStore.h"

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

// Lists models through a client of the registered factory; without one, none at once.
class ClientModelProbe final : public IModelProbe {
public:
    explicit ClientModelProbe(std::shared_ptr<IModelClientFactory> factory = nullptr);
    vt::Task<vt::ReadOnlyList<std::string>> ListModelsAsync(Vantrel::Chat::Storage::ProviderAccount account,
                                                            std::optional<std::string> apiKey,
                                                            vt::CancellationToken cancellation = {}) override;

private:
    std::shared_ptr<IModelClientFactory> m_factory;
};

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

// "· " and the probe's detail.
class StorageStatusText final {
public:
    StorageStatusText() = delete;
    static std::string For(const StorageProbeResult& result);
};

// The text the settings page copies for a support request. It names counts and the data folder only:
// no account, address or key goes into it.
class DiagnosticsReport final {
public:
    DiagnosticsReport() = delete;
    static std::string Compose(std::string_view versionLine, std::string_view storageText, int32_t sessions,
                               int32_t agents, int32_t projects, std::string_view dataFolder,
                               vt::DateTime nowUtc);
    // The report with the counts of sessions, agents and projects listed from the store.
    static vt::Task<std::string> ComposeAsync(Vantrel::Chat::Storage::IChatStore& store,
                                              std::string versionLine, std::string storageText,
                                              std::string dataFolder, vt::DateTime nowUtc,
                                              vt::CancellationToken cancellation = {});
};

} // namespace Vantrel::Chat::Application
