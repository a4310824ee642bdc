#include "Vantrel/Application/GeometryTilesRelayClient.h"

#include "Vantrel/Application/GeoRelayJson.h"
#include "Vantrel/Application/Relay/RelayArgs.h"

#include "vt/exception.h"

namespace Vantrel::Application {

namespace {

using Relay::JsonTypeInfo;
using Relay::RelayJsonTypes;

constexpr std::string_view Module = "ziverur";
constexpr std::string_view Port = "IGeometryTiles";

// Fetched once, on the client class's first use.
struct Types {
    JsonTypeInfo<GeoBounds> Bounds = RelayJsonTypes::Require<GeoBounds>(GeoRelayJson());
    JsonTypeInfo<int32_t> Int32 = RelayJsonTypes::Require<int32_t>(GeoRelayJson());
    JsonTypeInfo<std::string> String = RelayJsonTypes::Require<std::string>(GeoRelayJson());
    JsonTypeInfo<std::vector<GeometryFeature>> Features =
        RelayJsonTypes::Require<std::vector<GeometryFeature>>(GeoRelayJson());
    JsonTypeInfo<std::optional<GeometryFeature>> Feature =
        RelayJsonTypes::Require<std::optional<GeometryFeature>>(GeoRelayJson());
    // The geometry tiles port lets no exception of its own cross the relay.
    Relay::RefusalMapper Refusals = Relay::MapRefusals<>();
};

const Types& ClientTypes() {
    static const Types types;
    return types;
}

} // namespace

GeometryTilesRelayClient::GeometryTilesRelayClient(std::shared_ptr<Relay::RelayClient> relay)
    : m_relay(std::move(relay)) {
    vt::ArgumentException::ThrowIfNull(m_relay, "relay");
    ClientTypes();
}

vt::Task<std::vector<GeometryFeature>>
GeometryTilesRelayClient::GetFeaturesAsync(GeoBounds bounds, int32_t zoom,
                                           vt::CancellationToken cancellation) {
    const auto& types = ClientTypes();
    Relay::RelayArgs args;
    args.Add("bounds", bounds, types.Bounds).Add("zoom", zoom, types.Int32);
    return m_relay->InvokeAsync(std::string(Module), std::string(Port), "GetFeaturesAsync",
                                "c2e720f70b73d87a", args.Build(), types.Features, types.Refusals,
                                std::move(cancellation));
}

vt::Task<std::optional<GeometryFeature>>
GeometryTilesRelayClient::GetFeatureAsync(std::string id, vt::CancellationToken cancellation) {
    const auto& types = ClientTypes();
    Relay::RelayArgs args;
    args.Add("id", id, types.String);
    return m_relay->InvokeAsync(std::string(Module), std::string(Port), "GetFeatureAsync", "98af85e2f1ec12f0",
                                args.Build(), types.Feature, types.Refusals, std::move(cancellation));
}

} // namespace Vantrel::Application
