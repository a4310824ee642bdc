#pragma once

// The warnings of the ziverur map: every feature of a shown road restriction layer that limits a truck
// (a bridge under a truck's height, a hazmat route closed to it) and stands in the view, failures
// first, at most MaxShown of them; the strip under the map lists them and focuses one on a click.
// Refreshed on the frame thread from what each layer's source last answered.

#include "Ziverur/Presentation/RoadLayerFeatures.h"

#include "Toolkit/Geography/GeoBounds.h"
#include "Toolkit/Maps/MapLayer.h"
#include "Toolkit/Maps/MapWarning.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class RestrictionWarnings final : public Maps::IMapWarnings {
public:
    static constexpr size_t MaxShown = 5;
    static constexpr const char* Title = "Truck restrictions in view";

    // A restriction layer and the source that answers it.
    void Add(std::shared_ptr<Maps::MapLayer> layer, std::shared_ptr<RoadLayerFeatures> source);

    // Reads every shown layer's limits in the view afresh.
    void Refresh(const Maps::GeoBounds& view);

    const std::vector<Maps::MapWarning>& Warnings() const override { return m_warnings; }
    // The limits in view, shown or not.
    size_t InView() const { return m_inView; }
    // "3 more in view: zoom in to list them" while some are left out; empty otherwise.
    std::string Note() const;
    // The data sources of the layers the warnings come from, joined.
    std::string Provenance() const;

    // One limit as a warning row: its label, and its first row's label and value.
    static Maps::MapWarning WarningOf(const RoadLayerFeatures::Limit& limit, const Maps::MapLayer& layer);

private:
    struct Layer {
        std::shared_ptr<Maps::MapLayer> Shown;
        std::shared_ptr<RoadLayerFeatures> Source;
    };
    std::vector<Layer> m_layers;
    std::vector<Maps::MapWarning> m_warnings;
    std::vector<std::string> m_sources;
    size_t m_inView = 0;
};

} // namespace Vantrel::Ziverur::Presentation
