// The alerts page and the controller's acknowledgements, over ports that answer from a list the test
// sets.

#include "ScreenFakes.h"
#include "TempDirectory.h"

#include "DataFactory/Presentation/Alerts/AlertsPage.h"
#include "DataFactory/Presentation/DataFactoryHostedModule.h"
#include "Markup/Entity/GridRows.h"

#include "Gfx/Surface.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "TestSupport/GoldenImage.h"
#include "TestSupport/TestControls.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantrel;
using namespace Vantrel::DataFactory;
using namespace Vantrel::DataFactory::Presentation::Alerts;
using namespace Vantrel::DataFactory::Presentation;
using Vantrel::Markup::RecordOf;
using namespace datafactory_screen_tests;

// Gives a time at five past the hour on one fixed day, with a fixed offset of minus eight hours.
// At(9) is the moment the page must show as "01 Mar 09:05".
vt::DateTimeOffset At(int hour) {
    return vt::DateTimeOffset(2026, 3, 1, hour, 5, 0, vt::TimeSpan::FromHours(-8));
}

// The page over its service and port, built in that order because each initializer uses the member
// before it. The three alerts cover one state each: a1 is firing, a2 is acknowledged and a3 is
// cleared. Changes to the port's list show up at the next Refresh.
struct Page {
    std::shared_ptr<FakeAlerts> Port = std::make_shared<FakeAlerts>();
    std::shared_ptr<AlertService> Service = std::make_shared<AlertService>(Port);
    std::shared_ptr<AlertsPage> View =
        std::make_shared<AlertsPage>(Service, Vantrel::Testing::TestControls());

    Page() {
        Port->Alerts = {Alert{.Id = "a1",
                              .Severity = AlertSeverity::Error,
                              .Title = "orders-hourly failed",
                              .Why = "The sink refused the write.",
                              .Target = "orders-hourly",
                              .Raised = At(9)},
                        Alert{.Id = "a2",
                              .Severity = AlertSeverity::Warning,
                              .Title = "invoices is ageing",
                              .Why = "Written 30 hours ago.",
                              .Target = "invoices",
                              .Raised = At(7),
                              .Acknowledged = true},
                        Alert{.Id = "a3",
                              .Severity = AlertSeverity::Info,
                              .Title = "rates was slow",
                              .Why = "Slow.",
                              .Target = "rates-refresh",
                              .Raised = At(5),
                              .Cleared = true}};
    }
    void Refresh() { View->RefreshAsync().GetResult(); }
    // The assertion returns from this helper only, so a failed selection is reported but the
    // calling test runs on. ShowSelection is called by hand to bring the summary and the notice up
    // to date.
    void Select(const std::string& id) {
        ASSERT_TRUE(View->SelectById(id));
        View->ShowSelection();
    }
};

TEST(AlertsPage, FiltersByStateAndExplainsTheSelectedAlert) {
    Page page;
    page.Refresh();
    // The filter the page starts with keeps a1 alone, since a2 is acknowledged and a3 is cleared.
    // It also pins the singular form.
    EXPECT_EQ(page.View->Frame()->CountsText()->Text(), "1 alert");
    page.Select("a1");
    EXPECT_EQ(page.View->Frame()->Summary()->Text(), "orders-hourly \u00b7 01 Mar 09:05");
    EXPECT_EQ(page.View->Frame()->NoticeBar()->Message(), "The sink refused the write.");

    // Moves to the third segment, which lets all three states through. The list is read again by
    // the Refresh that follows.
    page.View->Filters()->Segments()->SetSelectedIndex(2);
    page.Refresh();
    EXPECT_EQ(page.View->Frame()->CountsText()->Text(), "3 alerts");
    // The selection moves to the fresh copy of the same alert.
    ASSERT_TRUE(RecordOf<Alert>(page.View->GridView()->SelectedItem()));
    EXPECT_EQ(RecordOf<Alert>(page.View->GridView()->SelectedItem())->Id, "a1");
    page.Select("a2");
    EXPECT_EQ(page.View->Frame()->NoticeBar()->Title(), "");

    // Back to the first filter, now with no alerts at all. The selected alert is gone after the
    // refresh, so the summary must return to its prompt instead of keeping the old text.
    page.View->Filters()->Segments()->SetSelectedIndex(0);
    page.Port->Alerts.clear();
    page.Refresh();
    EXPECT_EQ(page.View->GridView()->EmptyMessage(), "Nothing is firing.");
    EXPECT_EQ(page.View->Frame()->Summary()->Text(), "Select an alert to see why it fired.");
    // The list is just as empty as before, but the message differs: the wording depends on the
    // chosen filter, not only on the row count.
    page.View->Filters()->Segments()->SetSelectedIndex(1);
    page.Refresh();
    EXPECT_EQ(page.View->GridView()->EmptyMessage(), "No alerts match this filter.");
    // Counts from a thousand up get a separator, so 1204 becomes "1,204".
    EXPECT_EQ(AlertsPage::CountText(1204), "1,204 alerts");
}

// The request carries the alert, and the controller sends the opposite of its Acknowledged value.
// So a1, not yet acknowledged, gives "a1 true", and a2 gives "a2 false".
TEST(AlertsController, AcknowledgingToggles) {
    vt::testing::TempDirectory temp;
    Page page;
    auto services = std::make_shared<DataFactoryServices>();
    services->Alerts = page.Service;
    DataFactoryHostedModule module(std::make_shared<DataFactoryAppOptions>(
                                       DataFactoryAppOptions{.DataDir = (temp.Path() / "df").string()}),
                                   std::make_shared<FakePipelineReads>(),
                                   std::make_shared<FakeServiceReads>(), services,
                                   Vantrel::Testing::TestControls(), std::nullopt, nullptr, page.Port);
    // This is the module's own view, not page.View. The page struct serves here for its port and
    // service.
    auto& view = *module.App()->AlertsView();
    view.AcknowledgeRequested.Raise(page.Port->Alerts[0]);
    view.AcknowledgeRequested.Raise(page.Port->Alerts[1]);
    // The acknowledgements run as pending work, so the port's calls may be read only once that
    // work is idle.
    module.App()->PendingWork()->WhenIdleAsync().GetResult();
    EXPECT_EQ(page.Port->Calls, (std::vector<std::string>{"a1 true", "a2 false"}));
}

TEST(DataFactoryGoldenTests, TheAlertsPageInBothThemes) {
    // Page and scene are built anew for each theme, so no selection or drawing state passes from
    // one image to the next.
    for (bool dark : {true, false}) {
        const std::string theme = dark ? "dark" : "light";
        Page page;
        page.View->Filters()->Segments()->SetSelectedIndex(2);
        page.Refresh();
        page.Select("a1");
        auto scene = std::make_shared<UiScene>();
        scene->SetTheme(dark ? ThemeData::Dark() : ThemeData::Light());
        page.View->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1280, 820));
        scene->SetRoot(page.View);
        auto surface = Gfx::Surface::MakeRaster(1280, 820, 1);
        // Several frames are drawn onto the same surface, and the comparison sees the last of
        // them.
        for (int i = 0; i < 4; ++i)
            scene->Render(surface->GetCanvas(), 0.5f);
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "datafactory/alerts-" + theme)) << theme;
    }
}

} // namespace
