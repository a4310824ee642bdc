#pragma once

// A records adapter over one record type: every row of the view is a boxed T. It reads a row back
// (refusing a row of another type or none), answers Cell and KnowsCell from the adapter's own CellOf
// and Keys, and, when the adapter names an identity (IdentityOf), keeps the selection on that record
// across reloads. A page's adapter then holds only what its records show.
//
//   class YardRecords final : public TypedRecords<YardRecords, YardRow> {
//   public:
//       static constexpr const char* RowName = "a yard row";
//       static const std::vector<std::string>& Keys();
//       static std::string CellOf(const YardRow& row, const std::string& key);
//       static std::string IdentityOf(const YardRow& row);   // optional
//       ...the required Matches, Derived, Summary and Status, and whatever else it answers
//   };

#include "Markup/Entity/IMainViewRecords.h"

#include "vt/exception.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Markup {

template <class Adapter, class T> class TypedRecords : public IMainViewRecords {
public:
    using Record = T;

    // The row's record; none for no row or a row of another type.
    static const T* TryOf(const Row& row) { return row ? row->template TryAs<T>() : nullptr; }
    // The row's record; no row or a row of another type is an ArgumentException naming "row". An
    // adapter that names its RowParameter refuses no row as an ArgumentNullException, both under that name.
    static const T& Of(const Row& row) {
        const char* parameter = "row";
        if constexpr (requires { Adapter::RowParameter; }) {
            parameter = Adapter::RowParameter;
            if (!row) throw vt::ArgumentNullException(parameter);
        }
        if (const T* record = TryOf(row)) return *record;
        throw vt::ArgumentException(std::string("The row is not ") + Adapter::RowName + ".", parameter);
    }

    std::string Cell(const Row& row, const std::string& key) override {
        return Adapter::CellOf(Of(row), key);
    }
    bool KnowsCell(const std::string& key) override {
        const auto& keys = Adapter::Keys();
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    }
    std::optional<std::string> Identity(const Row& row) override {
        if constexpr (requires(const T& record) { Adapter::IdentityOf(record); }) {
            if (const T* record = TryOf(row)) return Adapter::IdentityOf(*record);
        }
        return std::nullopt;
    }
};

} // namespace Vantrel::Markup
