/*
 * Checks a reports page first on its own and then inside the hosted module that feeds it. The
 * page-level tests hand the page finished reports or let it ask a recording fake, then read back
 * row text, bounds, enabled state and notices. The module-level tests load a book through fake
 * reads, change the page's choices and count the report runs that follow. A choice made in the
 * module starts work that has to be awaited before its run or result is checked, whereas the
 * page-level tests call the requery themselves. The last test compares the rendered page with
 * stored images in both themes.
 */
#include "Accounting/Application/IBookReads.h"
#include "Accounting/Application/IReportQueries.h"
#include "Accounting/Presentation/AccountingHostedModule.h"
#include "Accounting/Presentation/ReportsPage.h"
#include "Gfx/Surface.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "TestSupport/Contrast.h"
#include "TestSupport/GoldenImage.h"
#include "EveryPort.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

namespace Vantrel::Accounting::Presentation {
namespace {

// Sets no amount, account code or depth. The page therefore shows the label alone, with no indent
// and nothing to open.
ReportLine Heading(std::string label) {
    return ReportLine{.Label = std::move(label)};
}

// A code makes the row open on a click, and the depth sets the indent at three spaces a level, so
// the default of 1 gives "   Fuel".
ReportLine AccountLine(std::string code, std::string label, std::string amount, int32_t depth = 1) {
    return ReportLine{
        .Label = std::move(label), .Amount = Money(amount), .AccountCode = code, .Depth = depth};
}

// Carries a figure but no account code, so the row shows an amount yet cannot be opened.
ReportLine Total(std::string label, std::string amount) {
    return ReportLine{.Label = std::move(label), .Amount = Money(amount), .IsTotal = true};
}

// Seven lines whose order other tests index into: 0 and 3 are headings, 1 and 4 accounts, 2 and 5
// group totals, 6 the net. The figures agree with each other, 12500.50 - 2000.25 = 10500.25, so
// changing one means changing its totals and the row texts expected further down.
Report ProfitAndLoss(std::string period = "Nov 2026") {
    return Report{
        .Statement = ReportStatement::ProfitAndLoss,
        .Period = std::move(period),
        .Basis = ReportBasis::Accrual,
        .From = vt::DateOnly(2026, 11, 1),
        .To = vt::DateOnly(2026, 11, 30),
        .Lines = vt::ReadOnlyList<ReportLine>(
            {Heading("Income"), AccountLine("4-1000", "Drayage income", "12500.5"),
             Total("Total income", "12500.5"), Heading("Expenses"), AccountLine("5-2000", "Fuel", "2000.25"),
             Total("Total expenses", "2000.25"), Total("Net income", "10500.25")})};
}

// Keeps the order given. Callers pass the newest period first, which makes the following entry the
// one a comparison would use. An empty vector gives an empty list, which the page treats
// differently from a missing one.
vt::ReadOnlyList<AccountingPeriod> Periods(std::vector<std::string> labels) {
    std::vector<AccountingPeriod> periods;
    for (auto& label : labels)
        periods.push_back(AccountingPeriod{std::move(label)});
    return vt::ReadOnlyList<AccountingPeriod>(std::move(periods));
}

// Answers every run with the report for what was asked, or holds it for the test to settle.
struct ReportQueries final : IReportQueries {
    struct Run {
        ReportStatement Statement;
        std::string Period;
        ReportBasis Basis;
        bool Comparative;
    };
    std::vector<Run> Runs;
    bool Hold = false;
    // Held runs in the order they were asked for, so Held[0] is the first run made after Hold was
    // set, not the first run overall. A deque keeps earlier entries in place as later ones are
    // added.
    std::deque<vt::TaskCompletionSource<Report>> Held;
    vt::Task<Report> RunAsync(ReportStatement statement, std::string period, ReportBasis basis,
                              bool comparative, vt::CancellationToken) override {
        // Recorded before the hold is looked at, so a run that is still waiting already counts in
        // Runs.
        Runs.push_back({statement, period, basis, comparative});
        if (Hold) {
            Held.emplace_back();
            return Held.back().Task();
        }
        return vt::FromResult(Answer(statement, period, basis, comparative));
    }
    // Echoes the statement, period and basis asked for, so a test can tell from the report on show
    // which run produced it. The lines stay those of the profit and loss whatever the statement. A
    // comparison brings a prior figure for account 4-1000 alone.
    static Report Answer(ReportStatement statement, std::string period, ReportBasis basis, bool comparative) {
        auto report = ProfitAndLoss(std::move(period));
        report.Statement = statement;
        report.Basis = basis;
        if (comparative)
            report.Comparative =
                vt::ReadOnlyList<ReportLine>({AccountLine("4-1000", "Drayage income", "900")});
        return report;
    }
};

// A page with its fakes and no module around it. FilterChanged is merely counted here, so changing
// a choice never runs a report until the test calls RequeryAsync. Reads and Notices are declared
// before Page because members are initialised in declaration order and Page is built from both.
struct Reporting {
    std::shared_ptr<ReportQueries> Reads = std::make_shared<ReportQueries>();
    std::shared_ptr<AskingHost> Notices = std::make_shared<AskingHost>();
    std::shared_ptr<ReportsPage> Page = std::make_shared<ReportsPage>(Reads, Notices);
    int Changes = 0;
    Reporting() {
        Page->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1000, 600));
        // Attached before the periods are set, so an event raised by SetPeriods would be counted
        // too.
        Page->FilterChanged.Add([this] { ++Changes; });
        Page->SetPeriods(Periods({"Dec 2026", "Nov 2026", "Oct 2026"}));
    }
    // A row as it reads across: its label, then its amount and prior amount where they show.
    std::string Row(size_t i) const {
        std::string text = Page->Rows()[i]->Text();
        // Two spaces separate the columns and an empty cell adds nothing, so a heading reads as
        // its bare label and a compared line as "Total income  12,500.50  900.00". The label keeps
        // its indent.
        for (const auto* column : {&Page->Amounts(), &Page->PriorAmounts()})
            if (!(*column)[i]->Text().empty()) text += "  " + (*column)[i]->Text();
        return text;
    }
};

TEST(ReportsPageTests, CompareIsOfferedOnlyForAPeriodStatementWithAPeriodBeforeIt) {
    const std::string first = "This is the first period in the book.";
    const std::string point =
        "A trial balance is a point in time \u2014 there is no period to compare it with.";
    struct Case {
        ReportStatement Statement;
        bool HasPrior;
        std::optional<std::string> Refusal;
    };
    // All six pairings of statement and prior period. The trial balance gives its own reason in
    // both of its cases, so that reason wins over the one about the first period.
    for (const auto& c :
         {Case{ReportStatement::ProfitAndLoss, true, std::nullopt},
          Case{ReportStatement::ProfitAndLoss, false, first},
          Case{ReportStatement::BalanceSheet, true, std::nullopt},
          Case{ReportStatement::BalanceSheet, false, first}, Case{ReportStatement::TrialBalance, true, point},
          Case{ReportStatement::TrialBalance, false, point}}) {
        Reporting r;
        auto report = ProfitAndLoss();
        report.Statement = c.Statement;
        r.Page->Show(report, c.HasPrior);
        // Names the failing case in the output: the statement's number times ten, plus one where a
        // prior period exists.
        const auto which = static_cast<int>(c.Statement) * 10 + c.HasPrior;
        EXPECT_EQ(r.Page->Compare()->IsEnabled(), !c.Refusal) << which;
        EXPECT_EQ(r.Page->Compare()->Tooltip(), c.Refusal) << which;
        EXPECT_EQ(r.Page->CompareRefusal(), c.Refusal) << which;
        // The shown report's statement is the tab that is selected, without a requery.
        EXPECT_EQ(r.Page->SelectedStatement(), c.Statement) << which;
    }
    // A fresh fixture, so this covers construction: filling the period list for the first time
    // raises no change.
    EXPECT_EQ(Reporting().Changes, 0);
}

TEST(ReportsPageTests, ARequeryAsksForTheComparisonOnlyWhereOneIsPossible) {
    struct Case {
        int32_t Tab;
        int32_t Period;
        int32_t Basis;
        bool Checked;
        bool Comparative;
    };
    // The columns are tab, period and basis index, whether the toggle is ticked, and whether the
    // run should ask for a comparison. With three periods, index 2 is the oldest. The last two
    // cases tick the toggle where no comparison is possible and expect the query to leave it out.
    for (const auto& c : {Case{0, 0, 0, true, true}, Case{1, 1, 1, true, true}, Case{0, 0, 0, false, false},
                          // The oldest period has nothing before it; a trial balance is a point in time.
                          Case{0, 2, 0, true, false}, Case{2, 0, 1, true, false}}) {
        Reporting r;
        r.Page->Statements()->SetSelectedIndex(c.Tab);
        r.Page->Periods()->SetSelectedIndex(c.Period);
        r.Page->Basis()->SetSelectedIndex(c.Basis);
        r.Page->Compare()->SetIsChecked(c.Checked);
        EXPECT_EQ(r.Page->HasPriorPeriod(), c.Period < 2);
        r.Page->RequeryAsync().GetResult();
        // Exactly one run: the four choices set above start none in this fixture, so the single
        // entry belongs to the explicit requery.
        ASSERT_EQ(r.Reads->Runs.size(), 1u);
        const auto& run = r.Reads->Runs[0];
        EXPECT_EQ(run.Statement, static_cast<ReportStatement>(c.Tab));
        EXPECT_EQ(run.Period, r.Page->PeriodLabels()[static_cast<size_t>(c.Period)]);
        EXPECT_EQ(run.Basis, c.Basis == 1 ? ReportBasis::Cash : ReportBasis::Accrual);
        EXPECT_EQ(run.Comparative, c.Comparative) << c.Tab << " " << c.Period;
        ASSERT_TRUE(r.Page->Shown());
        EXPECT_EQ(r.Page->Shown()->Period, run.Period);
        // The toggle says whether the report on show carries the prior period.
        EXPECT_EQ(r.Page->Compare()->IsChecked(), c.Comparative);
    }
    // No period chosen: nothing is asked.
    Reporting r;
    // An empty list leaves no period selected, so the requery finishes without calling the query
    // and no report appears.
    r.Page->SetPeriods(Periods({}));
    r.Page->RequeryAsync().GetResult();
    EXPECT_TRUE(r.Reads->Runs.empty());
    EXPECT_FALSE(r.Page->Shown());
}

TEST(ReportsPageTests, RowsIndentByDepthShowExactAmountsAndOnlyAccountLinesOpen) {
    Reporting r;
    auto report = ProfitAndLoss();
    // The amounts pin rounding to two places with halves going away from zero: 0.005 becomes 0.01,
    // -0.005 becomes -0.01 and 0.00499999999 becomes 0.00. Depth 2 indents by six spaces, and the
    // negative depth is treated as no indent at all.
    report.Lines = vt::ReadOnlyList<ReportLine>(
        {Heading("Income"), AccountLine("4-1100", "Yard storage", "1234.5", 2),
         AccountLine("4-1200", "Half a cent up", "0.005"),
         AccountLine("4-1300", "Half a cent down", "-0.005"),
         AccountLine("4-1400", "Just under", "0.00499999999"), Total("Total income", "1234.51"),
         ReportLine{.Label = "Odd depth", .Amount = Money("1"), .AccountCode = "4-1500", .Depth = -4}});
    r.Page->Show(report, true);
    ASSERT_EQ(r.Page->Rows().size(), 7u);
    EXPECT_EQ(r.Row(0), "Income") << "a group's heading carries no figure; its total line does";
    EXPECT_EQ(r.Row(1), "      Yard storage  1,234.50");
    EXPECT_EQ(r.Row(2), "   Half a cent up  0.01");
    EXPECT_EQ(r.Row(3), "   Half a cent down  -0.01");
    EXPECT_EQ(r.Row(4), "   Just under  0.00");
    EXPECT_EQ(r.Row(5), "Total income  1,234.51");
    EXPECT_EQ(r.Row(6), "Odd depth  1.00");
    // The figures stand in one right-aligned column, whatever the label's length or depth.
    r.Page->Layout();
    // Row 0 is the heading. Its amount cell is empty but still laid out, so it can serve as the
    // reference for the right edge.
    for (size_t i = 1; i < 7; ++i) {
        EXPECT_EQ(r.Page->Amounts()[i]->Bounds().Right, r.Page->Amounts()[0]->Bounds().Right) << i;
        EXPECT_GT(r.Page->Amounts()[i]->Bounds().Left, r.Page->Rows()[i]->Bounds().Left + 400) << i;
        EXPECT_FALSE(r.Page->Amounts()[i]->IsHitTestVisible());
    }
    // Only an account's line opens: a heading or a total takes neither the pointer nor the keyboard.
    for (size_t i = 0; i < 7; ++i) {
        // Rows 0 and 5 are the heading and the total. Row 6 has an account code, so it opens
        // despite its odd depth.
        EXPECT_EQ(r.Page->Rows()[i]->IsHitTestVisible(), i != 0 && i != 5) << i;
        EXPECT_EQ(r.Page->Rows()[i]->IsFocusable(), i != 0 && i != 5) << i;
    }

    // The event is raised directly, past any hit testing. Row 1 gives the one notice and the total
    // in row 5 gives none, so the click itself also depends on the line having an account.
    r.Page->Rows()[1]->Clicked.Raise();
    r.Page->Rows()[5]->Clicked.Raise();
    ASSERT_EQ(r.Notices->Notices.size(), 1u);
    EXPECT_EQ(r.Notices->Notices[0],
              std::make_pair(std::string("The journal cannot yet be opened for one account over a date range "
                                         "\u2014 that query is an open item in the design."),
                             2));

    // A new report replaces every row.
    r.Page->Show(ProfitAndLoss(), true);
    // Both reports have seven lines, so the count alone would not show a replacement; the new text
    // in row 1 does.
    EXPECT_EQ(r.Page->Rows().size(), 7u);
    EXPECT_EQ(r.Row(1), "   Drayage income  12,500.50");
    EXPECT_EQ(r.Page->BasisLine()->Text(),
              "Profit and loss \u00B7 Nov 2026 \u00B7 Accrual basis \u00B7 1 Nov 2026 to 30 Nov 2026");
}

// The balance sheet as the book computes it: a heading shows no figure (an empty group's as well), but
// the earnings to date, which has no account either, shows the figure its total counts.
TEST(ReportsPageTests, TheEarningsToDateShowItsFigureAndOnlyHeadingsShowNone) {
    Reporting r;
    auto report = ProfitAndLoss();
    report.Statement = ReportStatement::BalanceSheet;
    // The sheet balances only with the earnings line: 0 + 238190.84 + 83760.12 = 321950.96. That
    // line has an amount but neither an account code nor the total flag, so a missing account code
    // must not be taken as the mark of a heading. The zero total has to read 0.00 and not blank.
    report.Lines = vt::ReadOnlyList<ReportLine>(
        {Heading("Assets"), AccountLine("1-1000", "Cash", "321950.96"), Total("Total assets", "321950.96"),
         Heading("Liabilities"), Total("Total liabilities", "0"), Heading("Equity"),
         AccountLine("3-1000", "Owner's capital", "238190.84"), Total("Total equity", "238190.84"),
         ReportLine{.Label = "Earnings to date", .Amount = Money("83760.12"), .Depth = 1},
         Total("Total liabilities and equity", "321950.96")});
    r.Page->Show(report, false);
    ASSERT_EQ(r.Page->Rows().size(), 10u);
    EXPECT_EQ(r.Row(0), "Assets");
    EXPECT_EQ(r.Row(3), "Liabilities") << "an empty group's heading";
    EXPECT_EQ(r.Row(4), "Total liabilities  0.00");
    EXPECT_EQ(r.Row(5), "Equity");
    EXPECT_EQ(r.Row(8), "   Earnings to date  83,760.12");
    EXPECT_EQ(r.Row(9), "Total liabilities and equity  321,950.96");
    EXPECT_FALSE(r.Page->Rows()[8]->IsHitTestVisible()) << "no account to open";
    EXPECT_FALSE(r.Page->Rows()[8]->IsFocusable());
}

// Every line of a statement is text to read, an account's or not: its label stands at least 4.5 to 1
// against the page in both themes, never in a disabled control's faint colour.
TEST(ReportsPageTests, EveryLineReadsAgainstThePageInBothThemes) {
    for (const bool dark : {false, true}) {
        Reporting r;
        r.Page->Show(ProfitAndLoss(), false);
        auto scene = std::make_shared<UiScene>();
        scene->SetTheme(dark ? ThemeData::Dark() : ThemeData::Light());
        scene->SetRoot(r.Page);
        // The surface has the page's own size at a scale of 1, so row bounds can be used directly
        // as pixel positions below.
        auto surface = Gfx::Surface::MakeRaster(1000, 600, 1);
        for (int i = 0; i < 2; ++i)
            scene->Render(surface->GetCanvas(), 0.1f);
        for (size_t row = 0; row < r.Page->Rows().size(); ++row) {
            const auto b = r.Page->Rows()[row]->Bounds();
            // Stops the test on a row without width, where the samples below would not come from
            // the row.
            ASSERT_GT(b.Width(), 0) << row;
            // Takes the colour actually painted just inside the row's corner, so the contrast is
            // measured against the rendered page and not against a theme value.
            const auto background = surface->PixelAt(static_cast<int>(b.Left) + 1, static_cast<int>(b.Top) + 1);
            // The label's first 200 pixels: the text starts at its left.
            const double ink = Gfx::Testing::InkContrast(
                *surface, Gfx::Rect::FromLTRB(b.Left, b.Top, std::min(b.Right, b.Left + 200), b.Bottom), background);
            EXPECT_GE(ink, 4.5) << (dark ? "dark" : "light") << " row " << row << " " << r.Page->Rows()[row]->Text();
        }
    }
}

TEST(ReportsPageTests, AComparisonShowsThePriorAmountBesideEachLine) {
    Reporting r;
    auto report = ProfitAndLoss();
    // Three prior lines against seven current ones. The account and the total that appear in both
    // show 900.00, while Fuel and Net income have no counterpart and show 0.00.
    report.Comparative = vt::ReadOnlyList<ReportLine>(
        {Heading("Income"), AccountLine("4-1000", "Drayage income", "900"), Total("Total income", "900")});
    r.Page->Show(report, true);
    EXPECT_EQ(r.Row(1), "   Drayage income  12,500.50  900.00");
    EXPECT_EQ(r.Row(2), "Total income  12,500.50  900.00");
    // Nothing on that account or total in the prior period reads as nothing.
    EXPECT_EQ(r.Row(4), "   Fuel  2,000.25  0.00");
    EXPECT_EQ(r.Row(6), "Net income  10,500.25  0.00");
    EXPECT_TRUE(r.Page->Compare()->IsChecked());
}

TEST(ReportsPageTests, ExportCountsTheRowsWithTheBasisLineFirstAndNeedsAReport) {
    Reporting r;
    // Without a report the click does nothing, not even a notice.
    r.Page->ExportButton()->Clicked.Raise();
    EXPECT_TRUE(r.Notices->Notices.empty());
    r.Page->Show(ProfitAndLoss(), true);
    r.Page->ExportButton()->Clicked.Raise();
    ASSERT_EQ(r.Notices->Notices.size(), 1u);
    // One basis line and the seven report lines make eight.
    EXPECT_EQ(r.Notices->Notices[0], std::make_pair(std::string("Exported 8 rows, basis line first."), 1));
}

TEST(ReportsPageTests, ReplacingThePeriodsKeepsTheChoiceQuietlyWhileTheUserChangesRaiseEvents) {
    Reporting r;
    r.Page->Periods()->SetSelectedIndex(1);
    EXPECT_EQ(r.Changes, 1);
    // Nov 2026 moves from index 1 to index 2, so the choice has to be kept by label and not by
    // position.
    r.Page->SetPeriods(Periods({"Jan 2027", "Dec 2026", "Nov 2026", "Oct 2026"}));
    EXPECT_EQ(r.Page->Periods()->SelectedItem(), std::optional<std::string>("Nov 2026"));
    // Nov 2026 is no longer in the list, so the selection falls back to the newest period, index
    // 0. An empty list then gives -1.
    r.Page->SetPeriods(Periods({"Feb 2027", "Jan 2027"}));
    EXPECT_EQ(r.Page->Periods()->SelectedIndex(), 0);
    r.Page->SetPeriods(Periods({}));
    EXPECT_EQ(r.Page->Periods()->SelectedIndex(), -1);
    EXPECT_FALSE(r.Page->HasPriorPeriod());
    // Still the single change made by hand: three replacements, including the two that moved the
    // selection elsewhere, raised nothing.
    EXPECT_EQ(r.Changes, 1);
    try {
        // A default-constructed list counts as missing and is refused, unlike the empty list
        // accepted just before.
        r.Page->SetPeriods(vt::ReadOnlyList<AccountingPeriod>());
        FAIL() << "a missing list was taken";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "periods");
    }

    r.Page->Statements()->SetSelectedIndex(1);
    r.Page->Basis()->SetSelectedIndex(1);
    r.Page->Compare()->OnClick();
    // Statement, basis and comparison add one each to the earlier change: 1 + 3 = 4.
    EXPECT_EQ(r.Changes, 4);
}

// The answers arrive in the reverse of the order asked. The balance sheet, asked second, is
// settled and shown first; the older profit and loss then completes without an error but must not
// replace it or move the selected tab back.
TEST(ReportsPageTests, OnlyTheNewestOfOverlappingRunsIsShown) {
    Reporting r;
    r.Reads->Hold = true;
    auto earlier = r.Page->RequeryAsync();
    r.Page->Statements()->SetSelectedIndex(1);
    auto later = r.Page->RequeryAsync();
    ASSERT_EQ(r.Reads->Held.size(), 2u);
    // Held[1] belongs to the later run, because the fake queues runs in the order they are asked.
    r.Reads->Held[1].SetResult(
        ReportQueries::Answer(ReportStatement::BalanceSheet, "Dec 2026", ReportBasis::Accrual, false));
    later.GetResult();
    r.Reads->Held[0].SetResult(
        ReportQueries::Answer(ReportStatement::ProfitAndLoss, "Dec 2026", ReportBasis::Accrual, false));
    earlier.GetResult();
    ASSERT_TRUE(r.Page->Shown());
    EXPECT_EQ(r.Page->Shown()->Statement, ReportStatement::BalanceSheet);
    EXPECT_EQ(r.Page->Statements()->SelectedIndex(), 1);
}

TEST(ReportsPageTests, RowsStopAboveTheBottomMarginAndAPageWithoutRoomHidesEverything) {
    Reporting r;
    r.Page->Show(ProfitAndLoss(), true);
    // 300 high: rows from 112, 26 each, down to 284: rows 0 to 5 end at 268, row 6 would end at 294.
    r.Page->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1000, 300));
    r.Page->Layout();
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(r.Page->Rows()[i]->IsVisible(), i < 6) << i;
    // Row 5 starts at 112 + 5 * 26 = 242 and ends at 268, inside the limit of 284, which is the
    // height of 300 less a margin of 16.
    EXPECT_EQ(r.Page->Rows()[5]->Bounds(), Gfx::Rect::FromXYWH(16, 242, 860, 26));
    EXPECT_EQ(r.Page->Statements()->Bounds(), Gfx::Rect::FromXYWH(0, 0, 1000, 36));
    EXPECT_EQ(r.Page->Periods()->Bounds(), Gfx::Rect::FromXYWH(16, 44, 150, 28));
    EXPECT_EQ(r.Page->Basis()->Bounds(), Gfx::Rect::FromXYWH(174, 44, 180, 28));
    // The right-hand controls are placed from the page's right edge: 888 + 96 = 984 leaves the
    // margin of 16, and the compare toggle ends at 880, 8 short of the export button.
    EXPECT_EQ(r.Page->ExportButton()->Bounds(), Gfx::Rect::FromXYWH(888, 44, 96, 28));
    EXPECT_EQ(r.Page->Compare()->Bounds(), Gfx::Rect::FromXYWH(770, 44, 110, 28));
    // Narrower than the widest basis line: the rows follow the page.
    r.Page->SetBounds(Gfx::Rect::FromXYWH(0, 0, 500, 600));
    r.Page->Layout();
    EXPECT_EQ(r.Page->BasisLine()->Bounds().Left, 16);
    EXPECT_EQ(r.Page->BasisLine()->Bounds().Top, 88);
    // 500 less a margin of 16 on each side.
    EXPECT_EQ(r.Page->BasisLine()->Bounds().Width(), 468);
    // At a height of 600 the limit is 584, so the seventh row, ending at 294, shows again after
    // being hidden.
    EXPECT_TRUE(r.Page->Rows()[6]->IsVisible());

    // No width hides every child. Restoring the size must bring them back, so being hidden for
    // lack of room cannot be a lasting state.
    r.Page->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, 600));
    r.Page->Layout();
    for (const auto& child : r.Page->Children())
        EXPECT_FALSE(child->IsVisible());
    r.Page->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1000, 600));
    r.Page->Layout();
    EXPECT_TRUE(r.Page->Statements()->IsVisible());
    EXPECT_TRUE(r.Page->Rows()[6]->IsVisible());
}

// The book's periods as the module reads them for the reports page.
struct BookReads final : Application::IBookReads {
    // Newest first, and open to change: a test that wants another book replaces it before
    // LoadAsync.
    std::vector<std::string> Labels{"Dec 2026", "Nov 2026"};
    vt::Task<vt::ReadOnlyList<AccountingPeriod>> PeriodsAsync(vt::CancellationToken) override {
        return vt::FromResult(Periods(Labels));
    }
    vt::Task<vt::ReadOnlyList<std::string>> ReconciliationIdsAsync(vt::CancellationToken) override {
        return vt::FromResult(vt::ReadOnlyList<std::string>::Empty());
    }
};

// The whole hosted module over fakes. EveryPort supplies the ports these tests do not look at, and
// the book and report ports are swapped for recording or adjustable ones before the module is
// given the use cases.
struct Module {
    std::shared_ptr<BookReads> Book = std::make_shared<BookReads>();
    std::shared_ptr<ReportQueries> Reads = std::make_shared<ReportQueries>();
    std::shared_ptr<AskingHost> Notices = std::make_shared<AskingHost>();
    std::shared_ptr<AccountingHostedModule> Accounting;
    Module() {
        auto useCases = std::make_shared<AccountingUseCases>(EveryPort());
        useCases->Book = Book;
        useCases->Reports = Reads;
        Accounting = std::make_shared<AccountingHostedModule>(
            useCases, Notices, std::make_shared<AccountingNavigatorFactory>(), ClockOn(Today), NoPermissions());
    }
};

// Four runs in all: the load, the basis change, the statement change and the reload. The first
// load leaves the comparison out although a prior period makes the toggle available.
TEST(ReportsModuleTests, ALoadShowsTheNewestProfitAndLossAndEveryChangeRunsTheReportAgain) {
    Module m;
    m.Accounting->LoadAsync().GetResult();
    auto& page = *m.Accounting->Reports();
    ASSERT_EQ(m.Reads->Runs.size(), 1u);
    EXPECT_EQ(m.Reads->Runs[0].Statement, ReportStatement::ProfitAndLoss);
    EXPECT_EQ(m.Reads->Runs[0].Period, "Dec 2026");
    EXPECT_EQ(m.Reads->Runs[0].Basis, ReportBasis::Accrual);
    EXPECT_FALSE(m.Reads->Runs[0].Comparative);
    EXPECT_TRUE(page.Compare()->IsEnabled());
    EXPECT_EQ(page.PeriodLabels(), (std::vector<std::string>{"Dec 2026", "Nov 2026"}));

    page.Basis()->SetSelectedIndex(1);
    // The change starts its run as tracked work, so the test waits for the tracker to go idle
    // before it reads the result.
    m.Accounting->Work().WhenIdleAsync().GetResult();
    ASSERT_EQ(m.Reads->Runs.size(), 2u);
    EXPECT_EQ(m.Reads->Runs[1].Basis, ReportBasis::Cash);
    EXPECT_EQ(page.Shown()->Basis, ReportBasis::Cash);

    // A reload shows the module's first report again, and the choices say so.
    page.Statements()->SetSelectedIndex(1);
    m.Accounting->Work().WhenIdleAsync().GetResult();
    m.Accounting->LoadAsync().GetResult();
    // Loading resets the choices to profit and loss on an accrual basis, replacing the balance
    // sheet on a cash basis that was on show. The same page object is kept across both loads.
    EXPECT_EQ(page.Shown()->Statement, ReportStatement::ProfitAndLoss);
    EXPECT_EQ(page.Statements()->SelectedIndex(), 0);
    EXPECT_EQ(page.Basis()->SelectedIndex(), 0);
    EXPECT_EQ(m.Reads->Runs.size(), 4u);
    EXPECT_TRUE(m.Notices->Notices.empty());
}

// Shown after the load and again after another page, the report runs again for the choices it shows.
TEST(ReportsModuleTests, ShownAgainTheReportRunsAgain) {
    Module m;
    m.Accounting->LoadAsync().GetResult();
    const auto& shell = m.Accounting->AccountingRoot();
    ShellOnScreen screen(shell);
    // Advances the screen and then waits for work those frames started, so the run counts below
    // are settled when read.
    const auto frames = [&](int count) {
        screen.Frames(count);
        m.Accounting->Work().WhenIdleAsync().GetResult();
    };
    shell->ShowPage(m.Accounting->Reports());
    frames(3);
    ASSERT_EQ(m.Reads->Runs.size(), 2u) << "the load's, and again when first shown since";
    m.Accounting->Reports()->Statements()->SetSelectedIndex(1);
    frames(1);
    ASSERT_EQ(m.Reads->Runs.size(), 3u);
    shell->ShowPage(m.Accounting->Dashboard());
    frames(2);
    shell->ShowPage(m.Accounting->Reports());
    frames(2);
    ASSERT_EQ(m.Reads->Runs.size(), 4u);
    // Showing the page again keeps the chosen statement, unlike a reload, which goes back to the
    // first report.
    EXPECT_EQ(m.Reads->Runs[3].Statement, ReportStatement::BalanceSheet) << "for the choices shown";
    frames(3);
    EXPECT_EQ(m.Reads->Runs.size(), 4u) << "frames it stays shown run nothing";
}

TEST(ReportsModuleTests, ABookWithOnePeriodOrNoneHasNothingToCompareWith) {
    for (const auto& labels : {std::vector<std::string>{"Dec 2026"}, std::vector<std::string>{}}) {
        Module m;
        m.Book->Labels = labels;
        m.Accounting->LoadAsync().GetResult();
        auto& page = *m.Accounting->Reports();
        ASSERT_TRUE(page.Shown()) << labels.size();
        // The empty book runs this month's report.
        EXPECT_EQ(m.Reads->Runs[0].Period, "Dec 2026");
        EXPECT_FALSE(page.Compare()->IsEnabled());
        EXPECT_EQ(page.CompareRefusal(), std::optional<std::string>("This is the first period in the book."));
    }
}

TEST(ReportsModuleTests, AFailedRunIsReportedAndTheReportShownStays) {
    Module m;
    m.Accounting->LoadAsync().GetResult();
    auto& page = *m.Accounting->Reports();
    const auto shown = page.Shown();
    // The module's tracker turns a failed requery into the error notice.
    m.Reads->Hold = true;
    page.Basis()->SetSelectedIndex(1);
    // Settled before the wait below, which could not finish while the run is held. The entry is
    // used straight after the selection, so the change must reach the query before the setter
    // returns.
    m.Reads->Held[0].SetException(
        std::make_exception_ptr(vt::InvalidOperationException("The book is being closed.")));
    // The failure comes out of the wait as well as being turned into a notice, so it has to be
    // expected here.
    EXPECT_THROW(m.Accounting->Work().WhenIdleAsync().GetResult(), vt::InvalidOperationException);
    ASSERT_EQ(m.Notices->Notices.size(), 1u);
    EXPECT_EQ(m.Notices->Notices[0],
              std::make_pair(std::string("That did not complete: The book is being closed."), 3));
    // The failed run asked for the cash basis, but the accrual report and its rows stay as they
    // were.
    EXPECT_EQ(page.Shown()->Basis, shown->Basis);
    EXPECT_EQ(page.Rows().size(), shown->Lines.size());
}

TEST(ReportsGoldenTests, TheReportsPageInBothThemes) {
    for (bool dark : {true, false}) {
        Reporting r;
        auto report = ProfitAndLoss();
        // A prior figure for one account puts both a real prior amount and the 0.00 of unmatched
        // lines into the picture.
        report.Comparative = vt::ReadOnlyList<ReportLine>({AccountLine("4-1000", "Drayage income", "900")});
        r.Page->Show(report, true);
        // Matches the surface below. At this height the limit is 384 and the seven rows end at
        // 294, so the image holds the full report.
        r.Page->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1000, 400));
        auto scene = std::make_shared<UiScene>();
        scene->SetTheme(dark ? ThemeData::Dark() : ThemeData::Light());
        scene->SetRoot(r.Page);
        auto surface = Gfx::Surface::MakeRaster(1000, 400, 1);
        for (int i = 0; i < 4; ++i)
            scene->Render(surface->GetCanvas(), 0.5f);
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, std::string("accounting/reports") +
                                                              (dark ? "-dark" : "-light")));
    }
}

} // namespace
} // namespace Vantrel::Accounting::Presentation
