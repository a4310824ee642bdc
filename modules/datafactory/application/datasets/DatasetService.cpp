#include "DataFactory/Application/DatasetService.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <vector>

namespace Vantrel::DataFactory::Application {

namespace {

std::string Key(std::string_view text) { return vt::text::ToUpperInvariant(text); }

DatasetFormat Format(std::string id, std::string label, std::vector<std::string> extensions, std::string mediaType) {
    return DatasetFormat{.Id = std::move(id), .Label = std::move(label), .Extensions = std::move(extensions),
                         .MediaType = std::move(mediaType)};
}

} // namespace

const DatasetFormat& DatasetFormatRegistry::Json() { return BuiltIn()[0]; }
const DatasetFormat& DatasetFormatRegistry::Xml() { return BuiltIn()[1]; }
const DatasetFormat& DatasetFormatRegistry::Csv() { return BuiltIn()[2]; }
const DatasetFormat& DatasetFormatRegistry::Parquet() { return BuiltIn()[3]; }
const DatasetFormat& DatasetFormatRegistry::X12() { return BuiltIn()[4]; }

const vt::ReadOnlyList<DatasetFormat>& DatasetFormatRegistry::BuiltIn() {
    static const vt::ReadOnlyList<DatasetFormat> formats = std::vector<DatasetFormat>{
        Format("json", "JSON", {".json", ".jsonl"}, "application/json"),
        Format("xml", "XML", {".xml"}, "application/xml"),
        Format("csv", "CSV", {".csv"}, "text/csv"),
        Format("parquet", "Parquet", {".parquet"}, "application/vnd.apache.parquet"),
        Format("x12", "X12", {".x12", ".edi"}, "application/EDI-X12"),
    };
    return formats;
}

DatasetFormatRegistry::DatasetFormatRegistry(const vt::ReadOnlyList<DatasetFormat>& formats) {
    if (formats.IsNull()) throw vt::ArgumentNullException("formats");
    for (size_t i = 0; i < formats.size(); ++i) {
        const auto& format = formats[i];
        std::vector<std::string> names{format.Id};
        if (Key(format.Label) != Key(format.Id)) names.push_back(format.Label);
        for (const auto& name : names) {
            auto [it, added] = m_names.try_emplace(Key(name), i);
            if (!added) {
                throw vt::ArgumentException("\"" + name + "\" names both " + formats[it->second].Label + " and " +
                                                format.Label + ".",
                                            "formats");
            }
        }
        for (const auto& extension : format.Extensions) {
            auto [it, added] = m_extensions.try_emplace(Key(extension), i);
            if (!added) {
                throw vt::ArgumentException(extension + " means both " + formats[it->second].Label + " and " +
                                                format.Label + ".",
                                            "formats");
            }
        }
    }
    m_formats = std::vector<DatasetFormat>(formats.begin(), formats.end());
}

std::optional<DatasetFormat> DatasetFormatRegistry::ByName(std::string_view name) const {
    auto found = m_names.find(Key(name));
    if (found == m_names.end()) return std::nullopt;
    return m_formats[found->second];
}

std::optional<DatasetFormat> DatasetFormatRegistry::ByExtension(std::string_view extension) const {
    auto found = m_extensions.find(Key(extension));
    if (found == m_extensions.end()) return std::nullopt;
    return m_formats[found->second];
}

DatasetService::DatasetService(std::shared_ptr<IDatasetStoreReads> reads, std::shared_ptr<DatasetFormatRegistry> formats)
    : m_reads(std::move(reads)), m_formats(std::move(formats)) {
    vt::ArgumentException::ThrowIfNull(m_reads, "reads");
    if (!m_formats) m_formats = std::make_shared<DatasetFormatRegistry>(DatasetFormatRegistry::BuiltIn());
}

vt::Task<vt::ReadOnlyList<DatasetSummary>> DatasetService::ListAsync(int32_t filter, std::optional<std::string> search,
                                                                     vt::CancellationToken cancellation) {
    auto reads = m_reads;
    auto catalogue = co_await reads->ListAsync(cancellation);
    bool everything = !search || vt::text::IsNullOrWhiteSpace(*search);
    std::vector<DatasetSummary> kept;
    for (const auto& dataset : catalogue) {
        if (filter == 1 && dataset.Freshness != Freshness::Fresh) continue;
        if (filter == 2 && dataset.Freshness != Freshness::Stale) continue;
        if (!everything && !vt::text::ContainsIgnoreCase(dataset.Id, *search) &&
            !vt::text::ContainsIgnoreCase(dataset.Source, *search) && !vt::text::ContainsIgnoreCase(dataset.Format, *search))
            continue;
        kept.push_back(dataset);
    }
    co_return kept;
}

} // namespace Vantrel::DataFactory::Application
