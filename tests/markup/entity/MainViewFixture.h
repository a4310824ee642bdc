/*
 * Answers the IMainViewRecords calls from in-memory OrderRow values with fixed, predictable rules,
 * so a test can foresee each result. Most methods unwrap the row through Of and compute from its
 * fields alone. Tests steer the rest through the public members KeyedById and Refusals, and read
 * CellCalls to see how often cells were fetched.
 */
#pragma once

// A small entity for the list view's tests and benchmarks: orders with a kind, a customer and an
// amount, and a records adapter over them that counts what it is asked.

#include "Markup/Entity/IMainViewRecords.h"

#include "vt/record.h"

#include <map>
#include <string>

namespace Vantrel::Markup::Testing {

struct OrderRow {
    std::string Id;
    std::string Kind;
    std::string Customer;
    int64_t Amount = 0;
};
VT_RECORD(OrderRow, "Vantrel.Markup.Testing.OrderRow", (Id, Kind, Customer, Amount), ())

class OrderRecords : public IMainViewRecords {
public:
    // The result is dereferenced unchecked, so rows given to this adapter must hold an OrderRow.
    static const OrderRow& Of(const Row& row) { return *row->TryAs<OrderRow>(); }

    std::string Cell(const Row& row, const std::string& key) override {
        // Counted before the key is looked up, so a call that throws counts too.
        ++CellCalls;
        const auto& o = Of(row);
        if (key == "id") return o.Id;
        if (key == "kind") return o.Kind;
        if (key == "customer") return o.Customer;
        if (key == "amount") return std::to_string(o.Amount);
        throw std::out_of_range("no cell " + key);
    }
    // Must list the same keys as Cell, which throws for others.
    bool KnowsCell(const std::string& key) override {
        return key == "id" || key == "kind" || key == "customer" || key == "amount";
    }
    bool Matches(const Row& row, const std::string& search) override {
        // Case-sensitive substring search; an empty search matches every row.
        return search.empty() || Of(row).Customer.find(search) != std::string::npos ||
               Of(row).Id.find(search) != std::string::npos;
    }
    std::string Derived(const std::string& name, const Rows& rows) override {
        // Sums just the rows passed in: amounts 5 and 7 give "12".
        if (name == "total") {
            int64_t total = 0;
            for (const auto& row : rows)
                total += Of(row).Amount;
            return std::to_string(total);
        }
        if (name == "count") return "n=" + std::to_string(rows.size());
        return "?";
    }
    std::string Summary(const Row& row) override { return "Customer " + Of(row).Customer; }
    std::string Status(const Row& row) override { return Of(row).Kind; }
    std::optional<std::string> Identity(const Row& row) override {
        // Without KeyedById, rows have no identity.
        return KeyedById ? std::optional<std::string>(Of(row).Id) : std::nullopt;
    }
    bool KeyedById = false;
    std::optional<std::string> Refusal(const Row& row, const MainViewAction& action) override {
        auto found = Refusals.find(action.Name);
        // Only Export rows are refused, whatever Refusals holds.
        if (found != Refusals.end() && Of(row).Kind == "Export") return found->second;
        return std::nullopt;
    }
    std::vector<std::vector<std::string>> SectionRows(const Row&, const MainViewSection&) override {
        // The second row is one cell short, so callers meet uneven rows.
        return {{"a", "1"}, {"b"}, {"c", "3"}};
    }
    bool Lacks(const Row& row, const std::string& field) override {
        return field == "driver" && Of(row).Kind == "Import";
    }

    // Maps an action's Name, not its label, to the refusal text.
    std::map<std::string, std::string> Refusals;
    int64_t CellCalls = 0;
};

} // namespace Vantrel::Markup::Testing
