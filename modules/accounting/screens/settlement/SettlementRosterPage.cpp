#include "Accounting/Presentation/SettlementRosterPage.h"

#include "Accounting/Presentation/AccountingText.h"
#include "Markup/Entity/GridRows.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Accounting/Presentation/RosterColumn.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/format.h"

#include <set>

namespace Vantrel::Accounting::Presentation {

namespace {

template <class Row> std::string IdOf(const Row& row) {
    return row.Id;
}

} // namespace

template <class Row>
SettlementRosterPage<Row>::SettlementRosterPage(std::shared_ptr<Markup::ControlRegistry> controls,
                                                std::shared_ptr<ISettlementQueries> queries,
                                                const SettlementRosterWords& words)
    : BladeListPage(std::move(controls), nullptr, {}), m_queries(std::move(queries)), m_words(words) {
    m_countText = Count(0);
    FilterBy({}, words.Placeholder, FilterChanged);

    m_grid->SetFitsContent(true);
    m_grid->Columns() = {
        RosterColumn<Row>("id", words.IdHeader, GridLength::Pixel(110), [](const Row& r) { return r.Id; }),
        RosterColumn<Row>("org", words.PartyHeader, GridLength::Star(),
                          [](const Row& r) { return r.PartyLabel(); }),
        RosterColumn<Row>("date", "Date", GridLength::Pixel(100),
                          [](const Row& r) { return AccountingText::Day(r.At, "d MMM"); }),
        RosterColumn<Row>("amount", "Amount", GridLength::Pixel(110),
                          [](const Row& r) { return AccountingText::Money(r.Amount); }),
        RosterColumn<Row>("count", words.CountHeader, GridLength::Pixel(words.CountWidth),
                          [](const Row& r) { return std::to_string(DocumentCount(r)); }),
        // A reversed record still lists: the row itself says so, not only its blade.
        RosterColumn<Row>("status", "Status", GridLength::Pixel(90),
                          [](const Row& r) { return r.IsReversed ? std::string("Reversed") : std::string(); })};
    m_grid->SelectionChanged.Add([this](const ViewItem&) { BindDetail(); });

    m_foot->SetShowDelete(false);

    SetWrapsActions(true);
    BuildFrame();
    DrawHeader(words.Title, std::string(words.Subhead), words.NewLabel, "add");
    m_frame->PrimaryInvoked.Add([this] { NewRequested.Raise(); });
    m_frame->ActionInvoked.Add([this](const std::string& name) { Invoke(name); });
    BindDetail();
}

template <class Row> std::string SettlementRosterPage<Row>::Count(int64_t count) const {
    if (count == 1) return std::string("1 ") + m_words.Singular;
    return vt::ToString(count, "N0", vt::CultureInfo::CurrentCulture()) + " " + m_words.Singular + "s";
}

template <class Row> int32_t SettlementRosterPage<Row>::DocumentCount(const Row& row) {
    std::set<std::string_view> documents;
    for (const auto& allocation : row.Allocations)
        documents.insert(allocation.DocumentId);
    return static_cast<int32_t>(documents.size());
}

template <class Row> bool SettlementRosterPage<Row>::Select(const std::string& id) {
    if (!Markup::SelectRow<Row>(*m_grid, id, IdOf<Row>)) return false;
    BindDetail();
    return true;
}

template <class Row> void SettlementRosterPage<Row>::Show(vt::ReadOnlyList<Row> rows) {
    const auto count = static_cast<int64_t>(rows.size());
    m_countText = Count(count);
    m_rows.assign(rows.begin(), rows.end());
    Markup::ReplaceRows<Row>(*m_grid, m_rows);
    m_grid->SetEmptyMessage(Markup::EmptySentence(m_words.Plural, m_filters->Search()->Text(),
                                                     std::nullopt, m_words.EmptySentence));
    m_grid->SetFilteredEmptyMessage(std::string(m_words.FilteredSentence));
    // A reversed record still lists, but what it moved is back: it no longer counts in the sum.
    vt::Decimal moved;
    for (const auto& row : m_rows)
        if (!row.IsReversed) moved = moved + row.Amount;
    m_foot->SetText(Markup::FootLine({Markup::CountOf(count, m_words.Singular, m_words.Plural),
                                    AccountingText::Money(moved) + m_words.SumWord}));
    m_frame->ShowHeader(m_words.Title, m_countText);
    RecountEmptyBlade();
    BindDetail();
    Layout();
}

template <class Row> void SettlementRosterPage<Row>::BindDetail() {
    const auto* row = RowOf<Row>(m_grid->SelectedItem());
    m_actions.clear();
    if (!row) {
        ShowNoSelection(m_words.EmptyTitle, m_words.Singular);
        return;
    }
    const auto day = AccountingText::Day(row->At, "d MMM yyyy");
    m_frame->ShowBlade(row->Id, row->IsReversed ? std::optional<std::string>("Reversed") : std::nullopt,
                       row->PartyLabel() + " \u00b7 " + day);
    ShowFacts({}, {{m_words.PartyHeader, row->PartyLabel(), false},
                   {m_words.DateFact, day, false},
                   {"Bank account", row->BankAccountCode, false},
                   {"Amount", AccountingText::Money(row->Amount), false},
                   {"Allocated", AccountingText::Money(row->Allocated()), true},
                   {"On account", AccountingText::Money(row->OnAccount()), true}});
    if (row->IsReversed)
        m_frame->ShowNotice(std::string("Reversed"), std::string(m_words.ReversedNotice),
                            InfoBarSeverity::Warning);
    else
        m_frame->ShowNotice(std::nullopt, std::nullopt, std::nullopt);
    m_actions.push_back({"reverse", "Reverse", !row->IsReversed,
                         row->IsReversed ? std::optional<std::string>(AlreadyReversed) : std::nullopt,
                         IconGlyph::Undo});
    m_frame->ShowActions(m_actions, std::nullopt);
}

template <class Row> void SettlementRosterPage<Row>::Invoke(const std::string& action) {
    const auto* row = RowOf<Row>(m_grid->SelectedItem());
    if (!row || action != "reverse" || row->IsReversed) return;
    ReverseRequested.Raise(Row(*row));
}

template <class Row> vt::Task<> SettlementRosterPage<Row>::RequeryAsync(vt::CancellationToken cancellation) {
    if (!m_queries) co_return;
    auto self = shared_from_this();
    const auto ticket = StartRead();
    const auto query = m_filters->Search()->Text();
    vt::ReadOnlyList<Row> rows;
    if constexpr (std::is_same_v<Row, Receipt>)
        rows = co_await m_queries->ReceiptRosterAsync(query, cancellation);
    else
        rows = co_await m_queries->PaymentRosterAsync(query, cancellation);
    co_await FrameSwitchAwaitable(Dispatcher());
    if (!IsLatestRead(ticket)) co_return;
    Show(std::move(rows));
}

template class SettlementRosterPage<Receipt>;
template class SettlementRosterPage<Payment>;

} // namespace Vantrel::Accounting::Presentation
