#pragma once

// The seams the settings page's probes and the composers' dictation reach out through. This build has
// a working implementation of none of them: no model-client factory is registered, the key store holds
// no key, there is no storage probe, no audio recorder and no transcriber. The services above them
// keep their full logic, so a host that registers real ones gets working probes and dictation.

#include "Chat/Data/IModelClient.h"
#include "Chat/Data/Storage/ProviderAccount.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/record.h"
#include "vt/task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Chat::Application {

class IModelClientFactory {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.Application.IModelClientFactory";
    virtual ~IModelClientFactory() = default;
    virtual std::shared_ptr<Vantrel::Chat::IModelClient>
    Create(const Vantrel::Chat::Storage::ProviderAccount& account,
           const std::optional<std::string>& apiKey) = 0;
};

class IModelProbe {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.Application.IModelProbe";
    virtual ~IModelProbe() = default;
    virtual vt::Task<vt::ReadOnlyList<std::string>>
    ListModelsAsync(Vantrel::Chat::Storage::ProviderAccount account, std::optional<std::string> apiKey,
                    vt::CancellationToken cancellation = {}) = 0;
};

// Keeps API keys out of the settings.
class IApiKeyStore {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.Application.IApiKeyStore";
    virtual ~IApiKeyStore() = default;
    virtual std::optional<std::string> KeyFor(std::string_view accountId) = 0;
    virtual void Save(std::string_view accountId, std::string_view key) = 0;
};

class NoApiKeys final : public IApiKeyStore {
public:
    static std::shared_ptr<NoApiKeys> Shared();
    std::optional<std::string> KeyFor(std::string_view accountId) override;
    // Keeps nothing: a key handed here is forgotten at once.
    void Save(std::string_view accountId, std::string_view key) override;
};

struct StorageProbeResult {
    bool Connected = false;
    std::string Detail;
};
VT_RECORD(StorageProbeResult, "Vantrel.Chat.Application.StorageProbeResult", (Connected, Detail), ())

class IStorageProbe {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.Application.IStorageProbe";
    virtual ~IStorageProbe() = default;
    virtual vt::Task<StorageProbeResult> ProbeAsync(vt::CancellationToken cancellation = {}) = 0;
};

class NoStorageProbe final : public IStorageProbe {
public:
    vt::Task<StorageProbeResult> ProbeAsync(vt::CancellationToken cancellation = {}) override;
};

class IAudioRecorder {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.Application.IAudioRecorder";
    virtual ~IAudioRecorder() = default;
    virtual void Start() = 0;
    virtual std::vector<uint8_t> Stop() = 0;
};

class NoAudioRecorder final : public IAudioRecorder {
public:
    static constexpr std::string_view Refusal = "This build has no audio recorder configured.";
    // Both throw InvalidOperationException with the refusal.
    void Start() override;
    std::vector<uint8_t> Stop() override;
};

class ISpeechTranscriber {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.Application.ISpeechTranscriber";
    virtual ~ISpeechTranscriber() = default;
    virtual vt::Task<std::string> TranscribeAsync(std::vector<uint8_t> audio,
                                                  vt::CancellationToken cancellation = {}) = 0;
};

class NoTranscriber final : public ISpeechTranscriber {
public:
    vt::Task<std::string> TranscribeAsync(std::vector<uint8_t> audio,
                                          vt::CancellationToken cancellation = {}) override;
};

// Declared for hosts that control a local model server or open things outside the program.
class IModelServerControl {
public:
    virtual ~IModelServerControl() = default;
    virtual vt::Task<> RunAsync(vt::CancellationToken cancellation = {}) = 0;
};

class IExternalLauncher {
public:
    virtual ~IExternalLauncher() = default;
    virtual void Open(std::string_view target) = 0;
};

} // namespace Vantrel::Chat::Application
