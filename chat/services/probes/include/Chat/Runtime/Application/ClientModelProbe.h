#pragma once

// The model probe of this build: lists an account's models through a client of the registered
// model-client factory, disposing the client also when listing fails; without a factory, none at once.

#include "Chat/Runtime/Application/ProbeSeams.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Chat::Application {

class ClientModelProbe final : public IModelProbe {
public:
    explicit ClientModelProbe(std::shared_ptr<IModelClientFactory> factory = nullptr);
    vt::Task<vt::ReadOnlyList<std::string>> ListModelsAsync(Vantrel::Chat::Storage::ProviderAccount account,
                                                            std::optional<std::string> apiKey,
                                                            vt::CancellationToken cancellation = {}) override;

private:
    std::shared_ptr<IModelClientFactory> m_factory;
};

} // namespace Vantrel::Chat::Application
