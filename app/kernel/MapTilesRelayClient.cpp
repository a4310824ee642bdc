#include "Vantrel/Application/MapTilesRelayClient.h"

#include "Vantrel/Application/GeoRelayJson.h"
#include "Vantrel/Application/Relay/RelayArgs.h"

#include "vt/exception.h"

namespace Vantrel::Application {

namespace {

using Relay::JsonTypeInfo;
using Relay::RelayJsonTypes;

constexpr std::string_view Module = "ziverur";
constexpr std::string_view Port = "IMapTiles";

// Fetched once, on the client class's first use.
struct Types {
    JsonTypeInfo<int32_t> Int32 = RelayJsonTypes::Require<int32_t>(GeoRelayJson());
    JsonTypeInfo<std::optional<MapTile>> Tile =
        RelayJsonTypes::Require<std::optional<MapTile>>(GeoRelayJson());
    JsonTypeInfo<std::optional<GeoBounds>> Bounds =
        RelayJsonTypes::Require<std::optional<GeoBounds>>(GeoRelayJson());
    // The map tiles port lets no exception of its own cross the relay.
    Relay::RefusalMapper Refusals = Relay::MapRefusals<>();
};

const Types& ClientTypes() {
    static const Types types;
    return types;
}

} // namespace

MapTilesRelayClient::MapTilesRelayClient(std::shared_ptr<Relay::RelayClient> relay)
    : m_relay(std::move(relay)) {
    vt::ArgumentException::ThrowIfNull(m_relay, "relay");
    ClientTypes();
}

vt::Task<std::optional<MapTile>> MapTilesRelayClient::GetTileAsync(int32_t zoom, int32_t x, int32_t y,
                                                                   vt::CancellationToken cancellation) {
    const auto& types = ClientTypes();
    Relay::RelayArgs args;
    args.Add("zoom", zoom, types.Int32).Add("x", x, types.Int32).Add("y", y, types.Int32);
    return m_relay->InvokeAsync(std::string(Module), std::string(Port), "GetTileAsync", "210d9b51e0aba28d",
                                args.Build(), types.Tile, types.Refusals, std::move(cancellation));
}

vt::Task<std::optional<GeoBounds>> MapTilesRelayClient::GetCoverageAsync(vt::CancellationToken cancellation) {
    const auto& types = ClientTypes();
    return m_relay->InvokeAsync(std::string(Module), std::string(Port), "GetCoverageAsync",
                                "8875094567e76f98", Relay::RelayArgs::Empty(), types.Bounds, types.Refusals,
                                std::move(cancellation));
}

} // namespace Vantrel::Application
