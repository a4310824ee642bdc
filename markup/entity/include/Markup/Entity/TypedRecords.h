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
// Inside the adapter, CellOf<"city">(row) reads one column by a key that must be in the table, or it
// does not compile; CellOf(row, key) reads a key only known when it runs (a contract's blade field).
// A column that needs more than the record (what its page last read) is a RecordCell<T, Adapter>:
// every column of that table is then read with the adapter, RecordCell<PlaceRow, PlaceRecords>.
//
// The row's name (RowName, RowParameter) may be another class's: a page's header that names the rows
// (RowRecords) while its source defines the adapter names its rows once, for both.

#include "Markup/Entity/IMainViewRecords.h"

#include "vt/exception.h"

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Vantrel::Markup {

// One column of a list: the key the view contract names it by and how a record's cell reads, from the
// record alone or, with a Reader, from the record and the adapter that reads it.
template <class T, class Reader = void> struct RecordCell {
    std::string_view Key;
    std::string (*Read)(const Reader&, const T&);
};
template <class T> struct RecordCell<T, void> {
    std::string_view Key;
    std::string (*Read)(const T&);
};

// Whether no key of the table comes twice.
template <class T, class Reader, size_t N> constexpr bool DistinctKeys(const RecordCell<T, Reader> (&columns)[N]) {
    for (size_t i = 0; i < N; ++i)
        for (size_t j = i + 1; j < N; ++j)
            if (columns[i].Key == columns[j].Key) return false;
    return true;
}

// A column's key written where the adapter reads it (CellOf<"name">): checked against the table when
// it compiles.
template <size_t N> struct ColumnKey {
    char Text[N]{};
    consteval ColumnKey(const char (&text)[N]) {
        for (size_t i = 0; i < N; ++i)
            Text[i] = text[i];
    }
    constexpr std::string_view View() const { return {Text, N - 1}; }
};

// A row read back as the record it holds, the rows named as Names says.
template <class Names, class T> struct RowRecords {
    using Record = T;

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
    // The table's place of the key; the table's size when it has none. Asked where the adapter is
    // complete (the members' bodies, a column read's constraint).
    static constexpr size_t IndexOf(std::string_view key) {
        size_t index = 0;
        for (const auto& column : Adapter::Columns) {
            if (column.Key == key) return index;
            ++index;
        }
        return index;
    }

public:
    using Record = T;

    // Whether the key is one of the adapter's columns.
    static constexpr bool Listed(std::string_view key) { return IndexOf(key) < std::size(Adapter::Columns); }

    static const T* TryOf(const Row& row) { return RowRecords<Names, T>::TryOf(row); }
    static const T& Of(const Row& row) { return RowRecords<Names, T>::Of(row); }

    std::string Cell(const Row& row, const std::string& key) override { return CellOf(Of(row), key); }
    // A record's cell under a key known only when it runs; a key that is no column is an
    // ArgumentOutOfRangeException naming "key".
    std::string CellOf(const T& record, std::string_view key) const {
        if (const auto index = IndexOf(key); index < std::size(Adapter::Columns))
            return Read(Adapter::Columns[index], record);
        throw vt::ArgumentOutOfRangeException("key", std::string(key), KeyRefusal());
    }
    // A record's cell under a key of the table; a key the table does not hold names no function.
    template <ColumnKey Key>
        requires(Listed(Key.View()))
    std::string CellOf(const T& record) const {
        return Read(Adapter::Columns[IndexOf(Key.View())], record);
    }
    bool KnowsCell(const std::string& key) override { return Listed(key); }
    std::optional<std::string> Identity(const Row& row) override {
        if constexpr (requires(const T& record) { Adapter::IdentityOf(record); }) {
            if (const T* record = TryOf(row)) return Adapter::IdentityOf(*record);
        }
        return std::nullopt;
    }

protected:
    TypedRecords() { static_assert(DistinctKeys(Adapter::Columns), "a column key comes twice"); }

private:
    // How a key that is no column is refused: in the names' own words, else naming the page's view
    // contract file, else the row.
    static std::string KeyRefusal() {
        if constexpr (requires { Names::UnknownKey; })
            return Names::UnknownKey;
        else if constexpr (requires { Names::ContractFile; })
            return std::string("Not a key in ") + Names::ContractFile + ".";
        else
            return std::string("Not a column of ") + Names::RowName + ".";
    }
    template <class Column> std::string Read(const Column& column, const T& record) const {
        if constexpr (std::is_invocable_v<decltype(column.Read), const T&>)
            return column.Read(record);
        else
            return column.Read(static_cast<const Adapter&>(*this), record);
    }
};

} // namespace Vantrel::Markup
