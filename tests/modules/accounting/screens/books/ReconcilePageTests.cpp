#include "Accounting/Application/IBookReads.h"
#include "Accounting/Application/IReconcileQueries.h"
#include "Accounting/Presentation/AccountingHostedModule.h"
#include "Accounting/Presentation/ReconcilePage.h"
#include "Gfx/Surface.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "TestSupport/Contrast.h"
#include "TestSupport/GoldenImage.h"
#include "EveryPort.h"

#include <gtest/gtest.h>

namespace Vantrel::Accounting::Presentation {
namespace {

using Application::Books::BankLineMatch;
using Application::Books::ReconcileRules;
using Application::Dashboard::AccountingPeriod;

BankLine Line(std::string id, std::string amount, std::optional<std::string> matched = std::nullopt) {
    return BankLine{id, vt::DateOnly(2026, 11, 3), "Line " + id, Money(amount), std::move(matched)};
}

// A statement of 300: one line matched, one with a proposal that explains the rest, one unexplained
// line of nothing.
Reconciliation Statement(std::string balance = "300") {
    return Reconciliation{
        "rec-1", "1-1100", "Nov 2026", Money(balance),
        vt::ReadOnlyList<BankLine>({Line("L1", "100", "JE-1"), Line("L2", "200"), Line("L3", "0")})};
}

vt::ReadOnlyList<MatchProposal> Proposals() {
    return vt::ReadOnlyList<MatchProposal>(
        {MatchProposal{"L2", "JE-2", "Pacific Coast Freight receipt", Money("200"), "same amount"}});
}

struct ReconcileCommands final : IReconcileCommands {
    std::optional<std::string> Refusal;
    std::vector<std::pair<std::string, std::vector<BankLineMatch>>> Finished;
    vt::Task<std::optional<std::string>> FinishAsync(std::string id, vt::ReadOnlyList<BankLineMatch> matches,
                                                     vt::CancellationToken) override {
        Finished.emplace_back(id, std::vector<BankLineMatch>(matches.begin(), matches.end()));
        return vt::FromResult(Refusal);
    }
};

struct Denied final : IAccountingPermissions {
    vt::Task<> RefreshAsync(vt::CancellationToken) override { return vt::CompletedTask(); }
    bool Allows(std::string_view) const override { return false; }
};

struct Reconciling {
    std::shared_ptr<ReconcileCommands> Writes = std::make_shared<ReconcileCommands>();
    std::shared_ptr<AskingHost> Notices = std::make_shared<AskingHost>();
    std::shared_ptr<ReconcilePage> Page = std::make_shared<ReconcilePage>(Writes, Notices);
    Reconciling() { Page->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1000, 600)); }
    std::string Label(size_t row) const { return Page->Rows()[row].first->Text(); }
    std::string Action(size_t row) const { return Page->Rows()[row].second->Text(); }
};

TEST(ReconcilePageTests, TheUnexplainedFigureNeverReadsAsNothingWhileFinishCannotRun) {
    struct Case {
        const char* Balance;
        const char* Label;
        const char* Status;
    };
    // Line L1 of 100 is matched; the balance sets the difference.
    for (const auto& c : {Case{"100", "Finish", "Everything is explained."},
                          Case{"112.5", "Finish \u00B7 12.50 out", "12.50 still unexplained"},
                          Case{"100.004", "Finish \u00B7 0.004 out", "0.004 still unexplained"},
                          Case{"99.996", "Finish \u00B7 0.004 out", "0.004 still unexplained"},
                          Case{"100.005", "Finish \u00B7 0.01 out", "0.01 still unexplained"},
                          Case{"1334.5", "Finish \u00B7 1,234.50 out", "1,234.50 still unexplained"}}) {
        Reconciling r;
        r.Page->Show(Statement(c.Balance), {});
        EXPECT_EQ(r.Page->FinishButton()->Text(), c.Label) << c.Balance;
        EXPECT_EQ(r.Page->Status()->Text(), c.Status) << c.Balance;
        EXPECT_EQ(r.Page->FinishButton()->IsEnabled(), std::string(c.Label) == "Finish") << c.Balance;
    }
}

TEST(ReconcilePageTests, AcceptingAndUndoingChangeOnlyThePageCopyAndEveryFigureFollows) {
    Reconciling r;
    r.Page->Show(Statement(), Proposals());
    EXPECT_EQ(r.Page->Subtitle()->Text(), "1-1100 \u00B7 Nov 2026");
    EXPECT_EQ(r.Label(0), "3 Nov \u00B7 Line L1 \u00B7 100.00 \u00B7 \u2713 matched");
    EXPECT_EQ(r.Action(0), "Undo");
    EXPECT_EQ(r.Label(1), "3 Nov \u00B7 Line L2 \u00B7 200.00 \u2192 Pacific Coast Freight receipt (same amount)");
    EXPECT_EQ(r.Action(1), "Accept");
    EXPECT_EQ(r.Label(2), "3 Nov \u00B7 Line L3 \u00B7 0.00");
    EXPECT_EQ(r.Action(2), "Create entry");
    EXPECT_FALSE(r.Page->HasUnfinishedMatches());
    EXPECT_FALSE(r.Page->FinishButton()->IsEnabled());

    r.Page->Rows()[1].second->Clicked.Raise();
    EXPECT_EQ(r.Label(1), "3 Nov \u00B7 Line L2 \u00B7 200.00 \u00B7 \u2713 matched");
    EXPECT_EQ(r.Action(1), "Undo");
    EXPECT_EQ(r.Page->Status()->Text(), "Everything is explained.");
    EXPECT_EQ(r.Page->FinishButton()->Text(), "Finish");
    EXPECT_TRUE(r.Page->FinishButton()->IsEnabled());
    EXPECT_TRUE(r.Page->HasUnfinishedMatches());

    // "Create entry" re-shows the same lines; undoing the accepted match is back where the install was.
    r.Page->Rows()[2].second->Clicked.Raise();
    EXPECT_EQ(r.Action(2), "Create entry");
    r.Page->Rows()[1].second->Clicked.Raise();
    EXPECT_EQ(r.Action(1), "Accept");
    EXPECT_FALSE(r.Page->HasUnfinishedMatches());
    EXPECT_TRUE(r.Writes->Finished.empty());
}

TEST(ReconcilePageTests, FinishSendsThePageMatchesAndARefusalLeavesThePageAsItWas) {
    Reconciling r;
    int finished = 0;
    r.Page->Finished.Add([&] { ++finished; });
    r.Page->Show(Statement(), Proposals());
    r.Page->Act(1);

    r.Writes->Refusal = "The statement changed since it was opened.";
    r.Page->FinishAsync().GetResult();
    ASSERT_EQ(r.Notices->Notices.size(), 1u);
    EXPECT_EQ(r.Notices->Notices[0], std::make_pair(*r.Writes->Refusal, 2));
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(r.Page->HasUnfinishedMatches());

    r.Writes->Refusal.reset();
    r.Page->FinishAsync().GetResult();
    ASSERT_EQ(r.Writes->Finished.size(), 2u);
    EXPECT_EQ(r.Writes->Finished[1].first, "rec-1");
    EXPECT_EQ(r.Writes->Finished[1].second, (std::vector<BankLineMatch>{{"L1", "JE-1"}, {"L2", "JE-2"}}));
    EXPECT_EQ(r.Notices->Notices.back(), std::make_pair(std::string("1-1100 reconciled for Nov 2026."), 1));
    EXPECT_EQ(finished, 1);
    // The install holds them now: the reload that follows may show its copy.
    EXPECT_FALSE(r.Page->HasUnfinishedMatches());
}

// The statement of 300 as the install holds it once finished: both lines that explain it matched.
Reconciliation FinishedStatement() {
    auto finished = Statement();
    finished.Lines = ReconcileRules::Accept(finished, Proposals()[0]).Lines;
    finished.IsFinished = true;
    return finished;
}

TEST(ReconcilePageTests, AFinishedReconciliationOffersNothingTheInstallWouldRefuse) {
    Reconciling r;
    r.Page->Show(FinishedStatement(), vt::ReadOnlyList<MatchProposal>::Empty());
    EXPECT_EQ(r.Page->Subtitle()->Text(), "1-1100 \u00B7 Nov 2026 \u00B7 finished");
    EXPECT_EQ(r.Page->Status()->Text(), "1-1100 is reconciled for Nov 2026.");
    EXPECT_EQ(r.Page->FinishButton()->Text(), "Finished");
    EXPECT_FALSE(r.Page->FinishButton()->IsEnabled());
    EXPECT_FALSE(r.Page->AbandonButton()->IsEnabled());
    ASSERT_EQ(r.Page->Rows().size(), 3u);
    for (const auto& [label, action] : r.Page->Rows()) {
        EXPECT_FALSE(action->IsVisible()) << label->Text();
        EXPECT_FALSE(action->IsEnabled()) << label->Text();
    }
    // Nothing a row or Finish does reaches the install or changes the page.
    r.Page->Act(0);
    r.Page->FinishAsync().GetResult();
    EXPECT_TRUE(r.Writes->Finished.empty());
    EXPECT_FALSE(r.Page->HasUnfinishedMatches());
    EXPECT_NE(r.Label(0).find("matched"), std::string::npos);
}

TEST(ReconcilePageTests, AbandonAsksFirstAndADeclinedAbandonKeepsTheMatches) {
    Reconciling r;
    r.Page->Show(Statement(), Proposals());
    r.Page->Act(1);
    r.Notices->Confirms = false;
    r.Page->AbandonAsync().GetResult();
    EXPECT_EQ(r.Notices->Asked, std::vector<std::string>{"Abandon this reconciliation?"});
    EXPECT_TRUE(r.Page->HasUnfinishedMatches());
    EXPECT_EQ(r.Action(1), "Undo");

    r.Notices->Confirms = true;
    r.Page->AbandonAsync().GetResult();
    EXPECT_FALSE(r.Page->Shown());
    EXPECT_TRUE(r.Page->Rows().empty());
    EXPECT_EQ(r.Page->Heading()->Text(), "Nothing to reconcile.");
    EXPECT_FALSE(r.Page->FinishButton()->IsEnabled());
    EXPECT_FALSE(r.Page->AbandonButton()->IsEnabled());
    EXPECT_TRUE(r.Writes->Finished.empty());
}

TEST(ReconcilePageTests, AStatementWithoutLinesAndARoleThatMayNotFinish) {
    Reconciling r;
    r.Page->SetPermissions(std::make_shared<Denied>());
    r.Page->Show(Reconciliation{"rec-2", "1-1100", "Dec 2026", Money("0"), {}}, {});
    EXPECT_TRUE(r.Page->Heading()->IsVisible());
    EXPECT_EQ(r.Page->Heading()->Text(), "This statement has no bank lines.");
    EXPECT_FALSE(r.Page->Explanation()->IsVisible());
    EXPECT_TRUE(r.Page->AbandonButton()->IsEnabled());
    // Nothing is left to explain, yet the role may not finish: the button says why.
    EXPECT_FALSE(r.Page->FinishButton()->IsEnabled());
    EXPECT_EQ(r.Page->FinishButton()->Tooltip(),
              std::optional<std::string>("Your role can't finish reconciliations \u2014 an Admin grants it "
                                         "in Settings \u203A Permissions."));
}

// A statement longer than the page is high: its lines scroll between the heading and the footer, the
// wheel and Tab reach the last of them, and Finish and Abandon stay where they are, in sight.
TEST(ReconcilePageTests, EveryStatementLineCanBeReachedByTheWheelAndByTab) {
    Reconciling r;
    std::vector<BankLine> lines;
    for (int i = 0; i < 15; ++i)
        lines.push_back(Line("L" + std::to_string(i), "1"));
    r.Page->Show(
        Reconciliation{"rec-3", "1-1100", "Nov 2026", Money("15"), vt::ReadOnlyList<BankLine>(lines)}, {});
    // What the page gets of a 1024 by 700 window beside the rail and under the app's bar.
    r.Page->SetBounds(Gfx::Rect::FromXYWH(0, 0, 800, 560));
    auto scene = std::make_shared<UiScene>();
    scene->SetRoot(r.Page);
    auto surface = Gfx::Surface::MakeRaster(800, 560, 1);
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i)
            scene->Render(surface->GetCanvas(), 0.1f);
    };
    frames(2);
    const auto& view = r.Page->LinesView();
    const auto inView = [&](size_t row) {
        const auto b = r.Page->Rows()[row].second->Bounds();
        return b.Top >= view->Bounds().Top && b.Bottom <= view->Bounds().Bottom;
    };
    EXPECT_TRUE(inView(0));
    EXPECT_FALSE(inView(14));
    EXPECT_GT(view->MaxOffset(), 0);
    EXPECT_LE(view->Bounds().Bottom, r.Page->Status()->Bounds().Top);
    const auto finish = r.Page->FinishButton()->Bounds();
    EXPECT_EQ(finish, Gfx::Rect::FromXYWH(634, 526, 150, 28));

    // The wheel over the lines scrolls them to the last.
    const Gfx::Point over{view->Bounds().CenterX(), view->Bounds().CenterY()};
    for (int i = 0; i < 40; ++i)
        scene->PointerScroll(over, -1, 0, KeyModifiers::None);
    frames(1);
    EXPECT_TRUE(inView(14));
    EXPECT_FALSE(inView(0));
    EXPECT_EQ(r.Page->FinishButton()->Bounds(), finish);

    // Tab to the first line's action brings it back into sight, and to the last one sends it there.
    view->SetScrollOffset(0);
    frames(1);
    scene->SetFocusVisibly(r.Page->Rows()[14].second);
    frames(2);
    EXPECT_TRUE(inView(14));
    scene->SetFocusVisibly(r.Page->Rows()[0].second);
    frames(2);
    EXPECT_TRUE(inView(0));

    // Matched from the keyboard, the line's new action keeps the keyboard: the next Tab goes on from
    // there rather than from the top of the window.
    r.Page->Show(
        Reconciliation{"rec-3", "1-1100", "Nov 2026", Money("15"), vt::ReadOnlyList<BankLine>(lines)},
        vt::ReadOnlyList<MatchProposal>({MatchProposal{"L13", "JE-13", "Receipt", Money("1"), "same amount"}}));
    frames(1);
    scene->SetFocusVisibly(r.Page->Rows()[13].second);
    frames(2);
    EXPECT_EQ(r.Page->Rows()[13].second->Text(), "Accept");
    r.Page->Rows()[13].second->Clicked.Raise();
    EXPECT_EQ(r.Page->Rows()[13].second->Text(), "Undo");
    EXPECT_EQ(scene->Focused(), r.Page->Rows()[13].second);
    frames(2);
    EXPECT_TRUE(inView(13));
}

// A statement line is text to read: in both themes it stands at least 4.5 to 1 against the page, as
// body text must, never in the faint colour of a disabled control.
TEST(ReconcilePageTests, TheStatementLinesReadAgainstThePageInBothThemes) {
    for (const bool dark : {false, true}) {
        Reconciling r;
        r.Page->Show(Statement(), Proposals());
        r.Page->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1000, 600));
        auto scene = std::make_shared<UiScene>();
        scene->SetTheme(dark ? ThemeData::Dark() : ThemeData::Light());
        scene->SetRoot(r.Page);
        auto surface = Gfx::Surface::MakeRaster(1000, 600, 1);
        for (int i = 0; i < 2; ++i)
            scene->Render(surface->GetCanvas(), 0.1f);
        for (size_t row = 0; row < r.Page->Rows().size(); ++row) {
            const auto b = r.Page->Rows()[row].first->Bounds();
            ASSERT_GT(b.Width(), 0) << row;
            const auto background = surface->PixelAt(static_cast<int>(b.Left) + 1, static_cast<int>(b.Top) + 1);
            // The label's first 200 pixels: the text starts at its left.
            const double ink = Gfx::Testing::InkContrast(
                *surface, Gfx::Rect::FromLTRB(b.Left, b.Top, std::min(b.Right, b.Left + 200), b.Bottom), background);
            EXPECT_GE(ink, 4.5) << (dark ? "dark" : "light") << " row " << row;
        }
    }
}

// The install's book as the module reads it for the reconcile page.
struct BookReads final : Application::IBookReads {
    std::vector<std::string> Ids{"rec-1"};
    vt::Task<vt::ReadOnlyList<AccountingPeriod>> PeriodsAsync(vt::CancellationToken) override {
        return vt::FromResult(vt::ReadOnlyList<AccountingPeriod>({AccountingPeriod{"Nov 2026"}}));
    }
    vt::Task<vt::ReadOnlyList<std::string>> ReconciliationIdsAsync(vt::CancellationToken) override {
        return vt::FromResult(vt::ReadOnlyList<std::string>(Ids));
    }
};

struct ReconcileQueries final : Application::IReconcileQueries {
    Reconciliation Open = Statement();
    int Opened = 0;
    vt::Task<Reconciliation> OpenAsync(std::string, vt::CancellationToken) override {
        ++Opened;
        return vt::FromResult(Open);
    }
    vt::Task<vt::ReadOnlyList<MatchProposal>> ProposalsAsync(std::string, vt::CancellationToken) override {
        return vt::FromResult(Proposals());
    }
};

struct Module {
    std::shared_ptr<BookReads> Book = std::make_shared<BookReads>();
    std::shared_ptr<ReconcileQueries> Reads = std::make_shared<ReconcileQueries>();
    std::shared_ptr<ReconcileCommands> Writes = std::make_shared<ReconcileCommands>();
    std::shared_ptr<AskingHost> Notices = std::make_shared<AskingHost>();
    std::shared_ptr<AccountingHostedModule> Accounting;
    Module() {
        auto useCases = std::make_shared<AccountingUseCases>(EveryPort());
        useCases->Book = Book;
        useCases->ReconcileQueries = Reads;
        useCases->Reconcile = Writes;
        Accounting = std::make_shared<AccountingHostedModule>(
            useCases, Notices, std::make_shared<AccountingNavigatorFactory>(), ClockOn(Today), NoPermissions());
        Accounting->LoadAsync().GetResult();
    }
};

TEST(ReconcileModuleTests, AReloadLeavesUnfinishedMatchesAloneAndShowsTheInstallAfterFinish) {
    Module m;
    auto& page = *m.Accounting->Reconcile();
    ASSERT_TRUE(page.Shown());
    EXPECT_EQ(m.Accounting->PageAt(8), m.Accounting->Reconcile());
    page.Act(1);
    ASSERT_TRUE(page.HasUnfinishedMatches());

    // Another page's work reloads the module: the user's match stays.
    m.Reads->Open.StatementBalance = Money("500");
    m.Accounting->LoadAsync().GetResult();
    EXPECT_EQ(page.Shown()->StatementBalance, Money("300"));
    EXPECT_EQ(page.Rows()[1].second->Text(), "Undo");

    // Finish reloads, and the install's reconciliation is what the page shows then.
    m.Reads->Open = Statement("300");
    m.Reads->Open.Lines = ReconcileRules::Accept(m.Reads->Open, Proposals()[0]).Lines;
    page.FinishAsync().GetResult();
    m.Accounting->Work().WhenIdleAsync().GetResult();
    EXPECT_EQ(m.Reads->Opened, 3);
    EXPECT_FALSE(page.HasUnfinishedMatches());
    EXPECT_EQ(page.Rows()[1].second->Text(), "Undo");

    // No reconciliation open: the page keeps the finished one.
    m.Book->Ids.clear();
    m.Accounting->LoadAsync().GetResult();
    EXPECT_EQ(m.Reads->Opened, 3);
    EXPECT_EQ(page.Shown()->Id, "rec-1");
}

// Finished elsewhere while the page held matches of its own: the refusal reads the install again and
// the page shows the reconciliation finished, and keeps showing it so after any reload.
TEST(ReconcileModuleTests, ARefusedFinishShowsTheReconciliationAsTheInstallHoldsIt) {
    Module m;
    auto& page = *m.Accounting->Reconcile();
    page.Act(0);
    ASSERT_TRUE(page.HasUnfinishedMatches());
    m.Reads->Open = FinishedStatement();
    m.Writes->Refusal = "Reconciliation rec-1 is already finished.";
    page.FinishAsync().GetResult();
    m.Accounting->Work().WhenIdleAsync().GetResult();
    ASSERT_TRUE(page.Shown());
    EXPECT_TRUE(page.Shown()->IsFinished);
    EXPECT_FALSE(page.HasUnfinishedMatches());
    EXPECT_EQ(page.Status()->Text(), "1-1100 is reconciled for Nov 2026.");
    EXPECT_NE(page.Rows()[0].first->Text().find("matched"), std::string::npos);
    EXPECT_FALSE(page.Rows()[0].second->IsVisible());
    m.Accounting->LoadAsync().GetResult();
    EXPECT_TRUE(page.Shown()->IsFinished);
}

TEST(ReconcileGoldenTests, TheReconcilePageInBothThemes) {
    for (bool dark : {true, false}) {
        Reconciling r;
        r.Page->Show(Statement("100.004"), Proposals());
        r.Page->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1000, 600));
        auto scene = std::make_shared<UiScene>();
        scene->SetTheme(dark ? ThemeData::Dark() : ThemeData::Light());
        scene->SetRoot(r.Page);
        auto surface = Gfx::Surface::MakeRaster(1000, 600, 1);
        for (int i = 0; i < 4; ++i)
            scene->Render(surface->GetCanvas(), 0.5f);
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, std::string("accounting/reconcile") +
                                                              (dark ? "-dark" : "-light")));
    }
}

} // namespace
} // namespace Vantrel::Accounting::Presentation
