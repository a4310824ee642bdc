#pragma once

// A records adapter over one record type: every row of the view is a boxed T. It reads a row back
// (refusing a row of another type or none), answers Cell and KnowsCell from the adapter's own CellOf
// and Keys, and, when the adapter names an identity (IdentityOf), keeps the selection on that record
// across reloads. A page's adapter then holds only what its records show.
//
//   class YardRecords final : public TypedRecords<YardRecords, YardRow> {
//   public:
//       static constexpr const char* RowName = "a yard row";
//       static const std::vector<std::string>& Keys();     // or a constant list: std::string_view Keys[]
//       static std::string CellOf(const YardRow& row, const std::string& key);
//       static std::string IdentityOf(const YardRow& row);   // optional
//       ...the required Matches, Derived, Summary and Status, and whatever else it answers
//   };
//
// The row's name (RowName, RowParameter) may be another class's: a page's source that defines the
// adapter the page's header names (SourcedRecords) names its rows as that header does.

#include "Markup/Entity/IMainViewRecords.h"

#include "vt/exception.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Markup {

// A row read back as the record it holds, the rows named as Names says.
template <class Names, class T> struct RowRecords {
    // The row's record; none for no row or a row of another type.
    static const T* TryOf(const ViewItem& row) { return row ? row->template TryAs<T>() : nullptr; }
    // The row's record; no row or a row of another type is an ArgumentException naming "row". Names
    // that name a RowParameter refuse no row as an ArgumentNullException, both under that name.
    static const T& Of(const ViewItem& row) {
        const char* parameter = "row";
        if constexpr (requires { Names::RowParameter; }) {
            parameter = Names::RowParameter;
            if (!row) throw vt::ArgumentNullException(parameter);
        }
        if (const T* record = TryOf(row)) return *record;
        throw vt::ArgumentException(std::string("The row is not ") + Names::RowName + ".", parameter);
    }
};

template <class Adapter, class T, class Names = Adapter> class TypedRecords : public IMainViewRecords {
public:
    using Record = T;

    static const T* TryOf(const Row& row) { return RowRecords<Names, T>::TryOf(row); }
    static const T& Of(const Row& row) { return RowRecords<Names, T>::Of(row); }

    std::string Cell(const Row& row, const std::string& key) override {
        return Adapter::CellOf(Of(row), key);
    }
    bool KnowsCell(const std::string& key) override { return Listed(key); }
    // Whether the key is one of the adapter's keys.
    static bool Listed(const std::string& key) {
        const auto& keys = KeysOf();
        return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
    }
    std::optional<std::string> Identity(const Row& row) override {
        if constexpr (requires(const T& record) { Adapter::IdentityOf(record); }) {
            if (const T* record = TryOf(row)) return Adapter::IdentityOf(*record);
        }
        return std::nullopt;
    }

private:
    // The adapter's keys: its Keys(), or the constant list Keys.
    static decltype(auto) KeysOf() {
        if constexpr (requires { Adapter::Keys(); })
            return Adapter::Keys();
        else
            return (Adapter::Keys);
    }
};

} // namespace Vantrel::Markup
