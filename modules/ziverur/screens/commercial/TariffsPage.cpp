#include "Ziverur/Presentation/TariffsPage.h"

#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/RatesPage.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Ziverur::Presentation {

using Application::TariffRow;

namespace {

std::string OrDash(const std::string& text) {
    return text.empty() ? std::string(Dash) : text;
}

std::string PartyOf(const TariffRow& row) {
    return row.Tariff.IsStandard() ? std::string(TariffsPage::TenantStandard) : row.Party;
}

} // namespace

TariffsPage::TariffsPage(std::shared_ptr<Application::ITariffQueries> queries,
                         std::shared_ptr<Application::ITariffCommands> commands,
                         const Markup::CarriedContracts& contracts)
    : RecordListPage(WithSentences({.NoticeBar = false, .BulkDeletes = true, .Creates = true}),
                     std::move(queries), std::move(commands), contracts) {}

void TariffsPage::OnAction(const std::string& action, const Row& selected) {
    const auto* row = selected->TryAs<TariffRow>();
    if (!row) return;
    if (action == "edit")
        OpenEditor(selected);
    else if (action == "action-1")
        NewRateRequested.Raise(row->Tariff);
}

std::string TariffsPage::Kind(const Application::Tariff& tariff) {
    const bool income = tariff.Direction == Application::TariffDirection::Income;
    const std::string who = tariff.IsStandard() ? "Standard" : income ? "Customer" : "Vendor";
    return who + " " + vt::text::ToLowerInvariant(vt::EnumName(tariff.Direction));
}

std::string TariffsPage::Effective(const Application::Tariff& tariff) {
    return RecordDates::Of(tariff.From) + " \u2192 " +
           (tariff.To ? RecordDates::Of(tariff.To) : std::string("open"));
}

// ---- the records adapter -------------------------------------------------------------------------

const std::vector<std::string>& TariffsPage::TariffRecords::Keys() {
    static const std::vector<std::string> keys = {"id",    "dir",    "kind",   "note",      "party",
                                                  "rates", "market", "status", "effective", "changedAt"};
    return keys;
}

std::string TariffsPage::TariffRecords::CellOf(const TariffRow& row, const std::string& key) {
    const auto& tariff = row.Tariff;
    if (key == "id") return tariff.Id;
    if (key == "dir") return vt::EnumName(tariff.Direction);
    if (key == "kind") return Kind(tariff);
    if (key == "note") return OrDash(tariff.Note);
    if (key == "party") return row.Party;
    if (key == "rates") return Count(row.Rates());
    if (key == "market") return OrDash(tariff.Market);
    if (key == "status") return vt::EnumName(tariff.Status);
    if (key == "effective") return Effective(tariff);
    if (key == "changedAt")
        return tariff.ChangedAt
                   ? vt::ToString(*tariff.ChangedAt, "yyyy-MM-dd HH:mm", vt::CultureInfo::InvariantCulture())
                   : std::string(Dash);
    throw vt::ArgumentOutOfRangeException("key", key, "Not a key in tariffs.view.json.");
}

bool TariffsPage::TariffRecords::Matches(const Row& row, const std::string& search) {
    const auto& tariff = Of(row);
    return SearchMatches(search, {tariff.Tariff.Id, tariff.Party, tariff.Tariff.Market});
}

std::string TariffsPage::TariffRecords::Derived(const std::string& name, const Rows& rows) {
    if (name != "standard" && name != "rates") return Dash;
    int64_t total = 0;
    for (const auto& row : rows) {
        const auto& tariff = Of(row);
        total += name == "rates" ? tariff.Rates() : tariff.Tariff.IsStandard() ? 1 : 0;
    }
    return Count(total);
}

std::optional<std::string> TariffsPage::TariffRecords::Pair(const Row& row,
                                                            const Markup::MainViewPair& pair) {
    const auto& tariff = Of(row);
    if (pair.Label == "Effective") return Effective(tariff.Tariff);
    if (pair.Label == "Party") return PartyOf(tariff);
    if (!pair.Key) return pair.Literal.value_or("");
    const auto& keys = Keys();
    // A pair whose key is no cell shows nothing rather than failing the blade.
    if (std::find(keys.begin(), keys.end(), *pair.Key) == keys.end()) return std::nullopt;
    return CellOf(tariff, *pair.Key);
}

std::string TariffsPage::TariffRecords::Summary(const Row& row) {
    const auto& tariff = Of(row);
    return PartyOf(tariff) + " \u00B7 " + OrDash(tariff.Tariff.Market) + " \u00B7 " +
           Effective(tariff.Tariff) + ". " + Count(tariff.Rates()) + " rates." +
           (tariff.Tariff.Note.empty() ? "" : " " + tariff.Tariff.Note);
}

std::string TariffsPage::TariffRecords::Status(const Row& row) {
    return vt::EnumName(Of(row).Tariff.Status);
}

std::vector<std::vector<std::string>>
TariffsPage::TariffRecords::SectionRows(const Row& row, const Markup::MainViewSection&) {
    std::vector<std::vector<std::string>> rows;
    const auto& lines = Of(row).Lines;
    if (lines.IsNull()) return rows;
    for (const auto& line : lines)
        rows.push_back({line.Rate.Id, line.Pair, RatesPage::Price(line.Rate.Price)});
    return rows;
}

std::optional<std::string> TariffsPage::TariffRecords::Refusal(const Row& row,
                                                               const Markup::MainViewAction& action) {
    if (action.Name != "delete") return std::nullopt;
    const int32_t count = Of(row).Rates();
    if (count == 0) return std::nullopt;
    return Application::TariffRules::RatesOnIt(count);
}

} // namespace Vantrel::Ziverur::Presentation
