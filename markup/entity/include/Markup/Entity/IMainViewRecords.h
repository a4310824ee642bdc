#pragma once

// What a list page tells its main view about its records. A row is whatever the page passed to Show
// (a boxed record); the adapter reads it back. Five operations are required; the others have the
// answers a plain list needs.

#include "Markup/Entity/MainViewContract.h"

#include "Toolkit/Controls/StatusTone.h"
#include "Toolkit/Views/ViewItem.h"

#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Markup {

class IMainViewRecords {
public:
    using Row = ViewItem;
    using Rows = std::vector<ViewItem>;

    virtual ~IMainViewRecords() = default;

    virtual std::string Cell(const Row& row, const std::string& key) = 0;
    virtual bool Matches(const Row& row, const std::string& search) = 0;
    virtual std::string Derived(const std::string& name, const Rows& rows) = 0;
    virtual std::optional<std::string> Pair(const Row& row, const MainViewPair& pair) {
        if (pair.Key) return Cell(row, *pair.Key);
        return pair.Literal;
    }
    virtual std::string Summary(const Row& row) = 0;
    // The record a row stands for, when rows have one: a reload keeps the selection on the row with the
    // same identity even when its values changed (a saved record comes back with new ones).
    virtual std::optional<std::string> Identity(const Row&) { return std::nullopt; }
    virtual std::string Status(const Row& row) = 0;
    virtual std::string ActionLabel(const Row&, const MainViewAction& action) { return action.Label; }
    virtual std::vector<std::vector<std::string>> SectionRows(const Row&, const MainViewSection&) { return {}; }
    virtual std::vector<std::string> SectionLines(const Row&, const MainViewSection&) { return {}; }
    virtual bool CanTick(const Row&) { return true; }
    virtual bool CanBulk(const Row&, const std::string&) { return true; }
    virtual std::optional<std::string> Refusal(const Row&, const MainViewAction&) { return std::nullopt; }
    virtual std::optional<StatusTone> Tone(const Row&, const std::string&) { return std::nullopt; }
    virtual bool Lacks(const Row&, const std::string&) { return false; }
    virtual std::optional<std::string> TickedSum(const Rows&) { return std::nullopt; }
    // Whether Cell answers for this key. The view asks once per column when it is built, so that a
    // column the adapter cannot fill is reported as a problem instead of failing while it draws.
    virtual bool KnowsCell(const std::string&) { return true; }
};

} // namespace Vantrel::Markup
