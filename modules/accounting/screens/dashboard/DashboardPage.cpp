/*
 * Fills the dashboard from one snapshot and places it by hand inside the page's bounds. Show keeps
 * the snapshot, writes its figures into the tiles, chart and grid, then goes through ApplyFilter,
 * which builds a button per attention item and ends in Layout. Layout picks between the
 * unreadable, empty and full states, and works out how far the full one can scroll. Clicks on
 * tiles, attention rows and activity rows pass through Navigate to Go, which asks the navigator
 * and reports a refusal. The expanded flag and the scroll offset outlive a Show, so a reload
 * leaves the user where they were.
 */
#include "Accounting/Presentation/DashboardPage.h"

#include "Accounting/Presentation/AccountingText.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Accounting/Presentation/PageParts.h"
#include "Accounting/Presentation/RosterColumn.h"
#include "Toolkit/Views/ViewItem.h"

#include "Gfx/Canvas.h"

#include "vt/enum.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Accounting::Presentation {

namespace {

Gfx::Rect At(float x, float y, float width, float height) {
    return Gfx::Rect::FromXYWH(x, y, width, height);
}

// Turns a filter segment into the kind it stands for by position: 1 to 4 are cast straight to the
// enum, so its values must follow the order of the segments. Segment 0, no selection (-1) or
// anything beyond 4 means no filtering.
AttentionKind KindOf(int32_t index) {
    return index >= 1 && index <= 4 ? static_cast<AttentionKind>(index) : AttentionKind::All;
}

} // namespace

// The navigator may be null, in which case Go answers with a failed outcome. The host is used
// without a check when a refusal is reported, so it must not be null.
DashboardPage::DashboardPage(std::shared_ptr<IAccountingNavigator> navigator,
                             std::shared_ptr<IAccountingHostServices> host)
    : m_navigator(std::move(navigator)), m_host(std::move(host)), m_filtered(),
      m_title(PageParts::Text(15, false, "Dashboard")), m_bookLine(PageParts::Text(12, false)),
      m_periods(std::make_shared<ComboBox>()), m_newInvoice(std::make_shared<SplitButton>()),
      m_warning(std::make_shared<InfoBar>()),
      m_openEntry(PageParts::Action("Open the entry", ButtonVariant::Subtle)),
      m_filter(std::make_shared<SegmentedControl>()), m_trend(std::make_shared<Charts::BarChart>()),
      m_range(PageParts::Text(11, false)), m_activity(std::make_shared<DataGrid>()),
      m_sample(PageParts::Action("Choose a sample ledger", ButtonVariant::Primary)),
      m_unreadableHeading(PageParts::Text(14, true, "The book could not be read.")),
      m_unreadableDetail(PageParts::Text(13, false)),
      m_retry(PageParts::Action("Try again", ButtonVariant::Secondary)),
      m_more(PageParts::Action("", ButtonVariant::Subtle)) {
    m_more->SetContentAlignment(Alignment::Start);
    m_more->SetIsVisible(false);
    // The row buttons already exist, hidden or not, so a new layout is enough here and the filter
    // need not run again.
    m_more->Clicked.Add([this] {
        // The rows it counts are listed where they are, so what it opens is exactly those rows.
        m_expanded = true;
        Layout();
    });
    m_newInvoice->SetText("New invoice");
    m_newInvoice->Clicked.Add([this] { NewInvoiceRequested.Raise(); });
    m_warning->SetSeverity(InfoBarSeverity::Warning);
    m_warning->SetWrapMessage(true);
    // The warning stands while the entry is out of balance; closing it would hide a fact, not fix it.
    m_warning->SetIsClosable(false);
    // The bar stays open throughout; Layout shows or hides it by whether its message is empty.
    m_warning->SetIsOpen(true);
    // KindOf reads these by index, so reordering or inserting a label here changes what each one
    // filters for.
    m_filter->Items() = {"All", "Invoices", "Bills", "Reconcile", "Journal"};
    // Selected before the handler below is attached, so that building the page does not run
    // ApplyFilter and Layout on half-built children.
    m_filter->SetSelectedIndex(0);
    m_filter->SelectionChanged.Add([this](int32_t) {
        // Another filter gives another list, so the expansion chosen for the previous one is
        // dropped before the rows are rebuilt.
        m_expanded = false;
        ApplyFilter();
    });
    // Same order as the tiles Show binds: cash on hand leads to Reconcile, receivable to Invoices,
    // payable to Bills and net income to Reports. Change both together.
    const std::array<AccountingModuleId, 4> targets = {
        AccountingModuleId::Reconcile, AccountingModuleId::Invoices, AccountingModuleId::Bills,
        AccountingModuleId::Reports};
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        m_tiles[i] = std::make_shared<Tile>();
        // The target is copied into the handler because the array is gone once the constructor
        // returns.
        m_tiles[i]->Clicked.Add([this, to = targets[i]] { Navigate(to, std::nullopt); });
    }
    m_periods->SelectionChanged.Add([this](int32_t index) {
        // Set while SetPeriods refills the box, so that a selection made by code does not ask for
        // a requery as if the user had chosen it.
        if (m_suppress) return;
        const auto& items = m_periods->Items();
        if (index >= 0 && index < static_cast<int32_t>(items.size()))
            PeriodChanged.Raise(AccountingPeriod{items[static_cast<size_t>(index)]});
    });
    m_sample->Clicked.Add([this] { Navigate(AccountingModuleId::SampleLedgers, std::nullopt); });
    m_openEntry->Clicked.Add([this] {
        // Opens the first unbalanced entry, the same one the warning names. The snapshot is read
        // at the click, so a later Show needs no rewiring.
        if (m_snapshot && !m_snapshot->Unbalanced.empty())
            Navigate(AccountingModuleId::Journal, m_snapshot->Unbalanced[0].Key);
    });
    m_retry->Clicked.Add([this] { RetryRequested.Raise(); });
    m_activity->RowActivated.Add([this](const ViewItem& item) {
        if (const auto* entry = RowOf<ActivityEntry>(item))
            NavigateTo(entry->Source.Module, entry->Source.RecordKey);
    });
    // These stay children for the life of the page and are hidden with empty bounds when not
    // needed. The attention rows are the exception: ApplyFilter adds and removes them.
    for (const auto& child : std::initializer_list<std::shared_ptr<UiElement>>{
             m_title, m_bookLine, m_tiles[0], m_tiles[1], m_tiles[2], m_tiles[3], m_periods, m_newInvoice,
             m_warning, m_openEntry, m_filter, m_trend, m_range, m_activity, m_sample, m_unreadableHeading,
             m_unreadableDetail, m_retry, m_more})
        Children().Add(child);
}

// A positive collapse width takes the place of the page's own width when the layout is chosen. It
// affects the breakpoints, not the space the blocks are given.
float DashboardPage::Tier() const {
    return m_collapseWidth > 0 ? m_collapseWidth : Bounds().Width();
}

// The result divides 4 evenly, so the tile rows are full: a tier of 1480 gives one row of four,
// 900 gives two rows of two, 899 gives a single column.
int32_t DashboardPage::TilesAcross() const {
    const float tier = Tier();
    return tier >= 1480 ? 4 : tier >= 900 ? 2 : 1;
}

void DashboardPage::BindTile(Tile& tile, const std::string& label, const vt::Decimal& amount,
                             const std::string& caption) {
    tile.Label()->SetText(label);
    tile.Value()->SetText(AccountingText::Money(amount));
    tile.Caption()->SetText(caption);
}

void DashboardPage::Show(const DashboardSnapshot& snapshot) {
    // Kept as a copy because the filter, the warning's button and ShowNetIncome work from it after
    // this call has returned.
    m_snapshot = snapshot;
    // Must be cleared before the layout at the end, since a standing unreadable message takes
    // precedence over any figures.
    m_unreadable.reset();
    m_bookLine->SetText(snapshot.Book.Name);
    const auto asAt = "as at " + AccountingText::Day(snapshot.Balances.AsAt, "d MMM");
    BindTile(*m_tiles[0], "Cash on hand", snapshot.Balances.CashOnHand, asAt);
    BindTile(*m_tiles[1], "Receivable", snapshot.Balances.Receivable, asAt);
    BindTile(*m_tiles[2], "Payable", snapshot.Balances.Payable, asAt);
    BindTile(*m_tiles[3], "Net income", snapshot.ProfitAndLoss.NetIncome,
             snapshot.ProfitAndLoss.Period.Label + NetIncomeBasis);
    // An empty message is how Layout knows the book balances: it then hides both the warning and
    // its button and gives their space to the tiles.
    m_warning->SetMessage(snapshot.Unbalanced.empty()
                              ? std::string()
                              : snapshot.Unbalanced[0].Key + " is out of balance by " +
                                    AccountingText::Money(snapshot.Unbalanced[0].OutBy) +
                                    ". Every figure below is provisional.");
    std::vector<Charts::ChartPoint> points;
    // One point a month, money in less money out: 500 in and 700 out is drawn as -200.
    for (const auto& month : snapshot.Cashflow)
        points.push_back(Charts::ChartPoint{0, (month.In - month.Out).ToDouble(), month.Label});
    m_trend->Series().clear();
    m_trend->Series().push_back(std::make_shared<Charts::ChartSeries>("Net", std::move(points)));
    m_range->SetText(snapshot.Cashflow.empty()
                         ? std::string()
                         : snapshot.Cashflow[0].Label + " \u2014 " +
                               snapshot.Cashflow[snapshot.Cashflow.size() - 1].Label + TrendBasis);
    m_activity->Columns() = {
        RosterColumn<ActivityEntry>("when", "When", GridLength::Pixel(110),
                                    [](const ActivityEntry& a) { return a.When; }),
        RosterColumn<ActivityEntry>("what", "Activity", GridLength::Star(),
                                    [](const ActivityEntry& a) { return a.Description; })};
    m_activity->Items().clear();
    for (const auto& entry : snapshot.Activity)
        m_activity->Items().push_back(MakeViewItem(entry));
    m_activity->Refresh();
    // Comes last because it rebuilds the attention rows from the new snapshot and lays out the
    // whole page.
    ApplyFilter();
}

// Keeps the selection by label, not by position: with "May" chosen at index 0, a new list of
// "June", "May" selects index 1. A label that has gone falls back to the first period, and an
// empty list to no selection. None of this raises PeriodChanged.
void DashboardPage::SetPeriods(const vt::ReadOnlyList<AccountingPeriod>& periods) {
    // Read before the items are replaced, while the old selection can still be looked up.
    const auto selected = m_periods->SelectedItem();
    m_suppress = true;
    std::vector<std::string> labels;
    for (const auto& period : periods)
        labels.push_back(period.Label);
    m_periods->Items() = labels;
    const auto found = selected ? std::find(labels.begin(), labels.end(), *selected) : labels.end();
    if (found != labels.end())
        m_periods->SetSelectedIndex(static_cast<int32_t>(found - labels.begin()));
    else if (!labels.empty())
        m_periods->SetSelectedIndex(0);
    else
        m_periods->SetSelectedIndex(-1);
    m_suppress = false;
}

void DashboardPage::Update(float dt) {
    Panel::Update(dt);
    // A showing of figures read before it began reads them again; a page that shows none yet waits
    // for the module's load.
    if (m_shownAgain.Update(*this) && m_snapshot) ShownAgain.Raise();
}

// Replaces the profit and loss part alone, for a change of period; the balances, attention and
// activity stay as read. Without a snapshot there is nothing to amend and the call does nothing.
void DashboardPage::ShowNetIncome(const ProfitAndLoss& profitAndLoss) {
    if (!m_snapshot) return;
    m_snapshot->ProfitAndLoss = profitAndLoss;
    BindTile(*m_tiles[3], "Net income", profitAndLoss.NetIncome, profitAndLoss.Period.Label + NetIncomeBasis);
    Layout();
}

// The snapshot is kept but covered: Layout tests the message first, and it stands until the next
// Show clears it.
void DashboardPage::ShowUnreadable(const std::string& message) {
    m_unreadable = message;
    m_unreadableDetail->SetText(message + " Nothing is shown until it can be read.");
    Layout();
}

// Rebuilds the rows from the kept snapshot, so it serves both a new snapshot and a new filter
// choice. Without a snapshot the list is empty.
void DashboardPage::ApplyFilter() {
    m_filtered = m_snapshot ? DashboardRules::Filter(m_snapshot->Attention, KindOf(m_filter->SelectedIndex()))
                            : vt::ReadOnlyList<AttentionItem>();
    // The old buttons must leave the children before the vector forgets them, or they would stay
    // on the page with no way to remove them.
    for (const auto& row : m_attentionRows)
        Children().Remove(row);
    m_attentionRows.clear();
    for (const auto& item : m_filtered) {
        auto row =
            PageParts::Action(item.Detail.empty() ? item.Title : item.Title + "  \u00B7  " + item.Detail,
                              ButtonVariant::Subtle);
        row->SetContentAlignment(Alignment::Start);
        // The target is captured by value, so the button does not depend on the list it was built
        // from, which the next filter replaces.
        row->Clicked.Add([this, target = item.Target] { NavigateTo(target.Module, target.RecordKey); });
        Children().Add(row);
        m_attentionRows.push_back(std::move(row));
    }
    Layout();
}

// The name is parsed without regard to case, so "invoices" and "Invoices" lead to the same place.
void DashboardPage::NavigateTo(const std::string& module, const std::string& recordKey) {
    // A destination this client does not know leads nowhere rather than somewhere wrong.
    if (auto parsed = vt::EnumTryParse<AccountingModuleId>(module, true)) Navigate(*parsed, recordKey);
}

// Starts the request and hands listeners of Working a task that ends with it, its outcome dropped.
// The lambda captures nothing and takes the task as a parameter, because a coroutine's parameters
// live in its frame while captures would die with the temporary lambda.
void DashboardPage::Navigate(AccountingModuleId module, std::optional<std::string> recordKey) {
    auto going = Go(module, std::move(recordKey));
    Working.Raise([](vt::Task<NavigationOutcome> task) -> vt::Task<> {
        (void)co_await std::move(task);
    }(std::move(going)));
}

// Takes its arguments by value because it may be suspended long after the caller's own are gone.
// It does not throw for a failed request but returns an outcome that did not navigate.
vt::Task<NavigationOutcome> DashboardPage::Go(AccountingModuleId module,
                                              std::optional<std::string> recordKey) {
    NavigationOutcome outcome{false, "the request failed"};
    // Separates a refusal the navigator gave from a failure or a missing navigator; the first is
    // notified, the others stay silent.
    bool answered = false;
    try {
        if (m_navigator) {
            AccountingDestination destination;
            destination.Module = module;
            destination.RecordKey = recordKey;
            auto request = m_navigator->RequestAsync(std::move(destination));
            outcome = co_await std::move(request);
            answered = true;
        }
    } catch (...) {
        // A failed or cancelled request is not the user's to hear about: nothing changed.
        outcome = NavigationOutcome{false, "the request failed"};
    }
    if (answered && !outcome.Navigated && outcome.Refusal) m_host->Notify(*outcome.Refusal, 2);
    co_return outcome;
}

// Places the filter, then rows of 30 at a pitch of 34, starting 40 down. With a height of 200 the
// rows have 160: the fourth ends at 132 and a fifth would end at 166, so four fit. Of six rows,
// three are then shown and the fourth place reads "and 3 more". Returns the top of the next block,
// 12 below this one.
float DashboardPage::LayoutAttention(float x, float y, float width, float height) {
    m_filter->SetBounds(At(x, y, std::min(320.0f, width), 28));
    // Once expanded, the block grows to hold all its rows, so none is left over and the "more"
    // button goes away.
    if (m_expanded) height = std::max(height, AttentionHeight(m_attentionRows.size()));
    const float limit = y + 40 + std::max(0.0f, height - 40);
    float rowY = y + 40;
    size_t fitting = 0;
    while (fitting < m_attentionRows.size() && rowY + 34 * static_cast<float>(fitting) + 30 <= limit)
        ++fitting;
    // When some do not fit, the last place says how many more there are.
    const bool more = fitting < m_attentionRows.size() && fitting > 0;
    const size_t shown = more ? fitting - 1 : fitting;
    for (size_t i = 0; i < m_attentionRows.size(); ++i) {
        const bool fits = i < shown;
        // Hidden rows also get empty bounds, so that no position from an earlier layout is left
        // behind.
        m_attentionRows[i]->SetIsVisible(fits);
        m_attentionRows[i]->SetBounds(fits ? At(x, rowY + 34 * static_cast<float>(i), width, 30)
                                           : Gfx::Rect{});
    }
    m_firstHidden = shown;
    m_more->SetIsVisible(more);
    if (more) {
        m_more->SetText("and " + std::to_string(m_attentionRows.size() - shown) + " more");
        m_more->SetBounds(At(x, rowY + 34 * static_cast<float>(shown), width, 30));
    } else {
        m_more->SetBounds({});
    }
    return limit + 12;
}

// The chart takes up to 170, with 18 of the height held back for the caption. A height of 192
// gives a chart of 170, a caption of 14 and a next block at 196. Below a width of 260 the caption
// is dropped.
float DashboardPage::LayoutTrend(float x, float y, float width, float height) {
    const float chart = std::min(170.0f, std::max(0.0f, height - 18));
    m_trend->SetBounds(At(x, y, width, chart));
    float last = y + chart;
    const bool range = width >= 260;
    m_range->SetIsVisible(range);
    if (range) {
        m_range->SetBounds(At(x, last, width, 14));
        last += 14;
    } else {
        m_range->SetBounds({});
    }
    return last + 12;
}

void DashboardPage::Layout() {
    const auto view = Bounds();
    // Only the full dashboard scrolls; its other states fit any window.
    if (m_unreadable || ShowsEmptyState()) m_offset = m_maxOffset = 0;
    // The page is laid out from its scrolled top; its content bottom is the window's, or lower when the
    // blocks need more room than the window has.
    const auto b = Gfx::Rect::FromLTRB(view.Left, view.Top - m_offset, view.Right, view.Bottom - m_offset);
    const float w = b.Width() - 32;
    const float bottom = b.Bottom - 16;
    const float x0 = b.Left + 16;
    // With no room inside the 16 margins everything is hidden, which also keeps negative sizes out
    // of the sums below.
    if (w <= 0 || view.Height() - 32 <= 0) {
        for (const auto& child : Children()) {
            child->SetIsVisible(false);
            child->SetBounds({});
        }
        Panel::Layout();
        return;
    }
    // Everything is shown first and the branches below hide what they do not use, so a change of
    // state leaves nothing hidden from the last layout. The hiding must therefore come after this.
    for (const auto& child : Children())
        child->SetIsVisible(true);
    const float top = b.Top + 16;
    m_title->SetBounds(At(x0, top, std::min(220.0f, w), 22));
    m_newInvoice->SetBounds(At(x0 + w - 140, top, 140, 28));
    m_periods->SetBounds(At(x0 + w - 140 - 152, top, 140, 28));
    const bool bookLine = w - 304 > 200;
    m_bookLine->SetIsVisible(bookLine);
    m_bookLine->SetBounds(bookLine ? At(x0 + 230, top + 4, (w - 304) - 240, 16) : Gfx::Rect{});
    const float body = top + 44;

    auto hideAllBut = [this](std::initializer_list<UiElement*> kept) {
        for (const auto& child : Children()) {
            if (std::find(kept.begin(), kept.end(), child.get()) != kept.end()) continue;
            child->SetIsVisible(false);
            child->SetBounds({});
        }
    };
    // Tested before the empty state, so a book that cannot be read is not presented as one that
    // has nothing in it.
    if (m_unreadable) {
        hideAllBut({m_title.get(), m_unreadableHeading.get(), m_unreadableDetail.get(), m_retry.get()});
        const float textWidth = std::min(640.0f, w);
        m_unreadableHeading->SetBounds(At(x0, body + 8, textWidth, 22));
        m_unreadableDetail->SetBounds(At(x0, body + 34, textWidth, 40));
        m_retry->SetBounds(At(x0, body + 80, 120, 28));
        Panel::Layout();
        return;
    }
    if (ShowsEmptyState()) {
        hideAllBut({m_title.get(), m_sample.get()});
        m_sample->SetBounds(At(x0, body + 8, 220, 28));
        Panel::Layout();
        return;
    }
    for (auto* hidden : {static_cast<UiElement*>(m_unreadableHeading.get()),
                         static_cast<UiElement*>(m_unreadableDetail.get()),
                         static_cast<UiElement*>(m_retry.get()), static_cast<UiElement*>(m_sample.get())}) {
        hidden->SetIsVisible(false);
        hidden->SetBounds({});
    }
    float y = body;
    if (!m_warning->Message().empty()) {
        const float warningWidth = std::max(0.0f, w - 142);
        // The message wraps, so its height depends on the width left beside the button; it is
        // never lower than the button's 28.
        const float warningHeight = std::max(28.0f, m_warning->MeasuredHeight(warningWidth));
        m_warning->SetBounds(At(x0, y, warningWidth, warningHeight));
        m_openEntry->SetBounds(At(x0 + warningWidth + 12, y, 130, 28));
        y += warningHeight + 12;
    } else {
        m_warning->SetIsVisible(false);
        m_warning->SetBounds({});
        m_openEntry->SetIsVisible(false);
        m_openEntry->SetBounds({});
    }
    const int32_t across = TilesAcross();
    // The gaps of 12 are taken out before dividing: a width of 1000 with two across gives tiles of
    // 494.
    const float tileWidth = (w - static_cast<float>(across - 1) * 12) / static_cast<float>(across);
    for (int32_t i = 0; i < 4; ++i)
        m_tiles[static_cast<size_t>(i)]->SetBounds(At(x0 + static_cast<float>(i % across) * (tileWidth + 12),
                                                      y + static_cast<float>(i / across) * 108, tileWidth,
                                                      96));
    // Rounds the four tiles up to whole rows: four across takes 108, two across 216 and one 432,
    // each row being a tile of 96 and a gap of 12.
    y += static_cast<float>((4 + across - 1) / across) * 108;
    const float remaining = std::max(0.0f, bottom - y);
    // Each block keeps at least the height that makes it of use: a few attention rows (all of them once
    // "and N more" is chosen), the whole chart, a few activity rows.
    const float attention = std::max(AttentionHeight(std::min<size_t>(m_attentionRows.size(), MinAttentionRows)),
                                     m_expanded ? AttentionHeight(m_attentionRows.size()) : 0.0f);
    float end = 0;
    // Narrow pages stack the three blocks. Attention and trend each take a third of what remains
    // or their minimum if larger, and activity gets the rest; when the minimums exceed the window,
    // the end falls below it and the page scrolls.
    if (Tier() < 1100) {
        y = LayoutAttention(x0, y, w, std::max(remaining / 3, attention));
        y = LayoutTrend(x0, y, w, std::max(remaining / 3, MinTrendHeight));
        end = y + std::max(bottom - y, MinActivityHeight);
        m_activity->SetBounds(At(x0, y, w, end - y));
    } else {
        const float column = (w - 12) / 2;
        // The gap the helper adds after the block is taken off again, since nothing follows it in
        // this column and the end must be that of the content.
        end = LayoutAttention(x0, y, column, std::max(remaining, attention)) - 12;
        const float right = x0 + column + 12;
        const float below = LayoutTrend(right, y, column, 192);
        end = std::max(end, below + MinActivityHeight);
        // Reaches down to the window's bottom or to the end of the longer column, so both columns
        // close level when the attention list is expanded.
        m_activity->SetBounds(At(right, below, column, std::max(bottom, end) - below));
    }
    Panel::Layout();
    // What lies below the window can be scrolled to; an offset past the new end is taken back.
    m_maxOffset = std::max(0.0f, std::ceil(end + 16 - (b.Top + view.Height())));
    if (m_offset > m_maxOffset) {
        m_offset = m_maxOffset;
        // The positions above were computed from the old offset, so they are laid out again from
        // the corrected one.
        Layout();
    }
}

// Must agree with the spacing in LayoutAttention: three rows need 142, and the last fits because
// it takes 30 of its 34.
float DashboardPage::AttentionHeight(size_t rows) {
    return 40 + 34 * static_cast<float>(rows);
}

// Scrolled blocks keep bounds outside the page, so drawing is clipped to it; the saved state is
// restored so the clip does not reach what is drawn next.
void DashboardPage::Draw(Gfx::Canvas& canvas) {
    const int saved = canvas.Save();
    canvas.ClipRect(Bounds());
    Panel::Draw(canvas);
    canvas.RestoreToCount(saved);
}

// A positive dy moves back towards the top. Returns false when the page cannot move, either
// because everything fits or because it is already at that end, and true after it has laid out
// again and asked for a frame.
bool DashboardPage::OnScroll(float dy, float) {
    if (m_maxOffset <= 0) return false;
    const float next = std::clamp(m_offset - dy * ScrollStep, 0.0f, m_maxOffset);
    if (next == m_offset) return false;
    m_offset = next;
    Layout();
    RequestFrame();
    return true;
}

} // namespace Vantrel::Accounting::Presentation
