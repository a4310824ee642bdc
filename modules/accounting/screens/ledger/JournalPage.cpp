/*
 * Lists the journal entries of one month and shows the selected entry with its postings in the
 * blade. SetMonths fills the month picker, RequeryAsync reads the picked month, Prepare turns the
 * entries into rows of display text, and Show puts them in the grid and binds the blade again. The
 * page changes no entry itself: reversing and opening the source leave as events that carry the
 * entry or its destination. Filling the picker is guarded by m_fillingMonths, so whoever calls
 * SetMonths has to start the read.
 */
#include "Accounting/Presentation/JournalPage.h"

#include "Accounting/Presentation/AccountingText.h"
#include "Markup/Entity/GridRows.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Accounting/Presentation/RosterColumn.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/format.h"

#include <algorithm>

namespace Vantrel::Accounting::Presentation {

namespace {

// An entry that names no source module is shown as "Manual", in the grid and in the blade alike.
std::string SourceOf(const JournalEntry& entry) {
    return entry.SourceModule.value_or("Manual");
}

std::string IdOf(const JournalRow& row) {
    return row.Entry.Id;
}

} // namespace

JournalPage::JournalPage(std::shared_ptr<Markup::ControlRegistry> controls,
                         std::shared_ptr<IJournalQueries> queries,
                         std::shared_ptr<IAccountingHostServices> host)
    : BladeListPage(std::move(controls), nullptr, "0 entries"), m_queries(std::move(queries)),
      m_host(std::move(host)) {
    m_filters->SetShowSearch(false);
    // SetMonths changes the selection too while it refills the list; without the flag that would
    // raise FilterChanged as if the user had picked a month.
    m_filters->List()->SelectionChanged.Add([this](int32_t) {
        if (!m_fillingMonths) FilterChanged.Raise();
    });

    using Row = JournalRow;
    m_grid->SetFitsContent(true);
    // The date, source and amount columns return text that Prepare has already formatted, so
    // drawing a cell formats nothing.
    m_grid->Columns() = {
        RosterColumn<Row>("id", "Entry", GridLength::Pixel(110), [](const Row& r) { return r.Entry.Id; }),
        RosterColumn<Row>("date", "Date", GridLength::Pixel(96), [](const Row& r) { return r.Date; }),
        RosterColumn<Row>("description", "Description", GridLength::Star(),
                          [](const Row& r) { return r.Entry.Description; }),
        RosterColumn<Row>("source", "Source", GridLength::Pixel(120), [](const Row& r) { return r.Source; }),
        RosterColumn<Row>("amount", "Amount", GridLength::Pixel(110), [](const Row& r) { return r.Amount; })};
    m_grid->SelectionChanged.Add([this](const ViewItem&) { BindDetail(); });

    m_bar = std::make_shared<InfoBar>();
    m_bar->SetIsOpen(false);
    m_content = std::make_shared<Grid>();
    // The bar takes the height it needs and the grid gets the rest.
    m_content->SetRows({GridLength::Auto(), GridLength::Star()});
    m_content->SetColumns({GridLength::Star()});
    m_content->SetRowSpacing(8);
    m_content->Add(m_bar, 0, 0);
    m_content->Add(m_grid, 1, 0);

    m_foot->SetShowDelete(false);

    SetWrapsActions(true);
    BuildFrame(m_content, m_filters);
    DrawHeader("Journal", std::string("Nothing posted is ever edited."), "", "");
    m_frame->HidePrimary();
    m_frame->ActionInvoked.Add([this](const std::string& name) { Invoke(name); });
    BindDetail();
}

// Touches no control, which is why RequeryAsync can run it before switching to the frame.
std::vector<JournalRow> JournalPage::Prepare(const vt::ReadOnlyList<JournalEntry>& entries) {
    std::vector<JournalRow> rows;
    rows.reserve(entries.size());
    for (const auto& entry : entries)
        rows.push_back(JournalRow{entry, AccountingText::Day(entry.Date, "d MMM"), SourceOf(entry),
                                  AccountingText::Money(entry.Amount())});
    return rows;
}

// The label of the picked period, which is also the key the month is queried by; none while
// nothing is picked.
std::optional<std::string> JournalPage::Month() const {
    return m_filters->List()->SelectedItem();
}

void JournalPage::SetMonths(const vt::ReadOnlyList<AccountingPeriod>& periods) {
    // Read before the items are cleared, as the choice is looked up by label in the new list.
    const auto chosen = Month();
    m_fillingMonths = true;
    auto& items = m_filters->List()->Items();
    items.clear();
    for (const auto& period : periods)
        items.push_back(period.Label);
    // Keeps the chosen month if it is still listed, else takes the first. With "March" chosen and
    // the periods April, March, February the index is 1; without March it is 0; with no periods it
    // is -1.
    auto again = chosen ? std::ranges::find(items, *chosen) : items.end();
    if (again == items.end() && !items.empty()) again = items.begin();
    m_filters->List()->SetSelectedIndex(again == items.end() ? -1
                                                             : static_cast<int32_t>(again - items.begin()));
    m_fillingMonths = false;
}

// Points into the grid's selected row, so the pointer must not be used after Show has replaced the
// rows.
const JournalEntry* JournalPage::Selected() const {
    const auto* row = RowOf<JournalRow>(m_grid->SelectedItem());
    return row ? &row->Entry : nullptr;
}

bool JournalPage::Select(const std::string& id) {
    if (!Markup::SelectRow<JournalRow>(*m_grid, id, IdOf)) return false;
    BindDetail();
    return true;
}

void JournalPage::Show(const vt::ReadOnlyList<JournalEntry>& entries, bool morePages) {
    Show(Prepare(entries), morePages);
}

void JournalPage::Show(std::vector<JournalRow> rows, bool morePages) {
    // Counted before the rows are moved into m_rows, which leaves the parameter without a
    // dependable size.
    const auto count = static_cast<int64_t>(rows.size());
    m_countText = count == 1 ? std::string("1 entry")
                             : vt::ToString(count, "N0", vt::CultureInfo::CurrentCulture()) + " entries";
    m_rows = std::move(rows);
    Markup::ReplaceRows<JournalRow>(*m_grid, m_rows, IdOf);
    // The first message is for a month without entries, the second for entries that the column
    // filters all hide.
    m_grid->SetEmptyMessage(std::string("Nothing was posted in this month."));
    m_grid->SetFilteredEmptyMessage(std::string("No entry matches the column filters."));
    // With more pages to come the count covers only the rows given here, so the foot says so and
    // the bar opens.
    m_foot->SetText(Markup::CountOf(count, "entry", "entries") + (morePages ? " on this page" : ""));
    m_bar->SetMessage(morePages ? MorePages : "");
    m_bar->SetIsOpen(morePages);
    m_frame->ShowHeader("Journal", m_countText);
    RecountEmptyBlade();
    BindDetail();
    Layout();
}

void JournalPage::BindDetail() {
    m_actions.clear();
    const auto* entry = Selected();
    if (!entry) {
        ShowNoSelection("Journal", "entry");
        return;
    }
    const auto day = AccountingText::Day(entry->Date, "d MMM yyyy");
    // Zero means the postings balance. Any other value marks the blade and opens the error notice.
    const auto outBy = entry->OutBy();
    const bool balanced = outBy.IsZero();
    m_frame->ShowBlade(entry->Id, balanced ? std::nullopt : std::optional<std::string>("Out of balance"),
                       day + " \u00b7 " + SourceOf(*entry));
    std::vector<Markup::BladePair> pairs = {{"Date", day, false},
                                            {"Description", entry->Description, false},
                                            {"Source", SourceOf(*entry), false}};
    // Only a reversing entry gets this line; it names the entry it reverses.
    if (entry->ReversalOf) pairs.push_back({"Reverses", *entry->ReversalOf, false});
    for (const auto& posting : entry->Postings)
        pairs.push_back({posting.AccountName, AccountingText::Money(posting.Amount), false});
    ShowFacts({}, std::move(pairs));
    if (balanced)
        m_frame->ShowNotice(std::nullopt, std::nullopt, std::nullopt);
    else
        m_frame->ShowNotice(std::string("Out of balance"),
                            "This entry is " + AccountingText::Money(outBy < vt::Decimal() ? -outBy : outBy) +
                                " out of balance.",
                            InfoBarSeverity::Error);
    if (entry->SourceModule)
        m_actions.push_back({"openSource", "Open source", true, std::nullopt, IconGlyph::Document});
    // Without the permission Reverse stays visible but disabled, with the refusal as its reason.
    // Invoke checks the permission again before it raises the event.
    const bool permitted = AccountingPermissions::Allows(m_permissions, AccountingActions::PostJournal);
    m_actions.push_back({"reverse", "Reverse", permitted,
                         permitted ? std::nullopt
                                   : std::optional<std::string>(
                                         AccountingPermissions::Refusal(AccountingActions::PostJournal)),
                         IconGlyph::Undo});
    m_frame->ShowActions(m_actions, std::nullopt);
}

void JournalPage::Invoke(const std::string& action) {
    const auto* selected = Selected();
    if (!selected) return;
    // Copied because a handler of the events raised below may show new rows, which would leave the
    // pointer dangling.
    const JournalEntry entry = *selected;
    if (action == "reverse") {
        if (AccountingPermissions::Allows(m_permissions, AccountingActions::PostJournal))
            ReverseRequested.Raise(entry);
    } else if (action == "openSource") {
        OpenSource(entry);
    }
}

void JournalPage::OpenSource(const JournalEntry& entry) {
    if (!entry.SourceModule) return;
    // The source module is stored as text, so it may name something that is no accounting module.
    // Such an entry gets a notice instead of a navigation.
    if (auto module = vt::EnumTryParse<AccountingModuleId>(*entry.SourceModule, true)) {
        NavigationRequested.Raise(AccountingDestination{*module, entry.SourceKey});
        return;
    }
    m_host->Notify("No screen shows " + *entry.SourceModule + ".", 2);
}

vt::Task<> JournalPage::RequeryAsync(vt::CancellationToken cancellation) {
    auto self = shared_from_this();
    const auto month = Month();
    // Leaves before StartRead, so a call with no month picked does not make a read that is still
    // running outdated.
    if (!month) co_return;
    const auto ticket = StartRead();
    auto entries = co_await m_queries->MonthAsync(*month, cancellation);
    auto rows = Prepare(entries);
    co_await FrameSwitchAwaitable(Dispatcher());
    // Comes after the switch to the frame, so a read started during that wait also counts and the
    // older month is not shown over the newer one.
    if (!IsLatestRead(ticket)) co_return;
    Show(std::move(rows), false);
}

} // namespace Vantrel::Accounting::Presentation
