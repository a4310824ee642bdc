#pragma once

// The install's tile store as a relay port: module "carrowen", port "ITileStore", operations
// "GetAsync" {key} and "PutAsync" {key, bytes}, bytes in Base64, no contract id (the wire client
// generated from kernel/ports/TileStorePorts.relay makes the calls).

#include "Application/ITileStore.h"
#include "Application/Relay/RelayClient.h"

#include <memory>

namespace Vantrel::Application {

namespace TileWire {
class ITileStore;
}

class TileCacheRelay final {
public:
    TileCacheRelay() = delete;

    static constexpr std::string_view Module = "carrowen";
    static constexpr std::string_view Port = "ITileStore";

    class RelayTileStore;
};

class TileCacheRelay::RelayTileStore final : public ITileStore {
public:
    // Null relay: ArgumentNullException "relay".
    explicit RelayTileStore(std::shared_ptr<::Vantrel::Application::Relay::RelayClient> relay);

    // A key that is not a safe tile key: ArgumentException "key", before anything is sent. A reply
    // whose body is not Base64 or is over the tile bound is an InvalidDataException.
    vt::Task<std::optional<std::vector<uint8_t>>> GetAsync(std::string key,
                                                           vt::CancellationToken cancellation = {}) override;
    vt::Task<> PutAsync(std::string key, std::vector<uint8_t> bytes,
                        vt::CancellationToken cancellation = {}) override;

private:
    std::shared_ptr<TileWire::ITileStore> m_wire;
};

} // namespace Vantrel::Application
