/*
 * Filters candidate rows into the list a feature carries, copying the text so that the result does
 * not depend on the borrowed rows.
 */
#include "Ziverur/Application/RoadFeature.h"

#include <utility>
#include <vector>

namespace Vantrel::Ziverur::Application {

vt::ReadOnlyList<RoadFeatureField> RoadFeature::FieldsOf(std::span<const FieldRow> rows) {
    std::vector<RoadFeatureField> fields;
    fields.reserve(rows.size());
    for (const FieldRow& row : rows) {
        // The presence test comes first because the value is dereferenced right after it.
        if (!row.Value || row.Value->empty()) continue;
        fields.push_back(
            RoadFeatureField{.Label = std::string(row.Label), .Value = *row.Value, .Mono = row.Mono});
    }
    return vt::ReadOnlyList<RoadFeatureField>(std::move(fields));
}

} // namespace Vantrel::Ziverur::Application
