#pragma once

#include "Vantrel/Application/GeoBounds.h"
#include "Vantrel/Ziverur/Application/RoadFeature.h"

#include "vt/collections.h"
#include "vt/record.h"

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Vantrel::Ziverur::Application {

// A bridge with little vertical clearance under it.
struct LowBridge {
    std::string Id;
    std::string StructureNumber;
    std::optional<std::string> Route;
    std::optional<std::string> FeatureIntersected;
    std::optional<std::string> FacilityCarried;
    double ClearanceUnderFt = 0;
    std::optional<std::string> Posting;
    Vantrel::Application::GeoBounds Bounds;
    std::string GeometryJson;

    RoadSeverity Severity() const;
    RoadFeature Feature() const;

    // One candidate row of a feature: a label, a value that may be missing, and the fixed-width flag.
    struct FieldRow {
        std::string_view Label;
        std::optional<std::string> Value;
        bool Mono = false;
    };

    // The rows that have a value (neither missing nor empty), in order, as a new list. Every road
    // layer builds its rows through this, so all layers drop empty rows alike.
    static vt::ReadOnlyList<RoadFeatureField> Fields(std::span<const FieldRow> rows);
    static vt::ReadOnlyList<RoadFeatureField> Fields(std::initializer_list<FieldRow> rows) {
        return Fields(std::span<const FieldRow>(rows.begin(), rows.size()));
    }
};
VT_RECORD(LowBridge, "Vantrel.Ziverur.Application.LowBridge",
          (Id, StructureNumber, Route, FeatureIntersected, FacilityCarried, ClearanceUnderFt, Posting, Bounds,
           GeometryJson),
          (Severity, Feature))

} // namespace Vantrel::Ziverur::Application
