#pragma once

// Building footprints from zoom 15, with their heights, occupancies and addresses.

#include "Ziverur/Presentation/PolygonFeatures.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Vantrel::Ziverur::Presentation {

class BuildingFeatures final : public PolygonFeatures<BuildingLayer> {
public:
    using PolygonFeatures::PolygonFeatures;
    // Without fill, in the text tone: footprints over aerial imagery.
    static const Maps::PolygonStyle& AerialStyle();

    // The top-level members of a JSON object text: strings as they are, null as the empty text, other
    // values as their JSON text. Empty text gives an empty map; text that is not a JSON object throws.
    using PropertyMap = std::map<std::string, std::string, std::less<>>;
    static PropertyMap Properties(std::string_view json);
    // One of them, or the empty text when there is none.
    static std::string Property(const PropertyMap& properties, std::string_view name);
    // The non-empty ones of "address" and "city", joined by ", ".
    static std::string Address(const PropertyMap& properties);
};

} // namespace Vantrel::Ziverur::Presentation
