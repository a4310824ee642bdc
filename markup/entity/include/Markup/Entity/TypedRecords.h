#pragma once

// A records adapter over one record type: every row of the view is a boxed T. It reads a row back
// (refusing a row of another type or none), answers Cell and KnowsCell from the adapter's table of
// columns, and, when the adapter names an identity (IdentityOf), keeps the selection on that record
// across reloads. A page's adapter then holds only what its records show.
//
//   class YardRecords final : public TypedRecords<YardRecords, YardRow> {
//   public:
//       static constexpr const char* RowName = "a yard row";
//       static constexpr RecordCell<YardRow> Columns[] = {   // each key once, or it does not compile
//           {"name", [](const YardRow& row) { return row.Name; }},
//           {"city", [](const YardRow& row) { return row.City.value_or("-"); }},
//       };
//       static std::string IdentityOf(const YardRow& row);   // optional
//       ...the required Matches, Derived, Summary and Status, and whatever else it answers
//   };
//
// An adapter without a table answers from its own CellOf and Keys instead.
//
// The row's name (RowName, RowParameter) may be another class's: a page's source that defines the
// adapter the page's header names (SourcedRecords) names its rows as that header does.

#include "Markup/Entity/IMainViewRecords.h"

#include "vt/exception.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Markup {

// One column of a list: the key the view contract names it by and how a record's cell reads.
template <class T> struct RecordCell {
    std::string_view Key;
    std::string (*Read)(const T&);
};

// Whether no key of the table comes twice.
template <class T, size_t N> constexpr bool DistinctKeys(const RecordCell<T> (&columns)[N]) {
    for (size_t i = 0; i < N; ++i)
        for (size_t j = i + 1; j < N; ++j)
            if (columns[i].Key == columns[j].Key) return false;
    return true;
}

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

    std::string Cell(const Row& row, const std::string& key) override { return Adapter::CellOf(Of(row), key); }
    // A record's cell under the key, read by the adapter's column of that key (an adapter without a
    // table of columns names its own CellOf).
    static std::string CellOf(const T& record, std::string_view key) {
        if (const auto* column = ColumnOf(key)) return column->Read(record);
        throw vt::ArgumentOutOfRangeException("key", std::string(key),
                                              std::string("Not a column of ") + Names::RowName + ".");
    }
    bool KnowsCell(const std::string& key) override { return Listed(key); }
    // Whether the key is one of the adapter's keys.
    static bool Listed(const std::string& key) {
        if constexpr (HasColumns()) {
            return ColumnOf(key) != nullptr;
        } else {
            const auto& keys = KeysOf();
            return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
        }
    }
    std::optional<std::string> Identity(const Row& row) override {
        if constexpr (requires(const T& record) { Adapter::IdentityOf(record); }) {
            if (const T* record = TryOf(row)) return Adapter::IdentityOf(*record);
        }
        return std::nullopt;
    }

protected:
    TypedRecords() {
        if constexpr (HasColumns()) static_assert(DistinctKeys(Adapter::Columns), "a column key comes twice");
    }

private:
    // Asked in the members' bodies, where the adapter is complete.
    static constexpr bool HasColumns() { return requires { Adapter::Columns; }; }

    // The table's column under the key; none when the table has none.
    static const RecordCell<T>* ColumnOf(std::string_view key) {
        for (const auto& column : Adapter::Columns)
            if (column.Key == key) return &column;
        return nullptr;
    }
    // The adapter's keys: its Keys(), or the constant list Keys.
    static decltype(auto) KeysOf() {
        if constexpr (requires { Adapter::Keys(); })
            return Adapter::Keys();
        else
            return (Adapter::Keys);
    }
};

} // namespace Vantrel::Markup
