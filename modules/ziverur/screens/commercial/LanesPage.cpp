/*
 * Turns lane rows into the texts of the lane list. LanesPage sets up the list and opens the
 * editor, while LaneAnswers, made by MakeRecords, supplies cells, search, totals, detail pairs,
 * summary, status and refusals, all worked out from the LaneRow behind a row. Whether a lane
 * counts as priced rests on ActiveRates alone, and zero or less is unpriced throughout.
 */
#include "Ziverur/Presentation/LanesPage.h"

#include "Ziverur/Presentation/PageHelpers.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/format.h"

namespace Vantrel::Ziverur::Presentation {

using Application::LaneDestinationKind;
using Application::LaneRow;

namespace {

// Uses the invariant culture, so numbers read the same whatever culture the user has set.
std::string Digits(int64_t value) {
    return vt::ToString(value, "D", vt::CultureInfo::InvariantCulture());
}

bool ToZone(const LaneRow& row) {
    return row.Lane.DestinationKind == LaneDestinationKind::Zone;
}

// ---- the records adapter -------------------------------------------------------------------------

class LaneAnswers final
    : public Markup::PageRecords<LaneAnswers, Application::LaneRow, LanesPage::LaneRecords> {
public:
    static std::string IdentityOf(const Application::LaneRow& row) { return row.Lane.Code; }
    // Each key names a column, and Pair reaches the same cells through CellOf. Missing names and
    // miles become a dash, so a lane of 0 miles still reads "0".
    static constexpr Markup::RecordCell<LaneRow> Columns[] = {
        {"id", [](const LaneRow& row) { const auto& lane = row.Lane; return std::string(lane.Code); }},
        {"name", [](const LaneRow& row) { const auto& lane = row.Lane; return std::string(lane.Name.empty() ? std::string(Dash) : lane.Name); }},
        {"miles", [](const LaneRow& row) { const auto& lane = row.Lane; return std::string(lane.Miles ? Digits(*lane.Miles) : std::string(Dash)); }},
        {"locode", [](const LaneRow& row) { const auto& lane = row.Lane; return std::string(lane.PortLocode); }},
        {"originTerminalId", [](const LaneRow& row) { return std::string(row.OriginName()); }},
        {"destRef", [](const LaneRow& row) { return std::string(row.DestinationName()); }},
        {"destKind", [](const LaneRow& row) { return std::string(ToZone(row) ? "A rate zone" : "A coded facility"); }},
        {"destIsCell", [](const LaneRow& row) { return std::string(ToZone(row) ? "Rate zone" : "Coded facility"); }},
        {"svcCell", [](const LaneRow& row) { const auto& lane = row.Lane; return std::string(lane.ServiceType()); }},
        {"rateCell", [](const LaneRow& row) { return std::string(Digits(row.ActiveRates)); }},
    };

    bool Matches(const Row& row, const std::string& search) override {
        const auto& lane = Of(row);
        // Searches the displayed origin and destination names, so a search on the port code or on
        // a stored id finds nothing by that alone.
        return SearchMatches(search,
                             {lane.Lane.Code, lane.Lane.Name, lane.OriginName(), lane.DestinationName()});
    }

    std::string Derived(const std::string& name, const Rows& rows) override {
        // Names other than these two get a dash, not a zero that would look like a real count.
        if (name != "terminalToTerminal" && name != "unpriced") return Dash;
        int64_t total = 0;
        for (const auto& row : rows) {
            const auto& lane = Of(row);
            // Each row adds 0 or 1. Rows with 0, 2 and 0 active rates make "unpriced" 2;
            // "terminalToTerminal" counts the rows that don't go to a zone.
            total += name == "unpriced" ? (lane.ActiveRates <= 0 ? 1 : 0) : (ToZone(lane) ? 0 : 1);
        }
        return Count(total);
    }

    std::optional<std::string> Pair(const Row& row, const Markup::MainViewPair& pair) override {
        const auto& lane = Of(row);
        if (!pair.Key) return pair.Literal.value_or("");
        // The detail view shows the port's composed label where the list cell shows the bare code,
        // and falls back to that code when the row has no port.
        if (*pair.Key == "locode") return lane.Port ? lane.Port->ComposedLabel() : lane.Lane.PortLocode;
        return CellOf(lane, *pair.Key);
    }

    std::string Summary(const Row& row) override {
        const auto& lane = Of(row);
        // Miles are left out when unset: "A to B, 120 miles. Priced by 3 tariffs." becomes "A to
        // B. Priced by 3 tariffs."
        return lane.OriginName() + " to " + lane.DestinationName() +
               (lane.Lane.Miles ? ", " + Digits(*lane.Lane.Miles) + " miles" : "") + ". Priced by " +
               Digits(lane.ActiveRates) + " tariffs.";
    }

    std::string Status(const Row& row) override { return LanesPage::PricedText(Of(row).ActiveRates); }

    std::optional<std::string> Refusal(const Row& row, const Markup::MainViewAction& action) override {
        // Only this action is judged here. A priced lane gets the fixed sentence; an unpriced one
        // gets the action's first rule, or UnpricedRefusal when it lists none.
        if (action.Name != "action-1") return std::nullopt;
        if (Of(row).ActiveRates > 0) return std::string(LanesPage::PricedRefusal);
        if (!action.Refusals.empty()) return action.Refusals[0].Rule;
        return std::string(LanesPage::UnpricedRefusal);
    }
};

} // namespace

LanesPage::LanesPage(std::shared_ptr<Application::ILaneQueries> queries,
                     std::shared_ptr<Application::ILaneCommands> commands,
                     const Markup::CarriedContracts& contracts)
    : RecordListPage(WithSentences({.NoticeBar = false, .BulkDeletes = true, .Creates = true}),
                     std::move(queries), std::move(commands), contracts) {}

void LanesPage::OnAction(const std::string& action, const Row& selected) {
    // The row is dereferenced only for "edit", which therefore needs a selected row.
    if (action == "edit" && selected->TryAs<LaneRow>()) OpenEditor(selected);
}

std::string LanesPage::PricedText(int32_t activeRates) {
    return activeRates <= 0 ? std::string("Unpriced") : Digits(activeRates) + " active rates";
}

std::shared_ptr<Markup::IMainViewRecords> LanesPage::MakeRecords() { return std::make_shared<LaneAnswers>(); }

} // namespace Vantrel::Ziverur::Presentation
