// The linked services page and the controller's tests of the services, over ports that answer from
// lists the test sets.

#include "ScreenFakes.h"
#include "TempDirectory.h"

#include "DataFactory/Presentation/DataFactoryHostedModule.h"
#include "DataFactory/Presentation/LinkedServices/LinkedServicesPage.h"

#include "Gfx/Surface.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "TestSupport/GoldenImage.h"
#include "TestSupport/TestControls.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantrel;
using namespace Vantrel::DataFactory;
using namespace Vantrel::DataFactory::Presentation::LinkedServices;
using namespace Vantrel::DataFactory::Presentation;
using namespace datafactory_screen_tests;

// Tests the linked services page by itself, and once inside a module for the controller's part.
// The Page struct joins fake reads, commands that are held until released, the service over both
// and the view. A test changes the lists in Reads, calls Refresh, and looks at the grid or the
// blade; Select also binds the detail before the blade is read. The controller test gives the same
// service to a module and uses that module's own view. This text is what the page shows in place
// of an endpoint that carries a credential.
constexpr const char* Hidden = "(hidden \u2014 credential)";

// The members are initialised in the order they are declared: the service needs the reads and
// commands above it, and the view needs the service.
struct Page {
    std::shared_ptr<FakeServiceReads> Reads = std::make_shared<FakeServiceReads>();
    std::shared_ptr<HeldServiceCommands> Commands = std::make_shared<HeldServiceCommands>();
    std::shared_ptr<LinkedServiceService> Service = std::make_shared<LinkedServiceService>(Reads, Commands);
    std::shared_ptr<LinkedServicesPage> View =
        std::make_shared<LinkedServicesPage>(Service, Vantrel::Testing::TestControls());

    Page() {
        // One service for each health the tests use. The endpoint of "lake" holds an account key,
        // so it is among those the page must hide.
        Reads->Services = {
            LinkedServiceSummary{.Id = "warehouse-sql",
                                 .Kind = "SQL database",
                                 .Endpoint = "tcp:dw.example.internal,1433",
                                 .AuthMethod = "Managed identity",
                                 .Health = ServiceHealth::Reachable,
                                 .LastTested =
                                     vt::DateTimeOffset(2026, 3, 1, 8, 30, 0, vt::TimeSpan::FromHours(1))},
            LinkedServiceSummary{.Id = "lake",
                                 .Kind = "Blob storage",
                                 .Endpoint = "DefaultEndpointsProtocol=https;AccountName=lake;AccountKey=abc",
                                 .AuthMethod = "Account key",
                                 .Health = ServiceHealth::Unreachable},
            LinkedServiceSummary{.Id = "partner-sftp",
                                 .Kind = "SFTP",
                                 .Endpoint = "sftp://files.example:22",
                                 .AuthMethod = "Password",
                                 .Health = ServiceHealth::Untested}};
        // Only warehouse-sql has a detail. The tests also select services without one, and the
        // blade still shows their summary or notice.
        Reads->Details = {
            LinkedServiceDetail{.Id = "warehouse-sql",
                                .Kind = "SQL database",
                                .Endpoint = "tcp:dw.example.internal,1433",
                                .AuthMethod = "Managed identity",
                                .Health = ServiceHealth::Reachable,
                                .UsedBy = vt::ReadOnlyList<std::string>({"orders-hourly", "customer-dim"})}};
    }
    // Waits for the refresh to end, so the checks after it see the new rows.
    void Refresh() { View->RefreshAsync().GetResult(); }
    // The ASSERT leaves only this helper, not the test that called it: the failure is recorded and
    // the test goes on.
    void Select(const std::string& id) {
        ASSERT_TRUE(View->SelectById(id));
        View->BindDetailAsync().GetResult();
    }
    // An unknown column gives "?" rather than an empty text, so a misspelt id cannot pass for an
    // empty cell.
    std::string Cell(size_t row, const std::string& column) {
        for (const auto& c : View->GridView()->Columns())
            if (c->Id == column) return c->ValueSelector(View->GridView()->Items()[row]).value_or("");
        return "?";
    }
};

TEST(LinkedServicesPage, EndpointsThatCarryACredentialAreNeverShown) {
    struct Case {
        std::string Endpoint;
        bool Hides;
    };
    // The credential may sit in a query (sig=) or in a connection string, and PASSWORD shows that
    // case does not matter. The last endpoint has a host, port and path but no credential, and
    // must come through unchanged.
    for (const auto& c :
         {Case{"https://a.blob.core.windows.net/?sv=1&sig=abc", true}, Case{"Server=x;AccountKey=abc", true},
          Case{"Server=x;PASSWORD=abc", true}, Case{"sftp://files.example:22/inbound", false}}) {
        Page page;
        page.Reads->Services = {LinkedServiceSummary{.Id = "s", .Kind = "K", .Endpoint = c.Endpoint}};
        page.Refresh();
        page.Select("s");
        const std::string shown = c.Hides ? Hidden : c.Endpoint;
        // The grid and the blade show the endpoint separately, so each has to hide it.
        EXPECT_EQ(page.Cell(0, "endpoint"), shown) << c.Endpoint;
        EXPECT_EQ(page.View->Frame()->Summary()->Text(), "K \u00b7 " + shown) << c.Endpoint;
    }
}

TEST(LinkedServicesPage, ListsWithTheCountAndShowsWhatTheDetailSays) {
    Page page;
    page.Refresh();
    EXPECT_EQ(page.View->Frame()->CountsText()->Text(), "3 services");
    EXPECT_EQ(page.Cell(1, "health"), "Unreachable");
    page.Select("lake");
    EXPECT_EQ(page.View->Frame()->NoticeBar()->Message(),
              "The last connection test did not reach this service.");
    page.Select("warehouse-sql");
    EXPECT_EQ(page.View->Frame()->Summary()->Text(), "SQL database \u00b7 tcp:dw.example.internal,1433");

    // The selected service that leaves the list takes the blade with it.
    page.Reads->Services.erase(page.Reads->Services.begin());
    // The erased first entry is warehouse-sql, the one selected above, so the blade goes back to
    // its invitation although two services remain.
    page.Refresh();
    EXPECT_EQ(page.View->Frame()->Summary()->Text(), "Select a service to see its facts.");
    // One entry is left, which asks for the singular "service".
    page.Reads->Services.resize(1);
    page.Refresh();
    EXPECT_EQ(page.View->Frame()->CountsText()->Text(), "1 service");
    page.Reads->Services.clear();
    page.Refresh();
    EXPECT_EQ(page.View->GridView()->EmptyMessage(), "No linked services yet");
    // The count text groups thousands, which the short lists above cannot show.
    EXPECT_EQ(LinkedServicesPage::CountText(1204), "1,204 services");
}

TEST(LinkedServicesController, ATestStillOnItsWayIsNotStartedAgain) {
    // Declared before the module, so the folder outlives it: locals are destroyed in reverse
    // order.
    vt::testing::TempDirectory temp;
    Page page;
    auto pipelines = std::make_shared<FakePipelineReads>();
    auto services = std::make_shared<DataFactoryServices>();
    // The module works on the fakes of this Page, so the commands its controller starts are seen
    // in page.Commands.
    services->LinkedServices = page.Service;
    DataFactoryHostedModule module(std::make_shared<DataFactoryAppOptions>(
                                       DataFactoryAppOptions{.DataDir = (temp.Path() / "df").string()}),
                                   pipelines, page.Reads, services, Vantrel::Testing::TestControls());
    auto& view = *module.App()->LinkedServicesView();
    view.RefreshAsync().GetResult();
    view.TestAllRequested.Raise();
    // The first "test all" is still held, so this one starts nothing.
    view.TestAllRequested.Raise();
    // Tests are told apart by what they test: a running "test all" does not keep "lake" from
    // starting, and "lake" holds back only its own repeat. Five requests thus give three commands.
    view.TestOneRequested.Raise("lake");
    view.TestOneRequested.Raise("lake");
    view.TestOneRequested.Raise("warehouse-sql");
    EXPECT_EQ(page.Commands->Seen(),
              (std::vector<std::string>{"test all", "test lake", "test warehouse-sql"}));
    // The release must come before the wait, because the pending work cannot become idle while its
    // commands are held.
    page.Commands->ReleaseAll();
    module.App()->PendingWork()->WhenIdleAsync().GetResult();
    // Once answered, the same test may run again.
    view.TestAllRequested.Raise();
    // The three commands from before and the new "test all".
    EXPECT_EQ(page.Commands->Seen().size(), 4u);
    // Released again so that no test is left on its way when the module is destroyed.
    page.Commands->ReleaseAll();
    module.App()->PendingWork()->WhenIdleAsync().GetResult();
}

TEST(DataFactoryGoldenTests, TheLinkedServicesPageInBothThemes) {
    for (bool dark : {true, false}) {
        const std::string theme = dark ? "dark" : "light";
        // A new page for each theme, so the second picture takes over nothing from the first.
        Page page;
        page.Refresh();
        page.Select("warehouse-sql");
        auto scene = std::make_shared<UiScene>();
        scene->SetTheme(dark ? ThemeData::Dark() : ThemeData::Light());
        // There is no shell here to size the page, so it gets the whole surface as its bounds.
        page.View->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1280, 820));
        scene->SetRoot(page.View);
        auto surface = Gfx::Surface::MakeRaster(1280, 820, 1);
        for (int i = 0; i < 4; ++i)
            scene->Render(surface->GetCanvas(), 0.5f);
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "datafactory/linked-services-" + theme)) << theme;
    }
}

} // namespace
