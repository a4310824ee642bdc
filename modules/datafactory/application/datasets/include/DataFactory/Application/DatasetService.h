#pragma once

// The data formats the module knows, found by name or extension, and the dataset catalogue filtered by
// freshness and searched on the client.

#include "DataFactory/Application/Dataset.h"
#include "DataFactory/Application/IDatasetStoreReads.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/record.h"
#include "vt/task.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::DataFactory::Application {

struct DatasetFormat {
    std::string Id;
    std::string Label;
    // Each with its leading dot.
    vt::ReadOnlyList<std::string> Extensions;
    std::string MediaType;
};
VT_RECORD(DatasetFormat, "Vantrel.DataFactory.Application.Datasets.DatasetFormat", (Id, Label, Extensions, MediaType),
          ())

// A format another module adds to the registry by registering it in the service container.
struct DatasetFormatEntry {
    static constexpr std::string_view FullName = "Vantrel.DataFactory.Application.Datasets.DatasetFormatEntry";
    DatasetFormat Format;
};

class DatasetFormatRegistry {
public:
    static constexpr std::string_view FullName = "Vantrel.DataFactory.Application.Datasets.DatasetFormatRegistry";
    static const DatasetFormat& Json();
    static const DatasetFormat& Xml();
    static const DatasetFormat& Csv();
    static const DatasetFormat& Parquet();
    static const DatasetFormat& X12();
    // The five built-in formats in that order.
    static const vt::ReadOnlyList<DatasetFormat>& BuiltIn();

    // A name or extension used by two formats: ArgumentException ("formats"); a null list:
    // ArgumentNullException.
    explicit DatasetFormatRegistry(const vt::ReadOnlyList<DatasetFormat>& formats);

    const vt::ReadOnlyList<DatasetFormat>& Formats() const { return m_formats; }
    // By id or label, ignoring case.
    std::optional<DatasetFormat> ByName(std::string_view name) const;
    // By extension with its dot, ignoring case.
    std::optional<DatasetFormat> ByExtension(std::string_view extension) const;

private:
    vt::ReadOnlyList<DatasetFormat> m_formats;
    std::map<std::string, size_t> m_names;
    std::map<std::string, size_t> m_extensions;
};

class DatasetService {
public:
    static constexpr std::string_view FullName = "Vantrel.DataFactory.Application.Datasets.DatasetService";
    DatasetService(std::shared_ptr<IDatasetStoreReads> reads, std::shared_ptr<DatasetFormatRegistry> formats = nullptr);

    const std::shared_ptr<IDatasetStoreReads>& Reads() const { return m_reads; }
    const DatasetFormatRegistry& Formats() const { return *m_formats; }

    // filter: 0 all, 1 fresh, 2 stale (any other value: all); search as typed, ignoring case.
    vt::Task<vt::ReadOnlyList<DatasetSummary>> ListAsync(int32_t filter, std::optional<std::string> search,
                                                         vt::CancellationToken cancellation = {});

private:
    std::shared_ptr<IDatasetStoreReads> m_reads;
    std::shared_ptr<DatasetFormatRegistry> m_formats;
};

} // namespace Vantrel::DataFactory::Application
