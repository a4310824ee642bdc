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

std::string PartyOf(const TariffRow& row) {
    return row.Tariff.IsStandard() ? std::string(TariffsPage::TenantStandard) : row.Party;
}

// ---- the records adapter -------------------------------------------------------------------------

class TariffAnswers final
    : public Markup::PageRecords<TariffAnswers, Application::TariffRow, TariffsPage::TariffRecords> {
public:
    static std::string IdentityOf(const Application::TariffRow& row) { return row.Tariff.Id; }
    static constexpr Markup::RecordCell<TariffRow> Columns[] = {
        {"id", [](const TariffRow& row) -> std::string { const auto& tariff = row.Tariff; return tariff.Id; }},
        {"dir", [](const TariffRow& row) -> std::string { const auto& tariff = row.Tariff; return vt::EnumName(tariff.Direction); }},
        {"kind", [](const TariffRow& row) -> std::string { const auto& tariff = row.Tariff; return TariffsPage::Kind(tariff); }},
        {"note", [](const TariffRow& row) -> std::string { const auto& tariff = row.Tariff; return OrDash(tariff.Note); }},
        {"party", [](const TariffRow& row) -> std::string { return row.Party; }},
        {"rates", [](const TariffRow& row) -> std::string { return Count(row.Rates()); }},
        {"market", [](const TariffRow& row) -> std::string { const auto& tariff = row.Tariff; return OrDash(tariff.Market); }},
        {"status", [](const TariffRow& row) -> std::string { const auto& tariff = row.Tariff; return vt::EnumName(tariff.Status); }},
        {"effective", [](const TariffRow& row) -> std::string { const auto& tariff = row.Tariff; return TariffsPage::Effective(tariff); }},
        {"changedAt", [](const TariffRow& row) -> std::string { const auto& tariff = row.Tariff; return tariff.ChangedAt ? vt::ToString(*tariff.ChangedAt, "yyyy-MM-dd HH:mm", vt::CultureInfo::InvariantCulture()) : std::string(Dash); }},
    };

    bool Matches(const Row& row, const std::string& search) override {
        const auto& tariff = Of(row);
        return SearchMatches(search, {tariff.Tariff.Id, tariff.Party, tariff.Tariff.Market});
    }

    std::string Derived(const std::string& name, const Rows& rows) override {
        if (name != "standard" && name != "rates") return Dash;
        int64_t total = 0;
        for (const auto& row : rows) {
            const auto& tariff = Of(row);
            total += name == "rates" ? tariff.Rates() : tariff.Tariff.IsStandard() ? 1 : 0;
        }
        return Count(total);
    }

    std::optional<std::string> Pair(const Row& row, const Markup::MainViewPair& pair) override {
        const auto& tariff = Of(row);
        if (pair.Label == "Effective") return TariffsPage::Effective(tariff.Tariff);
        if (pair.Label == "Party") return PartyOf(tariff);
        if (!pair.Key) return pair.Literal.value_or("");
        // A pair whose key is no cell shows nothing rather than failing the blade.
        if (!Listed(*pair.Key)) return std::nullopt;
        return CellOf(tariff, *pair.Key);
    }

    std::string Summary(const Row& row) override {
        const auto& tariff = Of(row);
        return PartyOf(tariff) + " \u00B7 " + OrDash(tariff.Tariff.Market) + " \u00B7 " +
               TariffsPage::Effective(tariff.Tariff) + ". " + Count(tariff.Rates()) + " rates." +
               (tariff.Tariff.Note.empty() ? "" : " " + tariff.Tariff.Note);
    }

    std::string Status(const Row& row) override { return vt::EnumName(Of(row).Tariff.Status); }

    std::vector<std::vector<std::string>> SectionRows(const Row& row,
                                                      const Markup::MainViewSection&) override {
        std::vector<std::vector<std::string>> rows;
        const auto& lines = Of(row).Lines;
        if (lines.IsNull()) return rows;
        for (const auto& line : lines)
            rows.push_back({line.Rate.Id, line.Pair, RatesPage::Price(line.Rate.Price)});
        return rows;
    }

    std::optional<std::string> Refusal(const Row& row, const Markup::MainViewAction& action) override {
        if (action.Name != "delete") return std::nullopt;
        const int32_t count = Of(row).Rates();
        if (count == 0) return std::nullopt;
        return Application::TariffRules::RatesOnIt(count);
    }
};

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

std::shared_ptr<Markup::IMainViewRecords> TariffsPage::MakeRecords() { return std::make_shared<TariffAnswers>(); }

} // namespace Vantrel::Ziverur::Presentation
