// The monitoring and run detail pages and the controller's answers to them, over ports that answer
// from lists the test sets.

#include "ModuleFixture.h"
#include "ScreenFakes.h"
#include "TempDirectory.h"

#include "DataFactory/Application/DataFactoryExceptions.h"
#include "DataFactory/Presentation/DataFactoryHostedModule.h"
#include "DataFactory/Presentation/Monitoring/MonitoringPage.h"
#include "DataFactory/Presentation/Monitoring/RunDetailPage.h"
#include "DataFactory/Presentation/NotBuiltDialog.h"

#include "Gfx/Surface.h"
#include "Toolkit/Controls/CommandBar.h"
#include "Toolkit/Controls/NavigationView.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Views/ViewItem.h"

#include "TestSupport/GoldenImage.h"
#include "TestSupport/TestControls.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantrel;
using namespace Vantrel::DataFactory;
using namespace Vantrel::DataFactory::Presentation::Monitoring;
using namespace Vantrel::DataFactory::Presentation;
using namespace datafactory_screen_tests;

// Tests the monitoring and run detail pages first by themselves and then through the module's
// controller. Monitor holds fake reads with three sample runs and two freshness entries, and a
// service over them; the page tests refresh straight from it, while Module puts the same service
// into a composed module. There the path is to open Monitoring, activate a run in its grid and
// raise commands on the detail page. Reruns are held by the starter until a test answers them,
// after which Settle lets the controller finish. The sample times lie in March 2026 at +01:00.
vt::DateTimeOffset At(int day, int hour, int minute) {
    return vt::DateTimeOffset(2026, 3, day, hour, minute, 0, vt::TimeSpan::FromHours(1));
}

// Two of seven activities are done, so the run stopped at the third, and it lasted three minutes.
// Each call builds an equal run, so a test can compare against a new one.
RunSummary FailedRun() {
    return RunSummary{.Id = "run-0042",
                      .PipelineId = "orders-hourly",
                      .State = RunState::Failed,
                      .Started = At(3, 14, 0),
                      .Ended = At(3, 14, 3),
                      .ActivitiesDone = 2,
                      .ActivitiesTotal = 7,
                      .RowsMoved = 12840,
                      .Error = std::string("The sink refused the batch: column 'gross' is not nullable."),
                      .StartedBy = "hourly"};
}

// The order is neither newest first nor by state, so the grid has to sort for itself. The last
// entry is the running one, which tests take by index 2; it has no end and no rows moved.
std::vector<RunSummary> SampleRuns() {
    return {RunSummary{.Id = "run-0040",
                       .PipelineId = "sales-ledger-daily",
                       .State = RunState::Succeeded,
                       .Started = At(3, 2, 15),
                       .Ended = At(3, 2, 16),
                       .ActivitiesDone = 5,
                       .ActivitiesTotal = 5,
                       .RowsMoved = 1204332,
                       .StartedBy = "nightly"},
            FailedRun(),
            RunSummary{.Id = "run-0043",
                       .PipelineId = "yard-snapshot",
                       .State = RunState::Running,
                       .Started = At(3, 14, 5),
                       .ActivitiesDone = 1,
                       .ActivitiesTotal = 3}};
}

// The service is built from the two fakes declared above it, so a change to Reads after
// construction shows at the next refresh.
struct Monitor {
    std::shared_ptr<FakeMonitoringReads> Reads = std::make_shared<FakeMonitoringReads>();
    std::shared_ptr<FakeAlerts> Alerts = std::make_shared<FakeAlerts>();
    std::shared_ptr<MonitoringService> Service = std::make_shared<MonitoringService>(Reads, Alerts);

    Monitor() {
        // An hour after the failed run began and later than every sample start, all of which fall
        // on this day.
        Reads->Now = At(3, 15, 0);
        Reads->Runs = SampleRuns();
        // One entry on each side of its cadence: 50 hours against 24 is stale, 20 minutes against
        // one hour is fresh.
        Reads->Freshness = {DataFreshness{.DatasetId = "ledger",
                                          .Age = vt::TimeSpan::FromHours(50),
                                          .Cadence = vt::TimeSpan::FromHours(24)},
                            DataFreshness{.DatasetId = "orders",
                                          .Age = vt::TimeSpan::FromMinutes(20),
                                          .Cadence = vt::TimeSpan::FromHours(1)}};
    }
};

// Gives the cells of one column in the order the grid holds its items, which is how the tests see
// the sorting. The id must name a column of the grid; a cell without a value reads as empty text.
std::vector<std::string> Column(const DataGrid& grid, const std::string& id) {
    std::shared_ptr<DataGridColumn> column;
    for (const auto& c : grid.Columns())
        if (c->Id == id) column = c;
    std::vector<std::string> cells;
    for (const auto& item : grid.Items())
        cells.push_back(column->ValueSelector(item).value_or(""));
    return cells;
}

TEST(MonitoringTexts, DurationsOnTheMonitoringAndDetailPages) {
    // The two pages format the same duration differently from an hour on, so each case holds both
    // texts.
    struct Case {
        std::optional<vt::TimeSpan> Duration;
        std::string Monitoring;
        std::string Detail;
    };
    // The cases stand at the edges: 59 seconds has no minutes, 60 gives 1m 00s. From 3600 seconds
    // the monitoring page turns to hours and drops the seconds, while the detail page goes on
    // counting minutes, so 26 hours and 5 minutes become 1565m 00s there. No duration is a dash on
    // both.
    for (const auto& c :
         {Case{std::nullopt, "\u2014", "\u2014"}, Case{vt::TimeSpan::FromSeconds(59), "59s", "59s"},
          Case{vt::TimeSpan::FromSeconds(60), "1m 00s", "1m 00s"},
          Case{vt::TimeSpan::FromSeconds(187), "3m 07s", "3m 07s"},
          Case{vt::TimeSpan::FromSeconds(3600), "1h 00m", "60m 00s"},
          Case{vt::TimeSpan::FromMinutes(26 * 60 + 5), "26h 05m", "1565m 00s"}}) {
        EXPECT_EQ(MonitoringPage::DurationText(c.Duration), c.Monitoring);
        EXPECT_EQ(RunDetailPage::DurationText(c.Duration), c.Detail);
    }
}

TEST(MonitoringPageRefresh, FillsTheFiguresGridsAndLiveLinesAndReplacesThemNextTime) {
    Monitor monitor;
    MonitoringPage page(monitor.Service);
    page.SetBounds(Gfx::Rect::FromXYWH(0, 0, 1200, 700));
    // The two numbers come back as the fourth tile, "4/5".
    page.RefreshAsync(4, 5).GetResult();

    std::vector<std::string> values;
    for (const auto& tile : page.Tiles())
        values.push_back(tile.Value->Text());
    // The second figure is the sum of the rows moved: 1,204,332 and 12,840, with nothing from the
    // running run.
    EXPECT_EQ(values, (std::vector<std::string>{"3", "1,217,172", "1", "4/5", "1"}));

    // Newest first, whatever order the install lists them in.
    using Cells = std::vector<std::string>;
    EXPECT_EQ(Column(*page.RunsGrid(), "pipeline"),
              (Cells{"yard-snapshot", "orders-hourly", "sales-ledger-daily"}));
    // The running run has no end and so no duration, which is a dash and not a zero.
    EXPECT_EQ(Column(*page.RunsGrid(), "duration"), (Cells{"\u2014", "3m 00s", "1m 00s"}));
    EXPECT_EQ(Column(*page.RunsGrid(), "started"), (Cells{"03 Mar 14:05", "03 Mar 14:00", "03 Mar 02:15"}));
    EXPECT_EQ(Column(*page.RunsGrid(), "rows"), (Cells{"0", "12,840", "1,204,332"}));
    // Hours are not folded into days: 50 hours stay 50h 00m.
    EXPECT_EQ(Column(*page.FreshnessGrid(), "age"), (Cells{"50h 00m", "20m 00s"}));
    EXPECT_EQ(Column(*page.FreshnessGrid(), "verdict"), (Cells{"Stale", "Fresh"}));

    // The number of lines is kept to compare with the next refresh and not fixed here; it only has
    // to be above zero for that comparison to mean something.
    const auto first = page.LiveLines().size();
    ASSERT_GT(first, 0u);
    // Eight characters cover the time and the three spaces after it. The time is that of the
    // newest run's start.
    EXPECT_EQ(page.LiveLines()[0]->Text().substr(0, 8), "14:05   ");
    page.RefreshAsync(4, 5).GetResult();
    EXPECT_EQ(page.LiveLines().size(), first);
    // The panel is counted as well as the list, since lines left behind in the panel would still
    // be drawn.
    EXPECT_EQ(page.LivePanel()->Children().size(), first);

    // With no events the live tab is empty; the two quiet tabs keep their sentence.
    monitor.Reads->Runs.clear();
    page.RefreshAsync(0, 0).GetResult();
    EXPECT_TRUE(page.LivePanel()->Children().empty());
    EXPECT_EQ(page.AgentText()->Text(), "No agent activity in this window.");
    EXPECT_EQ(page.ReferralsText()->Text(), "No referrals in this window.");
}

TEST(MonitoringPageRefresh, AFailedReadLeavesThePageAsItWas) {
    Monitor monitor;
    MonitoringPage page(monitor.Service);
    page.RefreshAsync(4, 5).GetResult();
    monitor.Reads->Failure = std::make_exception_ptr(std::runtime_error("unreachable"));
    // The runs are emptied and the refresh below gets other numbers, so even a partial update
    // would show as "1/1" or as an empty grid.
    monitor.Reads->Runs.clear();
    EXPECT_THROW(page.RefreshAsync(1, 1).GetResult(), std::runtime_error);
    EXPECT_EQ(page.Tiles()[3].Value->Text(), "4/5");
    EXPECT_EQ(page.RunsGrid()->Items().size(), 3u);
}

TEST(MonitoringPageLayout, TilesStandInOneRowFrom900AndTheTabsFollowThem) {
    Monitor monitor;
    MonitoringPage page(monitor.Service);
    // The page does not start at the origin, so a position that forgot to add the page's left or
    // top would fail. Its width stays 1000 in both cases; only the collapse width decides.
    page.SetBounds(Gfx::Rect::FromXYWH(100, 50, 1000, 600));
    struct Case {
        float Collapse;
        float TabsTop;
        float LastTileTop;
    };
    // At 899 the last tile stands in a second row 72 lower, at 134, and pushes the tabs down by
    // the same 72, from 134 to 206. At 900 all five tiles share the row at 62.
    for (const auto& c : {Case{899, 50 + 156, 50 + 12 + 72}, Case{900, 50 + 84, 50 + 12}}) {
        page.SetCollapseWidth(c.Collapse);
        page.Layout();
        EXPECT_EQ(page.Tabs()->Bounds().Top, c.TabsTop) << c.Collapse;
        EXPECT_EQ(page.Tiles()[4].Caption->Bounds().Top, c.LastTileTop) << c.Collapse;
        // The page's left of 100 and an inset of 12, in either arrangement.
        EXPECT_EQ(page.Tiles()[0].Caption->Bounds().Left, 112) << c.Collapse;
    }
}

TEST(MonitoringPageTabs, ShowTabMatchesTheHeaderExactly) {
    Monitor monitor;
    MonitoringPage page(monitor.Service);
    EXPECT_EQ(page.Tabs()->SelectedIndex(), 0);
    // A header in the wrong case is refused, and the selected tab stays as it was.
    EXPECT_FALSE(page.ShowTab("runs"));
    EXPECT_EQ(page.Tabs()->SelectedIndex(), 0);
    EXPECT_TRUE(page.ShowTab("Runs"));
    EXPECT_EQ(page.Tabs()->SelectedIndex(), 1);
}

// Labels in the order of the commands, so a comparison checks both which commands are offered and
// how they stand.
std::vector<std::string> Labels(const RunDetailPage& page) {
    std::vector<std::string> labels;
    for (const auto& command : page.Commands())
        labels.push_back(command.Label);
    return labels;
}

// A missing row gives "(none)", which tells it apart from a row whose value is empty.
std::string FactOf(const RunDetailPage& page, const std::string& key) {
    for (const auto& row : page.Facts()->Rows())
        if (row->KeyText == key) return row->ValueText;
    return "(none)";
}

TEST(RunDetailPageShow, AFailedRunSaysWhereItStoppedAndOffersTheRerun) {
    RunDetailPage page(Vantrel::Testing::TestControls());
    EXPECT_THROW(page.Show(nullptr), vt::ArgumentNullException);
    page.Show(FailedRun());
    // Two activities are done, so the run stopped at the next one.
    EXPECT_EQ(page.StopLine()->Text(), "Stopped at activity 3 of 7");
    EXPECT_TRUE(page.FailureCard()->IsVisible());
    EXPECT_TRUE(page.FailureBar()->IsOpen());
    EXPECT_EQ(page.FailureBar()->Message(), *FailedRun().Error);
    EXPECT_EQ(Labels(page), (std::vector<std::string>{"Re-run from failed", "Logs"}));
    EXPECT_EQ(FactOf(page, "Activities"), "2 of 7");
    EXPECT_EQ(FactOf(page, "Rows moved"), "12,840");

    // The same page now shows a running run, so everything the failed run put up has to be taken
    // down again: the stop line, the card, the bar and the rerun command.
    const auto running = SampleRuns()[2];
    page.Show(running);
    EXPECT_EQ(page.StopLine()->Text(), "");
    EXPECT_FALSE(page.FailureCard()->IsVisible());
    EXPECT_FALSE(page.FailureBar()->IsOpen());
    EXPECT_EQ(Labels(page), std::vector<std::string>{"Logs"});
    EXPECT_EQ(FactOf(page, "Ended"), "\u2014");
    EXPECT_EQ(FactOf(page, "Duration"), "still running");

    int reruns = 0;
    int logs = 0;
    auto a = page.RerunRequested.Subscribe([&](const RunSummary&) { ++reruns; });
    auto b = page.LogsRequested.Subscribe([&](const RunSummary&) { ++logs; });
    // The events are raised past the buttons. A running run offers no rerun, so the request is
    // dropped here too, as is a name the page does not know; only the logs get through.
    page.Frame()->CommandInvoked.Raise("rerun");
    page.Frame()->CommandInvoked.Raise("other");
    page.Frame()->CommandInvoked.Raise("logs");
    EXPECT_EQ(reruns, 0);
    EXPECT_EQ(logs, 1);
}

TEST(RunDetailPageShow, CommandsBeforeAnyRunDoNothing) {
    RunDetailPage page(Vantrel::Testing::TestControls());
    int raised = 0;
    auto a = page.RerunRequested.Subscribe([&](const RunSummary&) { ++raised; });
    auto b = page.LogsRequested.Subscribe([&](const RunSummary&) { ++raised; });
    // Both requests carry a run, and there is none before the first Show, so neither may be
    // raised.
    page.Frame()->CommandInvoked.Raise("rerun");
    page.Frame()->CommandInvoked.Raise("logs");
    EXPECT_EQ(raised, 0);
}

// The monitoring fakes and the starter are complete before the constructor's body runs, which puts
// them into the module's services and only then composes. Compose gets no destination, so the
// module is loaded but a test has to open Monitoring itself.
struct Module : ComposedModule {
    Monitor Monitoring;
    std::shared_ptr<HeldStarter> Starter = std::make_shared<HeldStarter>();

    Module() {
        // One of the two services is reachable, which the fourth tile shows as "1/2".
        ServiceReads->Services = {Service("warehouse-sql", ServiceHealth::Reachable),
                                  Service("erp-api", ServiceHealth::Unreachable)};
        ModuleServices->Monitoring = Monitoring.Service;
        ModuleServices->Starter = Starter;
        Compose();
    }
    MonitoringPage& View() { return *App().MonitoringView(); }
    RunDetailPage& Detail() { return *App().RunDetailView(); }
    void OpenMonitoring() {
        App().Shell()->SelectDestination("Monitoring");
        Settle();
    }
    // Raises the grid's own activation for the row with this id. The rows come from the page's
    // refresh, so Monitoring must have been opened first; an id that is not listed does nothing.
    void OpenRun(const std::string& id) {
        for (const auto& item : View().RunsGrid()->Items())
            if (const auto* run = item->TryAs<RunSummary>(); run && run->Id == id)
                View().RunsGrid()->RowActivated.Raise(item);
    }
    // False means either a disabled rerun or none at all, so a test that expects false should
    // first have a run that offers it.
    bool RerunEnabled() {
        for (const auto& command : Detail().Commands())
            if (command.Name == "rerun") return command.Enabled;
        return false;
    }
    std::shared_ptr<UiElement> TopDialog() {
        return Scene->Dialogs().empty() ? nullptr : Scene->Dialogs().back().Element;
    }
};

TEST(MonitoringController, OpensARunFromTheGridAndGoesBackToTheRuns) {
    Module module;
    module.OpenMonitoring();
    EXPECT_EQ(module.View().Tiles()[3].Value->Text(), "1/2");
    module.OpenRun("run-0042");
    EXPECT_EQ(module.App().Shell()->CurrentPage().get(), &module.Detail());
    ASSERT_TRUE(module.Detail().Run());
    EXPECT_EQ(module.Detail().Run()->Id, "run-0042");
    // Going back leads to the runs, where the run was opened, and not to the tab the page starts
    // on.
    module.Detail().BackRequested.Raise();
    EXPECT_EQ(module.App().Shell()->CurrentPage().get(), &module.View());
    EXPECT_EQ(module.View().Tabs()->SelectedIndex(), 1);

    // Raised while the monitoring page is the current one: the controller answers the request
    // whichever page is shown.
    module.Detail().LogsRequested.Raise(FailedRun());
    auto dialog = std::dynamic_pointer_cast<NotBuiltDialog>(module.TopDialog());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->BodyElement()->Text()->Text(),
              "Log streaming is a stub in the design and is not wired yet.");
}

TEST(MonitoringController, ADoublePressOfRerunStartsOneRerunAndShowsTheNewRun) {
    Module module;
    module.OpenMonitoring();
    module.OpenRun("run-0042");
    module.Detail().Frame()->CommandInvoked.Raise("rerun");
    EXPECT_FALSE(module.RerunEnabled());
    // Raising the event goes past the disabled button, so this checks that the second request is
    // dropped as well, not only that the button is grey.
    module.Detail().Frame()->CommandInvoked.Raise("rerun");
    EXPECT_EQ(module.Starter->Reruns, std::vector<std::string>{"run-0042"});

    RunSummary rerun{
        .Id = "run-0044", .PipelineId = "orders-hourly", .State = RunState::Running, .Started = At(3, 15, 0)};
    // The new run joins the reads before the starter answers, because the grid is expected to hold
    // it once the answer has been worked through: three sample runs and this one.
    module.Monitoring.Reads->Runs.push_back(rerun);
    module.Starter->AnswerReruns(rerun);
    module.Settle();
    ASSERT_TRUE(module.Detail().Run());
    EXPECT_EQ(module.Detail().Run()->Id, "run-0044");
    EXPECT_EQ(module.View().RunsGrid()->Items().size(), 4u);
}

TEST(MonitoringController, ARefusedRerunSaysWhyAndCanBeAskedAgain) {
    Module module;
    module.OpenMonitoring();
    module.OpenRun("run-0042");
    module.Detail().Frame()->CommandInvoked.Raise("rerun");
    // This exception is an answer for the user: its message becomes the dialog's text, and Settle
    // does not throw.
    module.Starter->AnswerReruns({}, std::make_exception_ptr(RunNotRerunnableException(
                                         "The failed activity was removed from the flow.")));
    module.Settle();
    auto dialog = std::dynamic_pointer_cast<NotBuiltDialog>(module.TopDialog());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->Title(), "Re-run from failed");
    EXPECT_EQ(dialog->BodyElement()->Text()->Text(), "The failed activity was removed from the flow.");
    // The refused run stays on the page, so the same request can be made again.
    EXPECT_EQ(module.Detail().Run()->Id, "run-0042");
    EXPECT_TRUE(module.RerunEnabled());

    // Any other failure also gives the button back, and goes to the tracker.
    module.Detail().Frame()->CommandInvoked.Raise("rerun");
    module.Starter->AnswerReruns({}, std::make_exception_ptr(std::runtime_error("unreachable")));
    // The tracker passes the failure on to whoever waits for it, so here the wait itself throws.
    EXPECT_ANY_THROW(module.Settle());
    EXPECT_TRUE(module.RerunEnabled());
    // Both requests reached the starter, which shows that a failed one does not block the next.
    EXPECT_EQ(module.Starter->Reruns.size(), 2u);
}

// With the rail open and the trail strip above it, the run's page is narrower than the shell: its
// record frame takes the columns the page has, and every header command ends inside the window. (1231 is
// the shell of a 1280 window beside the app's own rail: wide enough for three columns, its page not.)
TEST(RunDetailPageLayout, TheHeaderCommandsEndInsideTheWindowWithTheRailOpen) {
    for (const float width : {1231.0f, 1100.0f, 1024.0f}) {
        Module module;
        // The width is set before the pages are opened, in place of the 1280 that Compose gave the
        // shell.
        module.Hosted->Shell()->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, 820));
        module.OpenMonitoring();
        module.App().Shell()->Nav()->SetDisplayMode(NavigationDisplayMode::Expanded);
        module.OpenRun("run-0042");
        auto surface = Gfx::Surface::MakeRaster(static_cast<int32_t>(width), 820, 1);
        // Bounds are read only after some frames, when the expanded rail and the page beside it
        // have been laid out.
        for (int i = 0; i < 4; ++i)
            module.Scene->Render(surface->GetCanvas(), 0.5f);

        auto& page = module.Detail();
        const auto pageBounds = page.Bounds();
        // Checked first, because with the rail closed the page would be wider and the rest would
        // prove little.
        ASSERT_GT(pageBounds.Left, 200) << "the rail is open";
        // The frame must choose its columns by the page's width and not by the shell's, which
        // still includes the rail.
        EXPECT_FLOAT_EQ(page.CollapseWidth(), pageBounds.Width()) << width;
        // Half a pixel is allowed for rounding.
        EXPECT_LE(page.Frame()->Root()->Bounds().Right, pageBounds.Right + 0.5f) << width;
        auto bar = std::dynamic_pointer_cast<CommandBar>(page.Frame()->Header()->Component().FindElement("commandBar"));
        ASSERT_TRUE(bar);
        // The rerun and the logs. A command moved into the overflow would also end inside the
        // window, so the overflow must be empty too.
        ASSERT_EQ(bar->PrimaryItems().size(), 2u);
        EXPECT_TRUE(bar->OverflowedItems().empty()) << width;
        for (size_t i = 0; i < bar->PrimaryItems().size(); ++i) {
            const auto button = bar->Children()[i]->Bounds();
            // A button squeezed to no width would pass the check of its right edge.
            EXPECT_GT(button.Width(), 0) << width;
            EXPECT_LE(button.Right, pageBounds.Right) << width << " command " << i;
        }
    }
}

// Too narrow for two columns, the cards stand one under the other, each as tall as its content, so the
// failure is not drawn over the run's facts.
TEST(RunDetailPageLayout, InOneColumnTheFailureStandsBelowTheRunsFacts) {
    auto page = std::make_shared<RunDetailPage>(Vantrel::Testing::TestControls());
    auto scene = std::make_shared<UiScene>();
    page->SetBounds(Gfx::Rect::FromXYWH(0, 0, 600, 900));
    scene->SetRoot(page);
    // The failed run is shown because only then is the failure card visible beside the facts.
    page->Show(FailedRun());
    auto surface = Gfx::Surface::MakeRaster(600, 900, 1);
    for (int i = 0; i < 4; ++i)
        scene->Render(surface->GetCanvas(), 0.5f);
    // The positions below mean what they say only in one column, so the test stops if the frame
    // chose otherwise.
    ASSERT_EQ(page->Frame()->Columns(), 1);
    const auto facts = page->Facts()->Bounds();
    const auto failure = page->FailureCard()->Bounds();
    EXPECT_GT(facts.Height(), 0);
    // The cards may touch but not overlap.
    EXPECT_GE(failure.Top, facts.Bottom);
    // The bar has to lie within its card, which shows that the card grew with its content.
    EXPECT_GE(page->FailureBar()->Bounds().Top, failure.Top);
    EXPECT_LE(page->FailureBar()->Bounds().Bottom, failure.Bottom + 0.5f);
    EXPECT_LE(failure.Right, 600.5f);
}

TEST(DataFactoryGoldenTests, TheMonitoringAndRunDetailPagesInBothThemes) {
    for (bool dark : {true, false}) {
        const std::string theme = dark ? "dark" : "light";
        Module module;
        module.Scene->SetTheme(dark ? ThemeData::Dark() : ThemeData::Light());
        module.OpenMonitoring();
        // Draws the scene as it stands and compares it under the page's name and theme, for
        // example "datafactory/run-detail-dark".
        auto render = [&](const std::string& name) {
            auto surface = Gfx::Surface::MakeRaster(1280, 820, 1);
            for (int i = 0; i < 4; ++i)
                module.Scene->Render(surface->GetCanvas(), 0.5f);
            EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "datafactory/" + name + "-" + theme)) << theme;
        };
        // The monitoring page is drawn first, since the run is opened from its grid and then takes
        // its place.
        render("monitoring");
        module.OpenRun("run-0042");
        render("run-detail");
    }
}

} // namespace
