#include "Application/Screens/TileCacheRelay.h"

#include "Application/Relay/RelayException.h"
#include "Application/Screens/CachedTileSource.h"
#include "Application/TileWire/TileStoreRelayClient.h"

#include "vt/encoding.h"
#include "vt/exception.h"

namespace Vantrel::Application {

namespace {

void CheckKey(const std::string& key) {
    if (!CachedTileSource::IsSafeKey(key))
        throw vt::ArgumentException("The tile key '" + key + "' holds characters a tile key may not hold.",
                                    "key");
}

// Base64 of the largest tile, padding included.
constexpr size_t MaxBodyText = (CachedTileSource::MaxTileBytes + 2) / 3 * 4;

// The install refuses a tile it has no place for at the moment with a refusal of the busy type, and its
// front answers 503 to a caller with too many calls in hand: either is a tile to ask for again later.
bool IsBusy(const Relay::RelayFault& fault) {
    return fault.Code == "unavailable" ||
           (fault.Code == "refused" &&
            fault.Type == std::optional<std::string>(TileStoreBusyException::FullName));
}

vt::Task<std::optional<std::vector<uint8_t>>> ReadBodyAsync(vt::Task<std::optional<std::string>> reading,
                                                            std::string key) {
    std::optional<std::string> body;
    try {
        body = co_await reading.ConfigureAwait(false);
    } catch (const Relay::RelayException& e) {
        if (!IsBusy(e.Fault())) throw;
        throw TileStoreBusyException(e.Fault().Message.empty()
                                         ? "The install's tile store is busy; the tile " + key +
                                               " is asked for again later."
                                         : e.Fault().Message);
    }
    if (!body) co_return std::nullopt;
    if (body->size() > MaxBodyText)
        throw vt::InvalidDataException("The install's tile store sent more than a tile's worth for " + key +
                                       ".");
    co_return vt::Convert::FromBase64String(*body);
}

} // namespace

// The wire client refuses a null relay with ArgumentNullException "relay".
TileCacheRelay::RelayTileStore::RelayTileStore(std::shared_ptr<Relay::RelayClient> relay)
    : m_wire(std::make_shared<TileWire::TileStoreRelayClient>(std::move(relay))) {}

vt::Task<std::optional<std::vector<uint8_t>>>
TileCacheRelay::RelayTileStore::GetAsync(std::string key, vt::CancellationToken cancellation) {
    CheckKey(key);
    return ReadBodyAsync(m_wire->GetAsync(key, std::move(cancellation)), key);
}

vt::Task<> TileCacheRelay::RelayTileStore::PutAsync(std::string key, std::vector<uint8_t> bytes,
                                                    vt::CancellationToken cancellation) {
    CheckKey(key);
    if (bytes.size() > CachedTileSource::MaxTileBytes)
        throw vt::ArgumentException("A tile of " + std::to_string(bytes.size()) +
                                        " bytes is over the 4 MiB a tile may take.",
                                    "bytes");
    return m_wire->PutAsync(std::move(key), vt::Convert::ToBase64String(bytes), std::move(cancellation));
}

} // namespace Vantrel::Application
