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

// ---- the records adapter -------------------------------------------------------------------------

class LaneAnswers final
    : public Markup::PageRecords<LaneAnswers, Application::LaneRow, LanesPage::LaneRecords> {
public:
    static std::string IdentityOf(const Application::LaneRow& row) { return row.Lane.Code; }
    static constexpr std::string_view Keys[] = {
        "id",      "name",     "miles",      "locode",  "originTerminalId",
        "destRef", "destKind", "destIsCell", "svcCell", "rateCell"};

    static std::string CellOf(const LaneRow& row, const std::string& key) {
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

    bool Matches(const Row& row, const std::string& search) override {
        const auto& lane = Of(row);
        return SearchMatches(search,
                             {lane.Lane.Code, lane.Lane.Name, lane.OriginName(), lane.DestinationName()});
    }

    std::string Derived(const std::string& name, const Rows& rows) override {
        if (name != "terminalToTerminal" && name != "unpriced") return Dash;
        int64_t total = 0;
        for (const auto& row : rows) {
            const auto& lane = Of(row);
            total += name == "unpriced" ? (lane.ActiveRates <= 0 ? 1 : 0) : (ToZone(lane) ? 0 : 1);
        }
        return Count(total);
    }

    std::optional<std::string> Pair(const Row& row, const Markup::MainViewPair& pair) override {
        const auto& lane = Of(row);
        if (!pair.Key) return pair.Literal.value_or("");
        if (*pair.Key == "locode") return lane.Port ? lane.Port->ComposedLabel() : lane.Lane.PortLocode;
        return CellOf(lane, *pair.Key);
    }

    std::string Summary(const Row& row) override {
        const auto& lane = Of(row);
        return lane.OriginName() + " to " + lane.DestinationName() +
               (lane.Lane.Miles ? ", " + Digits(*lane.Lane.Miles) + " miles" : "") + ". Priced by " +
               Digits(lane.ActiveRates) + " tariffs.";
    }

    std::string Status(const Row& row) override { return LanesPage::PricedText(Of(row).ActiveRates); }

    std::optional<std::string> Refusal(const Row& row, const Markup::MainViewAction& action) override {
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
    if (action == "edit" && selected->TryAs<LaneRow>()) OpenEditor(selected);
}

std::string LanesPage::PricedText(int32_t activeRates) {
    return activeRates <= 0 ? std::string("Unpriced") : Digits(activeRates) + " active rates";
}

Markup::IMainViewRecords& LanesPage::LaneRecords::Answers() {
    static LaneAnswers answers;
    return answers;
}

} // namespace Vantrel::Ziverur::Presentation
