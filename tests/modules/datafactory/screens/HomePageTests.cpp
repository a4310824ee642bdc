// The home page: its cards, recent runs and next triggers, the alerts that need attention capped with a
// link to the rest, and the controller's answers to it.

#include "ModuleFixture.h"

#include "DataFactory/Presentation/DataFactoryHostedModule.h"
#include "DataFactory/Presentation/Home/HomePage.h"

#include "Gfx/Surface.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "TestSupport/GoldenImage.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantrel;
using namespace Vantrel::DataFactory;
using namespace Vantrel::DataFactory::Presentation::Home;
using namespace Vantrel::DataFactory::Presentation;
using namespace datafactory_screen_tests;

// Composes a whole module over fakes and reads the home page's own elements back from it. The
// Module constructor seeds ten runs and the asked number of alerts, wires the services over those
// fakes, lets the reads settle and then lays the page out, so that a test can look at texts and
// bounds at once. Clicks are raised on the page's links and rows, and Settle runs before the
// shell's destination is checked. The seeded times lie on 3 January 2026 at +01:00, so the
// expected lines can be written out in full.
vt::DateTimeOffset At(int hour, int minute, int second = 0) {
    return vt::DateTimeOffset(2026, 1, 3, hour, minute, second, vt::TimeSpan::FromHours(1));
}

// The number gives the id, the title and the minute it was raised: alert 3 is "a3", raised at
// 08:03. A higher number is therefore newer, and it has to stay below 60 to be a minute.
Alert Firing(int i, AlertSeverity severity = AlertSeverity::Warning) {
    return Alert{.Id = "a" + std::to_string(i),
                 .Severity = severity,
                 .Title = "Alert " + std::to_string(i),
                 .Why = "It fired.",
                 .Target = "orders-hourly",
                 .Raised = At(8, i)};
}

struct Module : ComposedModule {
    std::shared_ptr<FakeMonitoringReads> Runs = std::make_shared<FakeMonitoringReads>();
    std::shared_ptr<FakeAlerts> Alerts = std::make_shared<FakeAlerts>();
    std::shared_ptr<FakeTriggers> Triggers = std::make_shared<FakeTriggers>();

    explicit Module(size_t firing) {
        // Noon lies after the last seeded run, which ends at 10:02:05 on the same day.
        Runs->Now = At(12, 0);
        // Stored oldest first, one an hour from p0 at 01:00 to p9 at 10:00, so a page that kept
        // the stored order would fail the check for the newest runs.
        for (int i = 0; i < 10; ++i)
            Runs->Runs.push_back(RunSummary{.Id = "r" + std::to_string(i),
                                            .PipelineId = "p" + std::to_string(i),
                                            .State = RunState::Succeeded,
                                            .Started = At(1 + i, 0),
                                            .Ended = At(1 + i, 2, 5)});
        // The one Error is also the oldest alert, so it cannot stand first merely by being the
        // newest.
        for (size_t i = 0; i < firing; ++i)
            Alerts->Alerts.push_back(
                Firing(static_cast<int>(i), i == 0 ? AlertSeverity::Error : AlertSeverity::Info));
        // The home page and the module's Alerts slot share this one service, over the same fake
        // that monitoring reads.
        auto alerts = std::make_shared<AlertService>(Alerts);
        ModuleServices->Monitoring = std::make_shared<MonitoringService>(Runs, Alerts);
        ModuleServices->Alerts = alerts;
        ModuleServices->Home = std::make_shared<HomeService>(
            ModuleServices->Monitoring, std::make_shared<TriggerService>(Triggers, Triggers), alerts);
        // The services are filled in before this call, which hands them to the module's
        // constructor.
        Make(PipelineReads, ServiceReads, ModuleServices, Alerts);
        Hosted->Shell()->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1280, 820));
        // The reads must be finished before the layout below, or the bounds would be those of a
        // page without its rows and bars.
        Settle();
        // The page is placed at the origin with a size of its own, so the tops that the tests
        // compare do not include the shell's frame.
        View().SetBounds(Gfx::Rect::FromXYWH(0, 0, 1200, 800));
        View().Layout();
    }
    HomePage& View() { return *App().HomeView(); }
};

TEST(HomePageTexts, RunLinesEndInWholeMinutesAndTwoDigitSeconds) {
    const RunSummary base{
        .PipelineId = "sales-ledger-daily", .State = RunState::Succeeded, .Started = At(14, 5)};
    // Minutes are not folded into hours: 14:05 to 16:06 is 121m 00s. A run without an end leaves
    // the duration out altogether.
    const std::vector<std::pair<std::optional<vt::DateTimeOffset>, std::string>> cases = {
        {At(14, 7, 5), "sales-ledger-daily   Succeeded   03 Jan 14:05   2m 05s"},
        {At(14, 5, 40), "sales-ledger-daily   Succeeded   03 Jan 14:05   0m 40s"},
        {At(16, 6, 0), "sales-ledger-daily   Succeeded   03 Jan 14:05   121m 00s"},
        {std::nullopt, "sales-ledger-daily   Succeeded   03 Jan 14:05"}};
    for (const auto& [ended, line] : cases) {
        auto run = base;
        run.Ended = ended;
        EXPECT_EQ(HomePage::RunLine(run), line);
    }
}

TEST(HomePageAttention, ShowsFiveBarsAndLinksTheRestToAlerts) {
    Module module(8);
    EXPECT_EQ(module.App().Shell()->CurrentPage().get(), &module.View());
    const auto& bars = module.View().AttentionBars();
    ASSERT_EQ(bars.size(), HomePage::AttentionShown);
    EXPECT_EQ(bars[0]->Severity(), InfoBarSeverity::Error);
    // Info shows as a warning, like Warning.
    EXPECT_EQ(bars[1]->Severity(), InfoBarSeverity::Warning);
    const auto& more = module.View().MoreAlertsLink();
    EXPECT_TRUE(more->IsVisible());
    // Eight alerts less the five bars shown.
    EXPECT_EQ(more->Text(), "and 3 more");
    EXPECT_GT(more->Bounds().Top, bars.back()->Bounds().Bottom);
    EXPECT_GT(module.View().RecentHeading()->Bounds().Top, more->Bounds().Bottom);
    more->Clicked.Raise();
    module.Settle();
    EXPECT_EQ(module.App().Shell()->SelectedDestination(), "Alerts");
}

TEST(HomePageAttention, AtTheCapOrWithoutAlertsThereIsNoLink) {
    // Five is the edge: the cap is reached, but nothing is left over to link to.
    Module capped(5);
    EXPECT_EQ(capped.View().AttentionBars().size(), 5u);
    EXPECT_FALSE(capped.View().MoreAlertsLink()->IsVisible());

    Module quiet(0);
    EXPECT_FALSE(quiet.View().AttentionHeading()->IsVisible());
    EXPECT_FALSE(quiet.View().MoreAlertsLink()->IsVisible());
    // Without alerts the recent runs move up to the place right under the cards, and no gap is
    // kept for the hidden heading.
    EXPECT_EQ(quiet.View().RecentHeading()->Bounds().Top, 120);
}

TEST(HomePageRuns, ShowsTheSixNewestAndLeadsToTheRunsList) {
    Module module(0);
    const auto& rows = module.View().RunRows();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0]->Text(), "p9   Succeeded   03 Jan 10:00   2m 05s");
    // Ten runs less the four oldest, p0 to p3, leaves p4 as the last row.
    EXPECT_EQ(rows[5]->Text().substr(0, 2), "p4");
    EXPECT_EQ(module.View().Cards()[0].Label->Text(), "Runs today");
    rows[0]->Clicked.Raise();
    module.Settle();
    EXPECT_EQ(module.App().Shell()->SelectedDestination(), "Monitoring");
    // Index 1 is the Runs tab; the monitoring page by itself starts at 0.
    EXPECT_EQ(module.App().MonitoringView()->Tabs()->SelectedIndex(), 1);
}

TEST(DataFactoryGoldenTests, TheHomePageWithCappedAlertsInBothThemes) {
    for (bool dark : {true, false}) {
        const std::string theme = dark ? "dark" : "light";
        Module module(7);
        module.Triggers->Triggers = {TriggerSummary{
            .Id = "hourly", .Recurrence = "Every hour", .Enabled = true, .NextFire = At(13, 0)}};
        auto scene = std::make_shared<UiScene>();
        scene->SetTheme(dark ? ThemeData::Dark() : ThemeData::Light());
        scene->SetRoot(module.Hosted->Shell());
        module.Hosted->App()->SetScene(scene);
        // The trigger was added after the constructor's reads had settled, so the test leaves Home
        // and returns to it before drawing.
        module.App().Shell()->SelectDestination("Pipelines");
        module.App().Shell()->SelectDestination("Home");
        module.Settle();
        auto surface = Gfx::Surface::MakeRaster(1280, 820, 1);
        for (int i = 0; i < 4; ++i)
            scene->Render(surface->GetCanvas(), 0.5f);
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "datafactory/home-page-" + theme)) << theme;
    }
}

} // namespace
