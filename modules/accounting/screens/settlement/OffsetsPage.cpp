/*
 * Lists organisations with what each owes and is owed, and offers to compose an offset for the
 * selected one. RequeryAsync reads the rows for the search text, Show puts them in the grid and
 * totals them in the foot, and BindDetail redraws the blade from the grid's selection. The offset
 * is not composed here: Act raises ComposeRequested and leaves the rest to its listener.
 */
#include "Accounting/Presentation/OffsetsPage.h"

#include "Accounting/Presentation/AccountingText.h"
#include "Markup/Entity/GridRows.h"
#include "Accounting/Presentation/RosterColumn.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/culture.h"
#include "vt/format.h"

namespace Vantrel::Accounting::Presentation {

namespace {

// The organisation's id is the row key both when rows are replaced and when one is selected by id,
// so it must be unique within a roster.
std::string IdOf(const OffsettablePair& pair) {
    return pair.OrganizationId;
}

} // namespace

OffsetsPage::OffsetsPage(std::shared_ptr<Markup::ControlRegistry> controls, std::shared_ptr<ISettlementQueries> queries)
    : RosterPage(std::move(controls), nullptr, "0 organizations"), m_queries(std::move(queries)) {
    FilterBy({}, "Search organizations\u2026", FilterChanged);
    using Row = OffsettablePair;
    m_grid->SetFitsContent(true);
    m_grid->Columns() = {
        RosterColumn<Row>("org", "Organization", GridLength::Star(), [](const Row& p) { return p.Name; }),
        RosterColumn<Row>("receivable", "Owed to you", GridLength::Pixel(110),
                          [](const Row& p) { return AccountingText::Money(p.Receivable); }),
        RosterColumn<Row>("payable", "Owed by you", GridLength::Pixel(110),
                          [](const Row& p) { return AccountingText::Money(p.Payable); }),
        RosterColumn<Row>("offsettable", "Offsettable", GridLength::Pixel(110),
                          [](const Row& p) { return AccountingText::Money(p.Offsettable()); })};
    // The event's item is ignored; BindDetail reads the selection from the grid itself, so it can
    // be called at any time.
    m_grid->SelectionChanged.Add([this](const ViewItem&) { BindDetail(); });

    m_foot->SetShowDelete(false);

    FrameRoster();
    DrawHeader("Offsets", std::string(), "", "");
    m_frame->HidePrimary();
    // Nothing is selected yet, so this puts up the empty blade.
    BindDetail();
}

// Returns a copy, which stays valid after the grid's rows are replaced; nothing selected gives
// nullopt.
std::optional<OffsettablePair> OffsetsPage::Selected() const {
    if (const auto* pair = RowOf<OffsettablePair>(m_grid->SelectedItem())) return *pair;
    return std::nullopt;
}

bool OffsetsPage::Select(const std::string& organizationId) {
    // An id that is not among the rows returns false and leaves the blade as it was.
    if (!Markup::SelectRow<OffsettablePair>(*m_grid, organizationId, IdOf)) return false;
    BindDetail();
    return true;
}

void OffsetsPage::Show(vt::ReadOnlyList<OffsettablePair> rows) {
    const auto count = static_cast<int64_t>(rows.size());
    // Counts every row, while the foot counts only those with both roles, so the two numbers can
    // differ. No rows read as "0 organizations".
    m_countText = count == 1
                      ? std::string("1 organization")
                      : vt::ToString(count, "N0", vt::CultureInfo::CurrentCulture()) + " organizations";
    // The page's own copy is replaced first, because both the grid and the totals below are filled
    // from it.
    m_rows.assign(rows.begin(), rows.end());
    Markup::ReplaceRows<OffsettablePair>(*m_grid, m_rows, IdOf);
    m_grid->SetEmptyMessage(
        Markup::EmptySentence("organizations", m_filters->Search()->Text(), std::nullopt,
                                 "No organization holds both roles with open documents."));
    m_grid->SetFilteredEmptyMessage(std::string("No organization matches the column filters."));
    // The rows are every organisation with anything open; those that hold both roles are the ones
    // with something open on each side.
    vt::Decimal offsettable;
    int64_t both = 0;
    for (const auto& row : m_rows) {
        // A side that owes nothing (a vendor whose credit notes leave it owing the firm) offsets nothing.
        if (row.CanOffset()) offsettable = offsettable + row.Offsettable();
        // Both sides must be above zero: 500 owed to you and 300 owed by you counts, 500 and 0
        // does not. This is tested apart from CanOffset, which decides what enters the sum.
        if (row.Receivable > vt::Decimal() && row.Payable > vt::Decimal()) ++both;
    }
    m_foot->SetText(Markup::FootLine(
        {Markup::CountOf(both, "organization holds both roles", "organizations hold both roles"),
         AccountingText::Money(offsettable) + " offsettable"}));
    Recounted("Offsets");
}

void OffsetsPage::BindDetail() {
    // Emptied before the early return, so the previous organisation's action does not outlive its
    // selection.
    m_actions.clear();
    const auto* pair = RowOf<OffsettablePair>(m_grid->SelectedItem());
    if (!pair) {
        m_refusal.reset();
        ShowNoSelection("Offsets", "organization");
        return;
    }
    // Kept as a member and handed to the action below as its reason.
    m_refusal = pair->Refusal();
    const auto owed = AccountingText::Money(pair->Receivable);
    const auto owing = AccountingText::Money(pair->Payable);
    m_frame->ShowBlade(pair->Name,
                       pair->CanOffset() ? std::nullopt : std::optional<std::string>("Nothing to offset"),
                       owed + " owed to you \u00b7 " + owing + " owed by you");
    ShowFacts({}, {{"Owed to you", owed, false},
                   {"Owed by you", owing, false},
                   {"Offsettable", AccountingText::Money(pair->Offsettable()), true}});
    // Three empty values, so this blade carries no notice.
    m_frame->ShowNotice(std::nullopt, std::nullopt, std::nullopt);
    // The action is listed even when the pair cannot be offset; it is then disabled and carries
    // the refusal.
    m_actions.push_back({"compose", "Offset\u2026", pair->CanOffset(), m_refusal, IconGlyph::CallMerge});
    m_frame->ShowActions(m_actions, std::nullopt);
}

void OffsetsPage::Act(const std::string& action, const OffsettablePair& pair) {
    // The pair is tested again here, not just on the button. The event carries no organisation; a
    // listener can get it from Selected.
    if (action == "compose" && pair.CanOffset()) ComposeRequested.Raise();
}

vt::Task<> OffsetsPage::RequeryAsync(vt::CancellationToken cancellation) {
    // Without a query port the rows already shown stay as they are.
    if (!m_queries) co_return;
    // The search text is read when the query starts; later typing needs another requery.
    co_await ShowWhenRead(m_queries->OffsettableRosterAsync(m_filters->Search()->Text(), cancellation));
}

} // namespace Vantrel::Accounting::Presentation
