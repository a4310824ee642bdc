/*
 * Lists rates with their tariff, ends, price and rank, and opens the editor for a selected one.
 * The adapter answers the view's questions about cells, totals, detail pairs and the summary
 * sentence, drawing on the page's static text methods for kind, basis and price. The rate editor
 * calls some of the same methods, so their wording is shared between list and form. Apart from
 * editing, the page turns one frame command into a request to show tariffs.
 */
#include "Ziverur/Presentation/RatesPage.h"

#include "Ziverur/Application/RateRules.h"
#include "Ziverur/Presentation/PageHelpers.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/format.h"

#include <set>

namespace Vantrel::Ziverur::Presentation {

using Application::PriceBasis;
using Application::RateRow;

namespace {

// Worked out once on first use and kept for the life of the program, which is why a reference can
// be returned.
const std::string& TariffsSlug() {
    static const std::string slug = Markup::MainView::Slug(RatesPage::TariffsCommand);
    return slug;
}

std::string Direction(const Application::Tariff& tariff) {
    return vt::EnumName(tariff.Direction);
}

std::string Digits(int64_t value) {
    return vt::ToString(value, "D", vt::CultureInfo::InvariantCulture());
}

// Keeps both decimals even for whole amounts, so 2 reads "2.00"; Money below shortens them.
std::string Fixed(const vt::Decimal& amount) {
    return vt::ToString(amount, "0.00", vt::CultureInfo::InvariantCulture());
}

// Passes on a missing rank instead of a text, because each user words it differently: the cell
// shows a dash, the detail pair a phrase, and the summary leaves the rank out.
std::optional<std::string> RankText(const Application::Rate& rate) {
    auto rank = Application::RateRules::Rank(rate);
    if (!rank) return std::nullopt;
    return Digits(*rank);
}

// ---- the records adapter -------------------------------------------------------------------------

class RateAnswers final
    : public Markup::PageRecords<RateAnswers, Application::RateRow, RatesPage::RateRecords> {
public:
    static std::string IdentityOf(const Application::RateRow& row) { return row.Rate.Id; }
    // A fixed text for the whole list; the row is not consulted.
    std::string Status(const Row&) override { return "Active"; }
    // Cells cope with rows whose tariff was not resolved: "tariff" then shows the raw id and
    // "tariff.dir" a dash, while a resolved standard tariff reads like "T1 · Standard · Income".
    // The return leg prefers the row's label, says "Its own leg" only for an explicit return type
    // of None, and is otherwise a dash.
    static constexpr Markup::RecordCell<RateRow> Columns[] = {
        // The status column shows its dot alone.
        {"status", [](const RateRow&) { return std::string(); }},
        {"id", [](const RateRow& row) -> std::string { const auto& rate = row.Rate; return rate.Id; }},
        {"svc", [](const RateRow& row) -> std::string { const auto& rate = row.Rate; return Application::RateRules::Service(rate); }},
        {"dest", [](const RateRow& row) -> std::string { return row.DestinationLabel + (row.ReturnLabel.empty() ? "" : " \u00B7 back to " + row.ReturnLabel); }},
        {"from", [](const RateRow& row) -> std::string { const auto& rate = row.Rate; return RecordDates::Of(rate.From); }},
        {"kind", [](const RateRow& row) -> std::string { return RatesPage::Kind(row.Tariff); }},
        {"rank", [](const RateRow& row) -> std::string { const auto& rate = row.Rate; return RankText(rate).value_or(Dash); }},
        {"price", [](const RateRow& row) -> std::string { const auto& rate = row.Rate; return RatesPage::Price(rate.Price); }},
        {"party", [](const RateRow& row) -> std::string { return row.Party(); }},
        {"basis", [](const RateRow& row) -> std::string { const auto& rate = row.Rate; return RatesPage::Basis(rate.Price.Basis); }},
        {"price.basis", [](const RateRow& row) -> std::string { const auto& rate = row.Rate; return RatesPage::Basis(rate.Price.Basis); }},
        {"charge", [](const RateRow& row) -> std::string { const auto& rate = row.Rate; return rate.ChargeCode; }},
        {"tariff", [](const RateRow& row) -> std::string { const auto& rate = row.Rate; if (!row.Tariff) return rate.TariffId; return row.Tariff->Id + " \u00B7 " + (row.Tariff->IsStandard() ? std::string("Standard") : row.Party()) + " \u00B7 " + Direction(*row.Tariff); }},
        {"tariff.dir", [](const RateRow& row) -> std::string { return row.Tariff ? Direction(*row.Tariff) : std::string(Dash); }},
        {"dest_name", [](const RateRow& row) -> std::string { return row.DestinationLabel; }},
        {"origin", [](const RateRow& row) -> std::string { return row.OriginLabel; }},
        {"origin_name", [](const RateRow& row) -> std::string { return row.OriginLabel; }},
        {"return_leg", [](const RateRow& row) -> std::string { const auto& rate = row.Rate; if (!row.ReturnLabel.empty()) return row.ReturnLabel; return rate.Return && rate.Return->Type == Application::RateReturnType::None ? "Its own leg" : std::string(Dash); }},
    };

    // Searches the labels of the two ends as displayed, not their references.
    bool Matches(const Row& row, const std::string& search) override {
        const auto& rate = Of(row);
        return SearchMatches(search,
                             {rate.Rate.Id, rate.OriginLabel, rate.DestinationLabel, rate.Rate.ChargeCode});
    }

    // Totals cover the rows passed in. "tariffs" counts distinct tariff ids, so three rates on T1,
    // T1 and T2 give 2, and rates with an empty id together count as one more.
    std::string Derived(const std::string& name, const Rows& rows) override {
        if (name == "countInKind") return Count(static_cast<int64_t>(rows.size()));
        if (name != "tariffs") return Dash;
        std::set<std::string> tariffs;
        for (const auto& row : rows)
            tariffs.insert(Of(row).Rate.TariffId);
        return Count(static_cast<int64_t>(tariffs.size()));
    }

    // Labels are tested before the key here, so a pair with one of these labels gets the composed
    // text even if it also names a cell.
    std::optional<std::string> Pair(const Row& row, const Markup::MainViewPair& pair) override {
        const auto& rate = Of(row);
        using Application::RateRules;
        if (pair.Label == "Kind") return RatesPage::Kind(rate.Tariff);
        if (pair.Label == "Service")
            return RateRules::EndKind(rate.Rate.Origin) + " / " + RateRules::EndKind(rate.Rate.Destination);
        if (pair.Label == "Move") return RateRules::MoveType(rate.Rate);
        // The column shows the bare rank; this pair adds a suffix, or a phrase of its own when the
        // rate has no rank.
        if (pair.Label == "Rank") {
            auto rank = RankText(rate.Rate);
            return rank ? *rank + " \u00B7 R-17" : std::string(RatesPage::NotRanked);
        }
        if (pair.Label == "Price") return RatesPage::Price(rate.Rate.Price);
        // A rate without an end date is shown as open on the right of the arrow.
        if (pair.Label == "Effective")
            return RecordDates::Of(rate.Rate.From) + " \u2192 " +
                   (rate.Rate.To ? RecordDates::Of(rate.Rate.To) : std::string("open"));
        // The status cell is empty text, so a pair keyed to it uses its literal instead, just like
        // a pair without a key.
        if (!pair.Key || *pair.Key == "status") return pair.Literal.value_or("");
        // A pair whose key is no cell shows nothing rather than failing the blade.
        if (!Listed(*pair.Key)) return std::nullopt;
        return CellOf(rate, *pair.Key);
    }

    // Joins the parts into one line. A standard income tariff without a note, rank 3 and no return
    // label give "Standard income rate · tenant standard. ", then the move type, then ", rank 3.
    // One leg — the driver is paid per leg."
    std::string Summary(const Row& row) override {
        const auto& rate = Of(row);
        std::string who = !rate.Tariff                ? "no tariff"
                          : rate.Tariff->IsStandard() ? "tenant standard"
                                                      : rate.Party();
        // The separator belongs to the note, so a tariff without one leaves no stray dot behind.
        std::string note = rate.Tariff && !rate.Tariff->Note.empty() ? " \u00B7 " + rate.Tariff->Note : "";
        auto rank = RankText(rate.Rate);
        // Each variant starts with the full stop that ends the move part. The choice depends on
        // the return label alone, not on the return type.
        std::string leg = !rate.ReturnLabel.empty()
                              ? ". Empty back to " + rate.ReturnLabel
                              : std::string(". One leg \u2014 the driver is paid per leg");
        return RatesPage::Kind(rate.Tariff) + " rate \u00B7 " + who + note + ". " +
               Application::RateRules::MoveType(rate.Rate) + (rank ? ", rank " + *rank : "") + leg + ".";
    }
};

} // namespace

RatesPage::RatesPage(std::shared_ptr<Application::IRateQueries> queries,
                     std::shared_ptr<Application::IRateCommands> commands,
                     const Markup::CarriedContracts& contracts)
    : RecordListPage(WithSentences({.NoticeBar = false, .BulkDeletes = true, .Creates = true}),
                     std::move(queries), std::move(commands), contracts) {
    // The handler captures the bare page pointer, so the token is kept for the destructor to
    // remove it.
    m_commandToken = View()->Frame()->CommandInvoked.Add([this](const std::string& command) {
        if (command == TariffsSlug()) TariffsRequested.Raise();
    });
}

RatesPage::~RatesPage() {
    // Without this the frame, if it outlives the page, would call a handler whose page no longer
    // exists.
    View()->Frame()->CommandInvoked.Remove(m_commandToken);
}

void RatesPage::OnAction(const std::string& action, const Row& selected) {
    // Other actions are ignored, and so is a selection that does not hold a rate row.
    if (action == "edit" && selected->TryAs<RateRow>()) OpenEditor(selected);
}

// ---- the rate texts ------------------------------------------------------------------------------

std::string RatesPage::Kind(const std::optional<Application::Tariff>& tariff) {
    // A missing tariff gives a dash. A standard tariff is named by direction alone, while any
    // other is named after the side it serves: customer for income, vendor for cost.
    if (!tariff) return Dash;
    const bool income = tariff->Direction == Application::TariffDirection::Income;
    if (tariff->IsStandard()) return income ? "Standard income" : "Standard cost";
    return income ? "Customer income" : "Vendor cost";
}

// The editor selects its basis combo by these texts, and ReadPrice and ScaleRefused compare
// against the same words. A wording changed only here would make a container scale or per-mile
// rate read back as flat.
std::string RatesPage::Basis(PriceBasis basis) {
    if (basis == PriceBasis::Flat) return "Flat";
    if (basis == PriceBasis::ContainerScale) return "Container scale";
    return "Per mile";
}

// Whole amounts lose their decimals and others keep two: 450 reads "450" and 450.5 reads "450.50".
std::string RatesPage::Money(const vt::Decimal& amount) {
    const bool whole = vt::Decimal::Truncate(amount) == amount;
    return vt::ToString(amount, whole ? "0" : "0.00", vt::CultureInfo::InvariantCulture());
}

// Each basis has its own form and gives a dash when its main amount is missing. Examples are "450
// flat" and, for 2.5 a mile with a minimum of 300, "2.50/mi · min 300".
std::string RatesPage::Price(const Application::RatePrice& price) {
    switch (price.Basis) {
    case PriceBasis::Flat:
        return price.Flat ? Money(*price.Flat) + " flat" : std::string(Dash);
    case PriceBasis::ContainerScale: {
        std::string text;
        // The separator is added only once some text is there, so a single entry stands without a
        // dot and an empty scale is recognised below by its empty text.
        for (const auto& entry : price.ScaleList())
            text += (text.empty() ? "" : " \u00B7 ") + entry.Equipment + " " + Money(entry.Amount);
        return text.empty() ? std::string(Dash) : text;
    }
    case PriceBasis::PerMile:
        if (!price.PerMile) return Dash;
        // The mile price uses Fixed so that its decimals always show, while the minimum uses the
        // shorter form; a missing minimum is left out.
        return Fixed(*price.PerMile) + "/mi" + (price.Minimum ? " \u00B7 min " + Money(*price.Minimum) : "");
    }
    return Dash;
}

// The adapter has no fields and no link back to the page, so a new one can be made without binding
// it.
std::shared_ptr<Markup::IMainViewRecords> RatesPage::MakeRecords() { return std::make_shared<RateAnswers>(); }

} // namespace Vantrel::Ziverur::Presentation
