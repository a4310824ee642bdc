/*
 * Tests the accounting dashboard at three levels: the page alone with hand-made snapshots, the
 * page inside the accounting module over fake reads, and the drawn page against stored images.
 * Snapshot supplies the figures at all three levels, so a change to its values moves expected
 * texts far down the tests. The page tests go through Dash, which sizes the page by hand and
 * records where clicks ask to navigate. The module tests go through ModuleOver and the two read
 * fakes, which answer at once unless a test holds a read open, and they step frames because the
 * reads that follow a new showing happen on frames. Those tests set up the fake's next answer
 * first, then show the page, run frames and look at the tiles.
 */
#include "Accounting/Application/IBookReads.h"
#include "Accounting/Application/IDashboardQueries.h"
#include "Accounting/Presentation/AccountingHostedModule.h"
#include "Accounting/Presentation/DashboardPage.h"
#include "Gfx/Surface.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "EveryPort.h"
#include "TestSupport/GoldenImage.h"

#include "vt/text.h"

#include <deque>
#include <gtest/gtest.h>

namespace Vantrel::Accounting::Presentation {
namespace {

using Application::Dashboard::ActivityEntry;
using Application::Dashboard::AttentionKind;
using Application::Dashboard::BookProfile;
using Application::Dashboard::CashflowMonth;
using Application::Dashboard::UnbalancedEntry;
using Application::Hosting::AccountingDestination;

// The flags cover the page's edge cases: without an unbalanced entry no warning pushes the tiles
// down, and a month count of 0 or 1 gives an empty or single-point trend. Labels switch from 2025
// to 2026 at the thirteenth month, so the default 24 run from Jan 2025 to Dec 2026; a larger count
// would go on saying 2026.
DashboardSnapshot Snapshot(bool unbalanced = true, int months = 24) {
    DashboardSnapshot s;
    s.Book = BookProfile{"Harbour Drayage Co.", true};
    // The first and third amounts and the date come back formatted in the tests: 48210.5 as
    // "48,210.50", -3100 as "-3,100.00" and the date as "as at 18 Dec". The first is CashOnHand,
    // the one the module tests replace to tell one read of the book from the next.
    s.Balances = {Money("48210.5"), Money("12006.25"), Money("-3100"), vt::DateOnly(2026, 12, 18)};
    s.ProfitAndLoss = {AccountingPeriod{"Dec 2026"}, Money("8450.75")};
    if (unbalanced)
        s.Unbalanced = vt::ReadOnlyList<UnbalancedEntry>({UnbalancedEntry{"JE-1042", Money("12.5")}});
    // Each row has a job in the tests. The second is the only bill, so a filter on bills leaves
    // one row, and its target is written "bills" in lower case yet must still reach the Bills
    // module. The second and fourth have no detail, and the fourth names a module that does not
    // exist, so clicking it must ask for nothing.
    s.Attention = vt::ReadOnlyList<AttentionItem>(
        {AttentionItem{
             "a1", "INV-1302 is overdue", "12 days", AttentionKind::Invoices, {"Invoices", "INV-1302"}},
         AttentionItem{"a2", "B-1041 to approve", "", AttentionKind::Bills, {"bills", "B-1041"}},
         AttentionItem{
             "a3", "Reconcile Nov 2026", "3 lines", AttentionKind::Reconcile, {"Reconcile", "rec-1"}},
         AttentionItem{"a4", "Somewhere else", "", AttentionKind::Journal, {"Nowhere", "x"}}});
    std::vector<CashflowMonth> cash;
    const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Cash in repeats every 7 months and cash out every 5, so the net does not simply repeat
    // within 24 months. Month 0 gives 9000 - 8000 = 1000, the first trend point the tests expect;
    // month 14 (Mar 2026) gives 9000 - 9600 = -600, so the trend also goes below zero.
    for (int i = 0; i < months; ++i)
        cash.push_back(CashflowMonth{std::string(names[i % 12]) + (i < 12 ? " 2025" : " 2026"),
                                     Money(std::to_string(9000 + 250 * (i % 7))),
                                     Money(std::to_string(8000 + 400 * (i % 5)))});
    s.Cashflow = vt::ReadOnlyList<CashflowMonth>(std::move(cash));
    s.Activity = vt::ReadOnlyList<ActivityEntry>(
        {ActivityEntry{
             "e1", "Today 09:12", "INV-1303 sent to Pacific Coast Freight", {"Invoices", "INV-1303"}},
         ActivityEntry{"e2", "Yesterday", "B-1040 approved", {"Bills", "B-1040"}}});
    return s;
}

// Stands in for navigation and notes each destination before it answers, so a refused or failed
// request still shows up in Asked. Answer picks one of three outcomes: by default the request
// succeeds, a value with false refuses it with a reason, and an empty optional makes the returned
// task fail.
struct Navigator final : IAccountingNavigator {
    std::vector<AccountingDestination> Asked;
    std::optional<NavigationOutcome> Answer = NavigationOutcome{true, std::nullopt};
    vt::Task<NavigationOutcome> RequestAsync(AccountingDestination to, vt::CancellationToken) override {
        Asked.push_back(std::move(to));
        if (!Answer)
            return vt::Task<NavigationOutcome>::FromException(
                std::make_exception_ptr(vt::InvalidOperationException("gone")));
        return vt::FromResult(*Answer);
    }
};

// Page is built from Nav and Notices, and members are initialised in the order they are declared,
// so Page must stay after both. The shared pointers let a test change the navigator's answer, or
// read the notices, after the page has been built.
struct Dash {
    std::shared_ptr<Navigator> Nav = std::make_shared<Navigator>();
    std::shared_ptr<Host> Notices = std::make_shared<Host>();
    std::shared_ptr<DashboardPage> Page = std::make_shared<DashboardPage>(Nav, Notices);
    // No scene lays the page out in these tests, so a new size needs the Layout call before any
    // bounds are read. The same holds after a change of collapse width or snapshot whose effect on
    // positions is checked.
    void Size(float width, float height = 900) {
        Page->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, height));
        Page->Layout();
    }
};

// Checks both sides of each breakpoint, 899 against 900 and 1479 against 1480. A row of tiles
// takes 108 with its gap, so the four tiles need 4 x 108 = 432 in one column, 2 x 108 = 216 in
// pairs and 108 side by side.
TEST(DashboardPageTests, TheWidthDecidesTilesAndColumns) {
    struct Case {
        float Width;
        int32_t Across;
        float SectionTop;
    };
    // No warning: the tiles start at the body top (60); the section below them follows their rows.
    for (const auto& c :
         {Case{899, 1, 60 + 432}, Case{900, 2, 60 + 216}, Case{1479, 2, 60 + 216}, Case{1480, 4, 60 + 108}}) {
        Dash d;
        d.Page->Show(Snapshot(false));
        d.Size(c.Width);
        EXPECT_EQ(d.Page->TilesAcross(), c.Across) << c.Width;
        EXPECT_EQ(d.Page->Tiles()[0]->Bounds().Top, 60) << c.Width;
        EXPECT_EQ(d.Page->Filter()->Bounds().Top, c.SectionTop) << c.Width;
    }
    // The collapse width is set apart from the page's own width: the page stays 1400 wide here,
    // and only the value passed to SetCollapseWidth decides between stacked and side by side.
    Dash d;
    d.Page->Show(Snapshot(false));
    d.Size(1400);
    // Below 1100 the blocks stack; from 1100 the trend sits beside the attention list.
    d.Page->SetCollapseWidth(1099);
    d.Page->Layout();
    EXPECT_EQ(d.Page->Trend()->Bounds().Left, 16);
    d.Page->SetCollapseWidth(1100);
    d.Page->Layout();
    // The side margins take 2 x 16 and the gap between the columns 12, so each column is (1400 -
    // 32 - 12) / 2 = 678 wide and the trend starts at 16 + 678 + 12 = 706.
    EXPECT_EQ(d.Page->Trend()->Bounds().Left, 16 + (1400 - 32 - 12) / 2.0f + 12);
    EXPECT_EQ(d.Page->Trend()->Bounds().Top, d.Page->Filter()->Bounds().Top);
}

TEST(DashboardPageTests, ASnapshotFillsTilesWarningTrendAndActivity) {
    Dash d;
    d.Page->Show(Snapshot(true, 24));
    d.Size(1280, 820);
    EXPECT_EQ(d.Page->BookLine()->Text(), "Harbour Drayage Co.");
    EXPECT_EQ(d.Page->Tiles()[0]->Value()->Text(), "48,210.50");
    EXPECT_EQ(d.Page->Tiles()[0]->Caption()->Text(), "as at 18 Dec");
    EXPECT_EQ(d.Page->Tiles()[2]->Value()->Text(), "-3,100.00");
    EXPECT_EQ(d.Page->Tiles()[3]->Caption()->Text(), "Dec 2026 \u00b7 accrual basis")
        << "the tile says what it counts, so it is not read as the chart's cash figure";
    // The amount goes through the same two-decimal formatting as the tiles, so 12.5 reads as
    // 12.50. The entry's number in the sentence is the one the button beside it opens.
    EXPECT_EQ(d.Page->Warning()->Message(),
              "JE-1042 is out of balance by 12.50. Every figure below is provisional.");
    EXPECT_TRUE(d.Page->OpenEntry()->IsVisible());
    // A visible warning takes the place at the body top, so the tiles must start below 60, where
    // they sit when the book balances.
    EXPECT_GT(d.Page->Tiles()[0]->Bounds().Top, 60);
    ASSERT_EQ(d.Page->Trend()->Series().size(), 1u);
    EXPECT_EQ(d.Page->Trend()->Series()[0]->Name(), "Net");
    ASSERT_EQ(d.Page->Trend()->Series()[0]->Points().size(), 24u);
    // January 2025 is 9000 in less 8000 out. The chart holds this one net series rather than
    // separate lines for cash in and cash out.
    EXPECT_EQ(d.Page->Trend()->Series()[0]->Points()[0].Y, 1000);
    EXPECT_EQ(d.Page->Range()->Text(), "Jan 2025 \u2014 Dec 2026 \u00b7 cash in less cash out");
    EXPECT_EQ(d.Page->Activity()->Items().size(), 2u);
    ASSERT_EQ(d.Page->Activity()->Columns().size(), 2u);
    EXPECT_EQ(d.Page->Activity()->Columns()[0]->Header, "When");

    // One month still reads as a range, with the same label at both ends.
    d.Page->Show(Snapshot(true, 1));
    EXPECT_EQ(d.Page->Range()->Text(), "Jan 2025 \u2014 Jan 2025 \u00b7 cash in less cash out");
    // With no months there are no labels to build a range from, so the text must become empty
    // rather than keep the range of the snapshot before. The same call checks that the warning and
    // its button go away once the entries balance.
    d.Page->Show(Snapshot(false, 0));
    d.Page->Layout();
    EXPECT_FALSE(d.Page->Warning()->IsVisible());
    EXPECT_FALSE(d.Page->OpenEntry()->IsVisible());
    EXPECT_EQ(d.Page->Range()->Text(), "");
}

// HasChart is the only thing changed: the snapshot still carries balances, attention rows and an
// unbalanced entry. The empty state must therefore win over figures that are present, the warning
// included.
TEST(DashboardPageTests, ABookWithoutAChartShowsOnlyTheWayToSetItUp) {
    Dash d;
    auto empty = Snapshot();
    empty.Book.HasChart = false;
    d.Page->Show(empty);
    d.Size(1280, 820);
    ASSERT_TRUE(d.Page->ShowsEmptyState());
    EXPECT_TRUE(d.Page->SampleLedger()->IsVisible());
    EXPECT_EQ(d.Page->SampleLedger()->Bounds(), Gfx::Rect::FromXYWH(16, 68, 220, 28));
    // The element type is spelled out because these are shared pointers to different controls, and
    // a braced list needs one common type to be looped over.
    for (const auto& hidden : std::initializer_list<std::shared_ptr<UiElement>>{
             d.Page->Tiles()[0], d.Page->Trend(), d.Page->Activity(), d.Page->Warning(), d.Page->Filter(),
             d.Page->Periods()})
        EXPECT_FALSE(hidden->IsVisible());
    d.Page->SampleLedger()->Clicked.Raise();
    ASSERT_EQ(d.Nav->Asked.size(), 1u);
    EXPECT_EQ(d.Nav->Asked[0].Module, AccountingModuleId::SampleLedgers);
}

// The order is the point: a good snapshot is shown first, so ShowUnreadable has to hide figures
// already on the page, and the next Show has to bring them back and remove the retry button. Retry
// only raises RetryRequested; the page does not read anything itself.
TEST(DashboardPageTests, AnUnreadableBookSaysWhyUntilTheNextSnapshot) {
    Dash d;
    int retries = 0;
    d.Page->RetryRequested.Add([&] { ++retries; });
    d.Page->Show(Snapshot());
    d.Page->ShowUnreadable("The install did not answer.");
    d.Size(1280, 820);
    EXPECT_EQ(d.Page->UnreadableDetail()->Text(),
              "The install did not answer. Nothing is shown until it can be read.");
    EXPECT_TRUE(d.Page->Retry()->IsVisible());
    EXPECT_FALSE(d.Page->Tiles()[0]->IsVisible());
    d.Page->Retry()->Clicked.Raise();
    EXPECT_EQ(retries, 1);
    d.Page->Show(Snapshot());
    EXPECT_FALSE(d.Page->Retry()->IsVisible());
    EXPECT_TRUE(d.Page->Tiles()[0]->IsVisible());
}

TEST(DashboardPageTests, PeriodsAreReplacedQuietlyAndOnlyTheUsersPickRebinds) {
    Dash d;
    std::vector<std::string> picked;
    // Collects what the page announces. SetPeriods is called three times below and must add
    // nothing here, since each announcement would make the owner read a period again.
    d.Page->PeriodChanged.Add([&](const AccountingPeriod& p) { picked.push_back(p.Label); });
    auto months = [](std::vector<std::string> labels) {
        std::vector<AccountingPeriod> periods;
        for (auto& label : labels)
            periods.push_back(AccountingPeriod{label});
        return vt::ReadOnlyList<AccountingPeriod>(std::move(periods));
    };
    d.Page->SetPeriods(months({"Dec 2026", "Nov 2026", "Oct 2026"}));
    EXPECT_EQ(d.Page->Periods()->SelectedIndex(), 0);
    d.Page->Periods()->SetSelectedIndex(2);
    // The selection follows the label and not the position: "Oct 2026" was at index 2 and is at
    // index 3 in the longer list. Keeping the index would have moved the user to "Nov 2026"
    // unasked.
    d.Page->SetPeriods(months({"Jan 2027", "Dec 2026", "Nov 2026", "Oct 2026"}));
    EXPECT_EQ(d.Page->Periods()->SelectedItem(), std::optional<std::string>("Oct 2026"));
    // The picked label is gone from this list, so the selection falls back to the first entry,
    // again without an announcement.
    d.Page->SetPeriods(months({"Feb 2027"}));
    EXPECT_EQ(d.Page->Periods()->SelectedIndex(), 0);
    EXPECT_EQ(picked, std::vector<std::string>{"Oct 2026"});

    // Net income follows a rebind only once a snapshot is shown, and nothing else moves.
    d.Page->ShowNetIncome({AccountingPeriod{"Nov 2026"}, Money("1")});
    // The figure given before any snapshot is dropped, not stored for later: a tile alone would
    // otherwise stand for a book that has not been read.
    EXPECT_FALSE(d.Page->Snapshot());
    d.Page->Show(Snapshot());
    d.Page->ShowNetIncome({AccountingPeriod{"Nov 2026"}, Money("-250")});
    EXPECT_EQ(d.Page->Tiles()[3]->Value()->Text(), "-250.00");
    EXPECT_EQ(d.Page->Tiles()[3]->Caption()->Text(), "Nov 2026 \u00b7 accrual basis");
    // ShowNetIncome touches the fourth tile only, so the cash on hand is still the snapshot's.
    EXPECT_EQ(d.Page->Tiles()[0]->Value()->Text(), "48,210.50");
}

// Covers the filter, the folding of rows that do not fit and the unfolding by a click. The filter
// must be kept when a new snapshot arrives, since the dashboard reads the book again each time it
// is shown and would otherwise lose the user's choice.
TEST(DashboardPageTests, TheAttentionFilterSurvivesAReloadAndRowsThatDoNotFitHide) {
    Dash d;
    d.Page->Show(Snapshot(false));
    d.Page->Filter()->SetSelectedIndex(2);
    ASSERT_EQ(d.Page->AttentionRows().size(), 1u);
    EXPECT_EQ(d.Page->AttentionRows()[0]->Text(), "B-1041 to approve");
    d.Page->Show(Snapshot(false));
    ASSERT_EQ(d.Page->AttentionRows().size(), 1u);

    d.Page->Filter()->SetSelectedIndex(0);
    // A row joins its title and detail with a dot. The bill above has an empty detail and shows
    // its title alone, with no dangling separator.
    EXPECT_EQ(d.Page->AttentionRows()[0]->Text(), "INV-1302 is overdue  \u00B7  12 days");
    // More rows than four: some may not fit.
    auto many = Snapshot(false);
    std::vector<AttentionItem> items(many.Attention.begin(), many.Attention.end());
    for (int i = 0; i < 6; ++i)
        items.push_back(AttentionItem{"x" + std::to_string(i), "INV-14" + std::to_string(i) + " is overdue", "",
                                      AttentionKind::Invoices, {"Invoices", "INV-14" + std::to_string(i)}});
    many.Attention = vt::ReadOnlyList<AttentionItem>(std::move(items));
    d.Page->Show(many);
    // 1 tile across at 800 x 900: the attention block gets a third of what is left below the tiles, and
    // never less than four rows' worth.
    d.Size(800, 900);
    // A third of the rest is (900 - 16 - 492) / 3, about 131, which is less than the floor of 40 +
    // 34 x 4 = 176, so the block is 176 high. The 40 is the space above the first row, 34 the step
    // from row to row.
    const float height = std::max((900 - 16 - (60 + 432)) / 3.0f, 40.0f + 34 * 4);
    const auto top = d.Page->Filter()->Bounds().Top;
    // Counts the places by the 30 a row covers, not the 34 it steps by, as the last row needs no
    // gap after it. Place 3 ends at 40 + 102 + 30 = 172 and fits in 176; place 4 would end at 206,
    // so fit becomes 4.
    size_t fit = 0;
    while (top + 40 + 34 * fit + 30 <= top + height)
        ++fit;
    // The snapshot's four rows and the six added make ten against four places. Without this check
    // the fold below might never be exercised.
    ASSERT_LT(fit, d.Page->AttentionRows().size());
    // The last place that fits says how many rows are left, so none goes unmentioned.
    for (size_t i = 0; i < d.Page->AttentionRows().size(); ++i)
        EXPECT_EQ(d.Page->AttentionRows()[i]->IsVisible(), i + 1 < fit) << i;
    ASSERT_TRUE(d.Page->MoreAttention()->IsVisible());
    // With ten rows and four places, three rows show and the fourth place reads "and 7 more". The
    // count is taken from the rows shown, fit - 1, because the line itself uses up a place.
    EXPECT_EQ(d.Page->MoreAttention()->Text(),
              "and " + std::to_string(d.Page->AttentionRows().size() - (fit - 1)) + " more");
    EXPECT_EQ(d.Page->MoreAttention()->Bounds().Top, top + 40 + 34 * (fit - 1));
    // It lists the rows it counts where they are, and only those: no other list is opened.
    d.Page->MoreAttention()->Clicked.Raise();
    EXPECT_TRUE(d.Page->AttentionExpanded());
    EXPECT_TRUE(d.Nav->Asked.empty());
    for (size_t i = 0; i < d.Page->AttentionRows().size(); ++i)
        EXPECT_TRUE(d.Page->AttentionRows()[i]->IsVisible()) << i;
    EXPECT_FALSE(d.Page->MoreAttention()->IsVisible());
    d.Page->Filter()->SetSelectedIndex(1);
    EXPECT_FALSE(d.Page->AttentionExpanded()) << "another filter folds the rows again";
    d.Page->Filter()->SetSelectedIndex(0);
    // Unfolded rows would hide the line in any window, so the filter is changed first to fold
    // them; only then does the taller window prove that the line goes because all the rows fit.
    d.Size(1280, 1400);
    EXPECT_FALSE(d.Page->MoreAttention()->IsVisible()) << "with room for every row there is nothing more";
}

// At 1024 x 700 the blocks below the tiles do not fit: the page scrolls to them instead of squeezing
// them out of reach, each keeping the height that makes it of use, and the wheel brings the activity
// list into the window. A window tall enough does not scroll.
TEST(DashboardPageTests, AShortWindowScrollsToEveryBlock) {
    Dash d;
    d.Page->Show(Snapshot(false));
    d.Size(1024 - 240, 700);
    ASSERT_GT(d.Page->MaxScrollOffset(), 0);
    EXPECT_EQ(d.Page->ScrollOffset(), 0);
    // The last of the four places may hold the "more" line instead of a row, so the loop below
    // asks only for the first three rows.
    const auto rows = std::min<size_t>(d.Page->AttentionRows().size(), 4);
    for (size_t i = 0; i + 1 < rows; ++i)
        EXPECT_TRUE(d.Page->AttentionRows()[i]->IsVisible()) << i;
    EXPECT_GE(d.Page->Trend()->Bounds().Height(), 170);
    EXPECT_GE(d.Page->Activity()->Bounds().Height(), 160);
    EXPECT_GT(d.Page->Activity()->Bounds().Bottom, 700) << "below the window until scrolled";

    // A negative amount scrolls towards the end. A hundred steps are far more than needed, so the
    // offset must stop at its maximum rather than run past it.
    for (int i = 0; i < 100; ++i)
        d.Page->OnScroll(-1, 0);
    EXPECT_EQ(d.Page->ScrollOffset(), d.Page->MaxScrollOffset());
    // Bounds move with the scrolling, so the list's bottom can be compared with the window
    // directly: 700 less the 16 margin, with half a unit allowed for rounding.
    EXPECT_LE(d.Page->Activity()->Bounds().Bottom, 700 - 16 + 0.5f) << "the end of the page is in the window";
    // The return value tells whether the page moved, so it must be false once the end is reached.
    EXPECT_FALSE(d.Page->OnScroll(-1, 0)) << "nothing further to scroll";
    // Scrolled, what lies above the page's top is not drawn over what stands above the page.
    {
        // The page now starts at y = 100 on a surface 700 high, which leaves a strip above it that
        // belongs to something else.
        d.Page->SetBounds(Gfx::Rect::FromXYWH(0, 100, 1024 - 240, 600));
        d.Page->Layout();
        d.Page->OnScroll(-3, 0);
        // The content must have moved by more than the height of the strip, or the strip could
        // stay untouched merely because nothing had scrolled into it.
        ASSERT_GT(d.Page->ScrollOffset(), 100);
        auto surface = Gfx::Surface::MakeRaster(1024 - 240, 700);
        // A strong magenta makes any drawing in the strip show up as a changed pixel. The check
        // samples every 7th row and 13th column, which is dense enough for tiles and text blocks
        // without reading each pixel.
        const Gfx::Color outside = Gfx::Color::FromArgb(255, 255, 0, 255);
        surface->GetCanvas().Clear(outside);
        d.Page->Draw(surface->GetCanvas());
        for (int y = 0; y < 100; y += 7)
            for (int x = 0; x < 1024 - 240; x += 13)
                ASSERT_EQ(surface->PixelAt(x, y), outside) << x << ", " << y;
        // Back to the earlier bounds, as the checks below expect the tiles at 60 from the top of
        // the surface, not from a page that starts at 100.
        d.Size(1024 - 240, 700);
    }
    d.Page->OnScroll(100, 0);
    EXPECT_EQ(d.Page->ScrollOffset(), 0);
    EXPECT_EQ(d.Page->Tiles()[0]->Bounds().Top, 60);

    d.Size(1920 - 240, 1080);
    EXPECT_EQ(d.Page->MaxScrollOffset(), 0);
}

// Five clicks lead to four requests. The tile asks for a module without a record, the warning
// button, the bill row and the activity entry each carry their record's number, and the row that
// points to "Nowhere" asks for nothing and gives no notice.
TEST(DashboardPageTests, ClicksNavigateARefusalIsAWarningAndAFailureIsSilent) {
    Dash d;
    d.Page->Show(Snapshot());
    d.Page->Tiles()[1]->Clicked.Raise();
    d.Page->OpenEntry()->Clicked.Raise();
    d.Page->AttentionRows()[1]->Clicked.Raise();
    d.Page->AttentionRows()[3]->Clicked.Raise();
    d.Page->Activity()->RowActivated.Raise(d.Page->Activity()->Items()[0]);
    EXPECT_EQ(d.Nav->Asked, (std::vector<AccountingDestination>{{AccountingModuleId::Invoices, std::nullopt},
                                                                {AccountingModuleId::Journal, "JE-1042"},
                                                                {AccountingModuleId::Bills, "B-1041"},
                                                                {AccountingModuleId::Invoices, "INV-1303"}}));
    EXPECT_TRUE(d.Notices->Notices.empty());

    // A refusal is an ordinary answer with a reason, so Go returns it and also shows that reason
    // to the user as a notice.
    d.Nav->Answer = NavigationOutcome{false, "Reports are not open to your role."};
    EXPECT_FALSE(d.Page->Go(AccountingModuleId::Reports, std::nullopt).GetResult().Navigated);
    ASSERT_EQ(d.Notices->Notices.size(), 1u);
    EXPECT_EQ(d.Notices->Notices[0], std::make_pair(std::string("Reports are not open to your role."), 2));

    // The navigator's task now fails. Go must turn that into a refusal with a fixed text instead
    // of letting the exception out, and the notice count stays at one, so the exception's own
    // message "gone" appears nowhere.
    d.Nav->Answer.reset();
    const auto failed = d.Page->Go(AccountingModuleId::Reports, std::nullopt).GetResult();
    EXPECT_EQ(failed.Refusal, std::optional<std::string>("the request failed"));
    EXPECT_EQ(d.Notices->Notices.size(), 1u);
}

// Listed is empty unless a test fills it, which leads the module to fall back on today's month.
// Tests that pick periods list them newest first, so index 0 is the current one.
struct BookReads final : Application::IBookReads {
    std::vector<AccountingPeriod> Listed;
    vt::Task<vt::ReadOnlyList<AccountingPeriod>> PeriodsAsync(vt::CancellationToken) override {
        return vt::FromResult(vt::ReadOnlyList<AccountingPeriod>(Listed));
    }
    vt::Task<vt::ReadOnlyList<std::string>> ReconciliationIdsAsync(vt::CancellationToken) override {
        return vt::FromResult(vt::ReadOnlyList<std::string>());
    }
};

// Answers both reads of the dashboard and logs the labels asked for: Periods for whole snapshots,
// Rebound for a single period's net income. Fails breaks both reads, while RebindFails breaks the
// second only, so a test can have good balances beside a failed net income.
struct DashboardQueries final : Application::IDashboardQueries {
    std::vector<std::string> Periods;
    bool Fails = false;
    // The cash on hand the book holds now, when not the snapshot's own.
    std::optional<vt::Decimal> Cash;
    // Set, the next read waits until the test answers it.
    std::optional<vt::TaskCompletionSource<DashboardSnapshot>> Held;
    vt::Task<DashboardSnapshot> LoadAsync(vt::DateOnly, AccountingPeriod period,
                                          vt::CancellationToken) override {
        // The label is logged before the outcome is chosen, so held and failing reads count too. A
        // held read comes before the other settings: its answer is whatever the test hands over,
        // without Cash applied.
        Periods.push_back(period.Label);
        if (Held) return Held->Task();
        if (Fails)
            return vt::Task<DashboardSnapshot>::FromException(
                std::make_exception_ptr(vt::InvalidOperationException("The book is locked.")));
        auto snapshot = Snapshot();
        if (Cash) snapshot.Balances.CashOnHand = *Cash;
        return vt::FromResult(snapshot);
    }
    std::vector<std::string> Rebound;
    bool RebindFails = false;
    // Set, each read of a period waits until the test answers it, in any order.
    bool HoldRebinds = false;
    // Each held read gets its own source, so the index is the order of the requests and a test can
    // answer the second before the first. Growing a deque at its end leaves the sources already in
    // it where they are.
    std::deque<vt::TaskCompletionSource<ProfitAndLoss>> HeldRebinds;
    vt::Task<ProfitAndLoss> RebindPeriodAsync(AccountingPeriod period, vt::CancellationToken) override {
        Rebound.push_back(period.Label);
        if (HoldRebinds) return HeldRebinds.emplace_back().Task();
        if (Fails || RebindFails)
            return vt::Task<ProfitAndLoss>::FromException(
                std::make_exception_ptr(vt::InvalidOperationException("The book is locked.")));
        // The amount is the same for each period, so in tests that use this answer only the
        // caption tells which period the tile shows.
        return vt::FromResult(ProfitAndLoss{period, Money("77")});
    }
};

// The accounting module over the given dashboard queries and book, every other port a stand-in.
std::shared_ptr<AccountingHostedModule> ModuleOver(std::shared_ptr<DashboardQueries> reads,
                                                   std::shared_ptr<Host> host = std::make_shared<Host>(),
                                                   std::shared_ptr<BookReads> book = std::make_shared<BookReads>()) {
    auto useCases = std::make_shared<AccountingUseCases>(EveryPort());
    useCases->Book = std::move(book);
    useCases->Dashboard = std::move(reads);
    return std::make_shared<AccountingHostedModule>(useCases, std::move(host),
                                                    std::make_shared<AccountingNavigatorFactory>(), ClockOn(Today),
                                                    NoPermissions());
}

TEST(DashboardModuleTests, TheLoadShowsTheBookAndAFailedReadShowsWhy) {
    auto reads = std::make_shared<DashboardQueries>();
    auto notices = std::make_shared<Host>();
    auto accounting = ModuleOver(reads, notices);
    ASSERT_EQ(accounting->AccountingRoot()->CurrentPage(), accounting->Dashboard());
    // The fakes answer at once here, so the result can be taken without running frames.
    accounting->LoadAsync().GetResult();
    // A book without periods is read for today's month.
    EXPECT_EQ(reads->Periods, std::vector<std::string>{"Dec 2026"});
    EXPECT_EQ(accounting->Dashboard()->Periods()->Items(), std::vector<std::string>{"Dec 2026"});
    EXPECT_EQ(accounting->Dashboard()->BookLine()->Text(), "Harbour Drayage Co.");

    // The header's "New invoice" opens the editor over the invoices, as the rail's action does.
    accounting->Dashboard()->NewInvoice()->Clicked.Raise();
    EXPECT_EQ(accounting->AccountingRoot()->SelectedDestination(), "Invoices");
    EXPECT_TRUE(accounting->InvoiceEditor());
    EXPECT_TRUE(notices->Notices.empty());

    accounting->RebindAsync(AccountingPeriod{"Nov 2026"}).GetResult();
    EXPECT_EQ(accounting->Dashboard()->Tiles()[3]->Value()->Text(), "77.00");

    // From here both reads fail, and they report it differently. LoadAsync shows the reason on the
    // page and passes the exception on to its caller; RebindAsync does not throw but gives a
    // notice that names the period, and the tile keeps the 77.00 read for November.
    reads->Fails = true;
    EXPECT_THROW(accounting->LoadAsync().GetResult(), vt::InvalidOperationException);
    EXPECT_EQ(accounting->Dashboard()->UnreadableDetail()->Text(),
              "The book is locked. Nothing is shown until it can be read.");
    accounting->RebindAsync(AccountingPeriod{"Oct 2026"}).GetResult();
    EXPECT_EQ(notices->Notices.back(),
              std::make_pair(std::string("Could not read Oct 2026: The book is locked."), 3));
    EXPECT_EQ(accounting->Dashboard()->Tiles()[3]->Value()->Text(), "77.00");
}

// Shown after the load, and again after another page of the module or another module was shown, the
// dashboard reads the book again: a receipt recorded meanwhile shows in its balances. Frames it stays
// shown read nothing, and a dashboard with no figures yet waits for the load.
TEST(DashboardModuleTests, ShownAgainTheDashboardReadsTheBookAgain) {
    auto reads = std::make_shared<DashboardQueries>();
    auto accounting = ModuleOver(reads);
    const auto& shell = accounting->AccountingRoot();
    ShellOnScreen screen(shell);
    // Frames run before the load, so the dashboard is on screen without figures. It must not start
    // a read of its own then, or the book would be read twice at the start.
    screen.Frames(2);
    EXPECT_TRUE(reads->Periods.empty()) << "nothing shown yet: the load reads the book";
    accounting->LoadAsync().GetResult();
    shell->ShowPage(accounting->Reports());
    screen.Frames(1);
    shell->ShowPage(accounting->Dashboard());
    const auto& scene = screen.Scene;
    const auto frames = [&](int count) { screen.Frames(count); };
    // Takes the shell's place as the scene's root later on, to act as another module that covers
    // the whole window.
    auto elsewhere = std::make_shared<Panel>();
    elsewhere->SetBounds(shell->Bounds());
    const auto cash = [&] { return accounting->Dashboard()->Tiles()[0]->Value()->Text(); };
    // Set after the dashboard was switched back to but before the frames, so the new amount in the
    // tile shows that the read happens on a frame and not inside ShowPage. The load was the first
    // read and this is the second; the three frames add just one.
    reads->Cash = Money("48510.5");
    frames(3);
    ASSERT_EQ(reads->Periods.size(), 2u) << "shown after the load, it reads again once";
    ASSERT_EQ(cash(), "48,510.50");

    reads->Cash = Money("48810.5");
    shell->ShowPage(accounting->Reports());
    frames(2);
    shell->ShowPage(accounting->Dashboard());
    frames(3);
    EXPECT_EQ(reads->Periods.size(), 3u);
    EXPECT_EQ(cash(), "48,810.50") << "the page switched back to reads the book again";

    // Here the shell leaves the scene altogether while the dashboard stays its current page.
    // Coming back must count as a new showing even though no page was switched.
    reads->Cash = Money("49410.5");
    scene->SetRoot(elsewhere);
    frames(2);
    scene->SetRoot(shell);
    frames(3);
    EXPECT_EQ(reads->Periods.size(), 4u);
    EXPECT_EQ(cash(), "49,410.50") << "the module mounted again reads it again";
    EXPECT_EQ(reads->Periods.back(), "Dec 2026") << "for the period the dashboard shows";
}

// A period picked on the dashboard rebinds its net income only; shown again, the dashboard reads the
// book for the current period as the load did, so the trend and the activity stay the current period's,
// and the picked period's net income is read again beside it rather than lost or swapped for the
// current one.
TEST(DashboardModuleTests, ShownAgainAfterAPeriodWasPickedItKeepsThatPeriodsNetIncomeAndTheCurrentTrend) {
    auto reads = std::make_shared<DashboardQueries>();
    auto book = std::make_shared<BookReads>();
    book->Listed = {AccountingPeriod{"Dec 2026"}, AccountingPeriod{"Nov 2026"}};
    auto accounting = ModuleOver(reads, std::make_shared<Host>(), book);
    const auto& shell = accounting->AccountingRoot();
    ShellOnScreen screen(shell);
    accounting->LoadAsync().GetResult();
    screen.Frames(3);
    const auto& dashboard = accounting->Dashboard();
    const auto netIncome = [&] {
        return dashboard->Tiles()[3]->Value()->Text() + " · " + dashboard->Tiles()[3]->Caption()->Text();
    };
    ASSERT_EQ(netIncome(), "8,450.75 · Dec 2026 · accrual basis");

    // The pick alone starts a read of that period; the frames let its answer reach the tile.
    dashboard->Periods()->SetSelectedIndex(1);
    screen.Frames(2);
    ASSERT_EQ(reads->Rebound, std::vector<std::string>{"Nov 2026"});
    ASSERT_EQ(netIncome(), "77.00 · Nov 2026 · accrual basis");

    // Taken as a starting count because the first frames after the load may already have read the
    // book again; only the one extra read of the next showing matters.
    const auto loads = reads->Periods.size();
    shell->ShowPage(accounting->Reports());
    screen.Frames(2);
    shell->ShowPage(dashboard);
    screen.Frames(3);
    ASSERT_EQ(reads->Periods.size(), loads + 1) << "shown again, it reads the book again";
    EXPECT_EQ(reads->Periods.back(), "Dec 2026") << "the snapshot is the current period's";
    // November appears twice: once for the pick and once for the new showing. The snapshot by
    // itself would have put December's 8,450.75 in the tile.
    EXPECT_EQ(reads->Rebound, (std::vector<std::string>{"Nov 2026", "Nov 2026"}));
    EXPECT_EQ(netIncome(), "77.00 · Nov 2026 · accrual basis");
    EXPECT_EQ(*dashboard->Periods()->SelectedItem(), "Nov 2026");

    // Back on the current period, a showing reads nothing beside the snapshot.
    dashboard->Periods()->SetSelectedIndex(0);
    screen.Frames(2);
    shell->ShowPage(accounting->Reports());
    screen.Frames(2);
    shell->ShowPage(dashboard);
    screen.Frames(3);
    // The third entry is the pick of December itself, which is read like any other pick. The
    // showing after it adds none, because the snapshot already carries the current period's net
    // income.
    EXPECT_EQ(reads->Rebound.size(), 3u);
    EXPECT_EQ(reads->Periods.back(), "Dec 2026");
}

// Shown again while a period is picked, the dashboard's balances follow the book even when the
// picked period's net income cannot be read: the tile keeps the figure it shows and the notice says
// why. A period picked while that read is under way is not overwritten by the one picked before it.
TEST(DashboardModuleTests, ShownAgainAFailedOrOvertakenReadOfThePickedPeriodKeepsTheTile) {
    auto reads = std::make_shared<DashboardQueries>();
    auto notices = std::make_shared<Host>();
    auto book = std::make_shared<BookReads>();
    book->Listed = {AccountingPeriod{"Dec 2026"}, AccountingPeriod{"Nov 2026"}, AccountingPeriod{"Oct 2026"}};
    auto accounting = ModuleOver(reads, notices, book);
    const auto& shell = accounting->AccountingRoot();
    ShellOnScreen screen(shell);
    accounting->LoadAsync().GetResult();
    screen.Frames(3);
    const auto& dashboard = accounting->Dashboard();
    const auto tile = [&](int i) { return dashboard->Tiles()[i]->Value()->Text(); };
    const auto caption = [&] { return dashboard->Tiles()[3]->Caption()->Text(); };
    // Leaves the last frames to the caller, so that a test can decide how far the new read gets
    // before it looks or acts.
    const auto showAgain = [&] {
        shell->ShowPage(accounting->Reports());
        screen.Frames(2);
        shell->ShowPage(dashboard);
    };
    dashboard->Periods()->SetSelectedIndex(1);
    screen.Frames(2);
    ASSERT_EQ(caption(), "Nov 2026 · accrual basis");

    reads->Cash = Money("1000");
    // Only the period's read fails. The snapshot read succeeds with 1000 in cash, so the balances
    // must be updated before, or regardless of, the failure beside them.
    reads->RebindFails = true;
    showAgain();
    screen.Frames(3);
    EXPECT_EQ(tile(0), "1,000.00") << "the balances are read again all the same";
    EXPECT_EQ(tile(3) + " · " + caption(), "77.00 · Nov 2026 · accrual basis");
    ASSERT_FALSE(notices->Notices.empty());
    EXPECT_EQ(notices->Notices.back().first, "Could not read Nov 2026: The book is locked.");

    // Oct is picked while the reread for Nov is under way, and its own read lands first: the reread
    // shows the book's balances and leaves the tile on Oct.
    reads->RebindFails = false;
    // Keeps the snapshot read open while October is picked. The period read does not look at Held
    // and answers at once, so October reaches the tile first.
    reads->Held.emplace();
    showAgain();
    screen.Frames(2);
    ASSERT_EQ(reads->Periods.back(), "Dec 2026") << "the reread is under way";
    dashboard->Periods()->SetSelectedIndex(2);
    screen.Frames(2);
    ASSERT_EQ(caption(), "Oct 2026 · accrual basis");
    // The held answer carries its own cash, 2000 against the 1000 from before, which proves that
    // the late snapshot was used. Its net income is for December, so the tile must take neither
    // that nor November's, the period picked when the read began.
    auto held = Snapshot();
    held.Balances.CashOnHand = Money("2000");
    reads->Held->TrySetResult(held);
    // Cleared after the answer, so that any later snapshot read is answered at once again.
    reads->Held.reset();
    screen.Frames(3);
    EXPECT_EQ(tile(0), "2,000.00");
    EXPECT_EQ(caption(), "Oct 2026 · accrual basis");
    EXPECT_EQ(*dashboard->Periods()->SelectedItem(), "Oct 2026");
}

// Two periods picked one after the other whose answers come back the other way round: the tile shows
// the period picked last, and the earlier pick's failure says nothing.
TEST(DashboardModuleTests, ThePeriodPickedLastIsShownWhicheverAnswerComesFirst) {
    // The earlier pick is answered last in both rounds, once with a figure and once with a
    // failure. Either way the answer is out of date by then: it must neither replace the tile nor
    // bring up a notice about a period the user has left.
    for (bool earlierFails : {false, true}) {
        auto reads = std::make_shared<DashboardQueries>();
        auto notices = std::make_shared<Host>();
        auto book = std::make_shared<BookReads>();
        book->Listed = {AccountingPeriod{"Dec 2026"}, AccountingPeriod{"Nov 2026"}, AccountingPeriod{"Oct 2026"}};
        auto accounting = ModuleOver(reads, notices, book);
        ShellOnScreen screen(accounting->AccountingRoot());
        accounting->LoadAsync().GetResult();
        screen.Frames(3);
        const auto& dashboard = accounting->Dashboard();
        // Set only after the load and its frames, so the two picks below are the only reads held
        // and get indexes 0 and 1.
        reads->HoldRebinds = true;
        dashboard->Periods()->SetSelectedIndex(1);
        dashboard->Periods()->SetSelectedIndex(2);
        ASSERT_EQ(reads->HeldRebinds.size(), 2u);
        // October, the later pick, is answered first. The amounts differ here, 10 against 20, so a
        // late November answer would show in the value as well as in the caption.
        reads->HeldRebinds[1].TrySetResult(ProfitAndLoss{AccountingPeriod{"Oct 2026"}, Money("10")});
        screen.Frames(2);
        if (earlierFails)
            reads->HeldRebinds[0].TrySetException(
                std::make_exception_ptr(vt::InvalidOperationException("The book is locked.")));
        else
            reads->HeldRebinds[0].TrySetResult(ProfitAndLoss{AccountingPeriod{"Nov 2026"}, Money("20")});
        screen.Frames(3);
        EXPECT_EQ(dashboard->Tiles()[3]->Value()->Text() + " · " + dashboard->Tiles()[3]->Caption()->Text(),
                  "10.00 · Oct 2026 · accrual basis")
            << earlierFails;
        EXPECT_TRUE(notices->Notices.empty()) << earlierFails;
    }
}

// Draws the fullest page, with the warning, all tiles, 24 months and the activity list, so one
// image per theme covers most of the layout. The scene renders four times onto the same surface
// and only the final state is compared, with the images named accounting/dashboard-dark and
// accounting/dashboard-light. An intended change of looks or of Snapshot's figures needs both
// images renewed.
TEST(DashboardGoldenTests, TheDashboardInBothThemes) {
    for (bool dark : {true, false}) {
        Dash d;
        d.Page->Show(Snapshot(true, 24));
        d.Page->SetPeriods(vt::ReadOnlyList<AccountingPeriod>({AccountingPeriod{"Dec 2026"}}));
        d.Page->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1280, 820));
        auto scene = std::make_shared<UiScene>();
        scene->SetTheme(dark ? ThemeData::Dark() : ThemeData::Light());
        scene->SetRoot(d.Page);
        auto surface = Gfx::Surface::MakeRaster(1280, 820, 1);
        for (int i = 0; i < 4; ++i)
            scene->Render(surface->GetCanvas(), 0.5f);
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, std::string("accounting/dashboard") +
                                                              (dark ? "-dark" : "-light")));
    }
}

} // namespace
} // namespace Vantrel::Accounting::Presentation
