#pragma once

// The install's geometry tile port and its relay client.

#include "Vantrel/Application/GeoBounds.h"
#include "Vantrel/Application/GeometryFeature.h"
#include "Vantrel/Application/Relay/RelayClient.h"

#include "vt/cancellation.h"
#include "vt/task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Application {

class IGeometryTiles {
public:
    virtual ~IGeometryTiles() = default;
    // The features that meet the bounds at a zoom level, in the install's order.
    virtual vt::Task<std::vector<GeometryFeature>> GetFeaturesAsync(GeoBounds bounds, int32_t zoom,
                                                                    vt::CancellationToken cancellation) = 0;
    // One feature by its identifier, or none when the install does not know it.
    virtual vt::Task<std::optional<GeometryFeature>> GetFeatureAsync(std::string id,
                                                                     vt::CancellationToken cancellation) = 0;
};

class GeometryTilesRelayClient final : public IGeometryTiles {
public:
    // A missing relay client throws ArgumentNullException ("relay").
    explicit GeometryTilesRelayClient(std::shared_ptr<Relay::RelayClient> relay);

    vt::Task<std::vector<GeometryFeature>> GetFeaturesAsync(GeoBounds bounds, int32_t zoom,
                                                            vt::CancellationToken cancellation) override;
    vt::Task<std::optional<GeometryFeature>> GetFeatureAsync(std::string id,
                                                             vt::CancellationToken cancellation) override;

private:
    std::shared_ptr<Relay::RelayClient> m_relay;
};

} // namespace Vantrel::Application

VT_TYPE_NAME(Vantrel::Application::IGeometryTiles)
