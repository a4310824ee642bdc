#pragma once

// The dataset catalogue: one row per dataset, and one dataset with its (nested) schema.

#include "vt/collections.h"
#include "vt/datetime.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::DataFactory::Application {

VT_DEFINE_ENUM(Freshness, int32_t, "Vantrel.DataFactory.Application.Datasets.Freshness",
               (Fresh, Ageing, Stale))

struct DatasetSummary {
    std::string Id;
    std::string Source;
    std::string Format;
    int64_t Rows = 0;
    std::optional<vt::DateTimeOffset> LastWrite;
    Application::Freshness Freshness{};
};
VT_RECORD(DatasetSummary, "Vantrel.DataFactory.Application.Datasets.DatasetSummary",
          (Id, Source, Format, Rows, LastWrite, Freshness), ())

struct SchemaField {
    std::string Name;
    std::string Type;
    bool Nullable = false;
    // The nesting level as the install reports it.
    int32_t Depth = 0;
    // Empty (or missing) for a leaf.
    vt::ReadOnlyList<SchemaField> Children;
    bool HasChildren() const { return !Children.empty(); }
};
VT_RECORD(SchemaField, "Vantrel.DataFactory.Application.Datasets.SchemaField",
          (Name, Type, Nullable, Depth, Children), (HasChildren))

struct DatasetDetail {
    std::string Id;
    std::string Source;
    std::string Format;
    std::optional<std::string> Path;
    int64_t Rows = 0;
    std::optional<vt::DateTimeOffset> LastWrite;
    vt::ReadOnlyList<std::string> UsedIn;
    vt::ReadOnlyList<SchemaField> Schema;
    // The install's sentence on the schema drift it found; none when there is none.
    std::optional<std::string> DriftNote;
};
VT_RECORD(DatasetDetail, "Vantrel.DataFactory.Application.Datasets.DatasetDetail",
          (Id, Source, Format, Path, Rows, LastWrite, UsedIn, Schema, DriftNote), ())

} // namespace Vantrel::DataFactory::Application
