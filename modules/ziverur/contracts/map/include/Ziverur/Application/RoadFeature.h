#pragma once

// The one shape every road layer record turns into, so that the map draws, tints and describes a
// low bridge, a hazmat route or a weigh station the same way.

#include "Application/GeoBounds.h"

#include "vt/collections.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace Vantrel::Ziverur::Application {

// How much a feature limits a truck: Warn and Fail are drawn in the warning and failure tones.
VT_DEFINE_ENUM(RoadSeverity, int32_t, "Vantrel.Ziverur.Application.RoadSeverity", (None, Warn, Fail))

// One label and value row of a feature; Mono shows the value in a fixed-width font (codes, ids).
struct RoadFeatureField {
    std::string Label;
    std::string Value;
    bool Mono = false;
};
VT_RECORD(RoadFeatureField, "Vantrel.Ziverur.Application.RoadFeatureField", (Label, Value, Mono), ())

struct RoadFeature {
    // The identifier of the layer record the feature came from.
    std::string Id;
    // The layer word: "bridge", "hazmat", "truck_network", "rail_crossing", "truck_parking" or
    // "weigh_station".
    std::string Kind;
    std::string Label;
    // Only the rows that have a value, in the layer's order.
    vt::ReadOnlyList<RoadFeatureField> Fields;
    RoadSeverity Severity = RoadSeverity::None;
    Vantrel::Application::GeoBounds Bounds;
    std::string GeometryJson;
    // Set on the last feature of an answer that was cut at the install's cap: the box holds more
    // than the answer carries. A reader that does not know the member skips it.
    bool More = false;

    // One candidate row of a feature: a label, a value that may be missing, and the fixed-width flag.
    struct FieldRow {
        std::string_view Label;
        std::optional<std::string> Value;
        bool Mono = false;
    };

    // The rows that have a value (neither missing nor empty), in order, as a new list. Every road
    // layer builds its rows through this, so all layers drop empty rows alike.
    static vt::ReadOnlyList<RoadFeatureField> FieldsOf(std::span<const FieldRow> rows);
    static vt::ReadOnlyList<RoadFeatureField> FieldsOf(std::initializer_list<FieldRow> rows) {
        return FieldsOf(std::span<const FieldRow>(rows.begin(), rows.size()));
    }

    // The feature of one layer record: the record's Id, Bounds and GeometryJson, with the layer word,
    // the record's label, the rows that have a value (FieldsOf) and its severity. Every road layer
    // turns its records into features through this.
    template <class LayerRecord>
    static RoadFeature Of(const LayerRecord& record, std::string kind, std::string label,
                          std::initializer_list<FieldRow> rows, RoadSeverity severity = RoadSeverity::None) {
        return RoadFeature{.Id = record.Id,
                           .Kind = std::move(kind),
                           .Label = std::move(label),
                           .Fields = FieldsOf(rows),
                           .Severity = severity,
                           .Bounds = record.Bounds,
                           .GeometryJson = record.GeometryJson};
    }
};
VT_RECORD(RoadFeature, "Vantrel.Ziverur.Application.RoadFeature",
          (Id, Kind, Label, Fields, Severity, Bounds, GeometryJson, More), ())

} // namespace Vantrel::Ziverur::Application
