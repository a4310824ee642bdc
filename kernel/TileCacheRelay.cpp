/*
 * Reads and writes map tiles in the install's store through relay calls, carrying the bytes as
 * Base64 text. Both operations check the key first, build their arguments with the type
 * information shared through StoreTypes, and send them through the RelayClient given to the
 * constructor. A read then passes through ReadBodyAsync, which limits the size of the answer
 * before decoding it.
 */
#include "Kernel/Application/TileCacheRelay.h"

#include "Kernel/Application/CachedTileSource.h"
#include "Kernel/Application/Relay/RelayArgs.h"

#include "vt/encoding.h"
#include "vt/exception.h"
#include "vt/json_options.h"

namespace Vantrel::Application {

namespace {

using TileRelayJsonContext = Relay::RelayJsonContext<std::string, std::optional<std::string>>;

// Member order matters: Text and Body are initialised from Context, so Context must stay declared
// before them.
struct Types {
    TileRelayJsonContext Context{"TileRelayJson", vt::json::Profiles::Strict()};
    Relay::JsonTypeInfo<std::string> Text = Relay::RelayJsonTypes::Require<std::string>(Context);
    Relay::JsonTypeInfo<std::optional<std::string>> Body =
        Relay::RelayJsonTypes::Require<std::optional<std::string>>(Context);
    // The tile store lets no exception of its own cross the relay.
    Relay::RefusalMapper Refusals = Relay::MapRefusals<>();
};

const Types& StoreTypes() {
    static const Types types;
    return types;
}

void CheckKey(const std::string& key) {
    if (!CachedTileSource::IsSafeKey(key))
        throw vt::ArgumentException("The tile key '" + key + "' holds characters a tile key may not hold.",
                                    "key");
}

// Base64 of the largest tile, padding included.
constexpr size_t MaxBodyText = (CachedTileSource::MaxTileBytes + 2) / 3 * 4;

// The key is taken by value because this coroutine may still be suspended after GetAsync has
// returned.
vt::Task<std::optional<std::vector<uint8_t>>> ReadBodyAsync(vt::Task<std::optional<std::string>> reading,
                                                            std::string key) {
    auto body = co_await reading.ConfigureAwait(false);
    // No body means the store does not have the tile, which the caller sees as none and not as an
    // error.
    if (!body) co_return std::nullopt;
    // Checked on the text, before decoding allocates anything for it. Each started group of 3
    // bytes takes 4 characters, so a limit of 4 bytes would allow (4 + 2) / 3 * 4 = 8.
    if (body->size() > MaxBodyText)
        throw vt::InvalidDataException("The install's tile store sent more than a tile's worth for " + key +
                                       ".");
    co_return vt::Convert::FromBase64String(*body);
}

} // namespace

TileCacheRelay::RelayTileStore::RelayTileStore(std::shared_ptr<Relay::RelayClient> relay)
    : m_relay(std::move(relay)) {
    vt::ArgumentException::ThrowIfNull(m_relay, "relay");
    // Builds the shared types now, so that a failure to build them shows at construction and not
    // at the first tile.
    StoreTypes();
}

vt::Task<std::optional<std::vector<uint8_t>>>
TileCacheRelay::RelayTileStore::GetAsync(std::string key, vt::CancellationToken cancellation) {
    // This method is not a coroutine, so a bad key throws from the call itself and not through the
    // returned task. The same holds for the checks in PutAsync.
    CheckKey(key);
    const auto& types = StoreTypes();
    Relay::RelayArgs args;
    args.Add("key", key, types.Text);
    return ReadBodyAsync(m_relay->InvokeAsync(std::string(Module), std::string(Port), "GetAsync",
                                              std::nullopt, args.Build(), types.Body, types.Refusals,
                                              std::move(cancellation)),
                         key);
}

vt::Task<> TileCacheRelay::RelayTileStore::PutAsync(std::string key, std::vector<uint8_t> bytes,
                                                    vt::CancellationToken cancellation) {
    CheckKey(key);
    // Counts the raw bytes, before Base64 makes them about a third longer. A tile of exactly
    // MaxTileBytes is accepted.
    if (bytes.size() > CachedTileSource::MaxTileBytes)
        throw vt::ArgumentException("A tile of " + std::to_string(bytes.size()) +
                                        " bytes is over the 4 MiB a tile may take.",
                                    "bytes");
    const auto& types = StoreTypes();
    Relay::RelayArgs args;
    args.Add("key", key, types.Text).Add("bytes", vt::Convert::ToBase64String(bytes), types.Text);
    return m_relay->InvokeAsync(std::string(Module), std::string(Port), "PutAsync", std::nullopt,
                                args.Build(), types.Refusals, std::move(cancellation));
}

} // namespace Vantrel::Application
