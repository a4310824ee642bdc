#include "Ziverur/Presentation/LanesPage.h"

#include "Ziverur/Presentation/PageHelpers.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/format.h"

namespace Vantrel::Ziverur::Presentation {

using Application::LaneDestinationKind;
using Application::LaneRow;

namespace {

std::string Digits(int64_t value) {
    return vt::ToString(value, "D", vt::CultureInfo::InvariantCulture());
}

bool ToZone(const LaneRow& row) {
    return row.Lane.DestinationKind == LaneDestinationKind::Zone;
}

} // namespace

LanesPage::LanesPage(std::shared_ptr<Application::ILaneQueries> queries,
                     std::shared_ptr<Application::ILaneCommands> commands,
                     const Markup::CarriedContracts& contracts)
    : RecordListPage(WithSentences({.NoticeBar = false, .BulkDeletes = true, .Creates = true}),
                     std::move(queries), std::move(commands), contracts) {}

void LanesPage::OnAction(const std::string& action, const Row& selected) {
    if (action == "edit" && selected->TryAs<LaneRow>()) OpenEditor(selected);
}

std::string LanesPage::PricedText(int32_t activeRates) {
    return activeRates <= 0 ? std::string("Unpriced") : Digits(activeRates) + " active rates";
}

// ---- the records adapter -------------------------------------------------------------------------

const std::vector<std::string>& LanesPage::LaneRecords::Keys() {
    static const std::vector<std::string> keys = {
        "id",      "name",     "miles",      "locode",  "originTerminalId",
        "destRef", "destKind", "destIsCell", "svcCell", "rateCell"};
    return keys;
}

std::string LanesPage::LaneRecords::CellOf(const LaneRow& row, const std::string& key) {
    const auto& lane = row.Lane;
    if (key == "id") return lane.Code;
    if (key == "name") return lane.Name.empty() ? std::string(Dash) : lane.Name;
    if (key == "miles") return lane.Miles ? Digits(*lane.Miles) : std::string(Dash);
    if (key == "locode") return lane.PortLocode;
    if (key == "originTerminalId") return row.OriginName();
    if (key == "destRef") return row.DestinationName();
    if (key == "destKind") return ToZone(row) ? "A rate zone" : "A coded facility";
    if (key == "destIsCell") return ToZone(row) ? "Rate zone" : "Coded facility";
    if (key == "svcCell") return lane.ServiceType();
    if (key == "rateCell") return Digits(row.ActiveRates);
    throw vt::ArgumentOutOfRangeException("key", key, "Not a key in lanes.view.json.");
}

bool LanesPage::LaneRecords::Matches(const Row& row, const std::string& search) {
    const auto& lane = Of(row);
    return SearchMatches(search, {lane.Lane.Code, lane.Lane.Name, lane.OriginName(), lane.DestinationName()});
}

std::string LanesPage::LaneRecords::Derived(const std::string& name, const Rows& rows) {
    if (name != "terminalToTerminal" && name != "unpriced") return Dash;
    int64_t total = 0;
    for (const auto& row : rows) {
        const auto& lane = Of(row);
        total += name == "unpriced" ? (lane.ActiveRates <= 0 ? 1 : 0) : (ToZone(lane) ? 0 : 1);
    }
    return Count(total);
}

std::optional<std::string> LanesPage::LaneRecords::Pair(const Row& row, const Markup::MainViewPair& pair) {
    const auto& lane = Of(row);
    if (!pair.Key) return pair.Literal.value_or("");
    if (*pair.Key == "locode") return lane.Port ? lane.Port->ComposedLabel() : lane.Lane.PortLocode;
    return CellOf(lane, *pair.Key);
}

std::string LanesPage::LaneRecords::Summary(const Row& row) {
    const auto& lane = Of(row);
    return lane.OriginName() + " to " + lane.DestinationName() +
           (lane.Lane.Miles ? ", " + Digits(*lane.Lane.Miles) + " miles" : "") + ". Priced by " +
           Digits(lane.ActiveRates) + " tariffs.";
}

std::string LanesPage::LaneRecords::Status(const Row& row) {
    return PricedText(Of(row).ActiveRates);
}

std::optional<std::string> LanesPage::LaneRecords::Refusal(const Row& row,
                                                           const Markup::MainViewAction& action) {
    if (action.Name != "action-1") return std::nullopt;
    if (Of(row).ActiveRates > 0) return std::string(PricedRefusal);
    if (!action.Refusals.empty()) return action.Refusals[0].Rule;
    return std::string(UnpricedRefusal);
}

} // namespace Vantrel::Ziverur::Presentation
