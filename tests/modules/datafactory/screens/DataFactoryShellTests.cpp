// The data factory's module as the administration app hosts it: the shell with its rail and status
// line, the stub pages of the destinations not built yet, and their drawing in both themes.

#include "ModuleFixture.h"

#include "DataFactory/Application/Shell/StatusStrip.h"
#include "DataFactory/Presentation/DataFactoryHostedModule.h"
#include "DataFactory/Presentation/NotBuiltDialog.h"
#include "DataFactory/Presentation/StubPage.h"

#include "Gfx/Surface.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "TestSupport/GoldenImage.h"

#include "TestSupport/TestControls.h"
#include "vt/exception.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace Vantrel;
using namespace Vantrel::DataFactory;
using namespace Vantrel::DataFactory::Presentation;
using namespace datafactory_screen_tests;
using Vantrel::DataFactory::Application::Shell::StatusStrip;

// The table exercises the pure text builder with counts and services passed in. The second half
// goes through TextAsync, where the same numbers have to be gathered from the two readers first.
TEST(DataFactoryStatusStrip, SaysWhatIsPublishedAndWhichServicesAnswer) {
    using H = ServiceHealth;
    // Pipelines is the total and Unpublished the part of it with changes. The total is needed
    // because zero unpublished reads as "all published" with three pipelines, but as no text at
    // all with none.
    struct Case {
        int Pipelines;
        int Unpublished;
        std::vector<LinkedServiceSummary> Services;
        std::string Text;
    };
    // Each half drops out when it has nothing to count, and the separator appears only between two
    // halves. In the fourth row there are no pipelines, so the text starts with the services:
    // three reachable out of four, with the untested one added after a comma. Unreachable services
    // show only as the gap between the two numbers, as in "0 of 2". The noun follows the total,
    // hence "1 of 1 service".
    const std::vector<Case> cases = {
        {0, 0, {}, ""},
        {3, 0, {}, "all published"},
        {3, 2, {Service("a", H::Reachable)}, "2 unpublished  \u00b7  1 of 1 service reachable"},
        {0,
         0,
         {Service("a", H::Reachable), Service("b", H::Reachable), Service("c", H::Reachable),
          Service("d", H::Untested)},
         "3 of 4 services reachable, 1 untested"},
        {0, 0, {Service("a", H::Unreachable), Service("b", H::Unreachable)}, "0 of 2 services reachable"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            StatusStrip::Text(c.Pipelines, c.Unpublished, vt::ReadOnlyList<LinkedServiceSummary>(c.Services)),
            c.Text);

    // Without pipelines there is nothing unpublished to ask for.
    auto pipelines = std::make_shared<FakePipelineReads>();
    auto services = std::make_shared<FakeServiceReads>();
    services->Services = {Service("a", H::Reachable)};
    EXPECT_EQ(StatusStrip::TextAsync(pipelines, services).GetResult(), "1 of 1 service reachable");
    // An empty pipeline list must short-circuit before the query for unpublished ones, so the
    // counter stays at zero.
    EXPECT_EQ(pipelines->DirtyCalls, 0);
    pipelines->Pipelines = {PipelineSummary{.Id = "p"}};
    pipelines->Dirty = {"p"};
    EXPECT_EQ(StatusStrip::TextAsync(pipelines, services).GetResult(),
              "1 unpublished  \u00b7  1 of 1 service reachable");
    // The counter runs over both calls on the same fake, so one means that the first call skipped
    // the query and the second made it once.
    EXPECT_EQ(pipelines->DirtyCalls, 1);
    EXPECT_THROW(StatusStrip::TextAsync(nullptr, services).GetResult(), vt::ArgumentNullException);
}

// The fakes are filled before Make(), so whatever is read during composition already finds this
// data. One reachable service of two and no pipeline marked dirty give the status line which the
// load test expects.
struct Composed : ComposedModule {
    Composed() {
        PipelineReads->Pipelines = {PipelineSummary{.Id = "orders-hourly"},
                                    PipelineSummary{.Id = "sales-ledger-daily"}};
        ServiceReads->Services = {Service("warehouse-sql", ServiceHealth::Reachable),
                                  Service("partner-sftp", ServiceHealth::Unreachable)};
        Make();
    }
    // Hands out a reference without ownership, so the Composed object has to outlive each use of
    // it.
    DataFactoryShell& Shell() { return *App().Shell(); }
};

// Each case leaves out one argument and passes the other four, so the parameter name in the
// exception can only come from the check for that argument.
TEST(DataFactoryModule, RefusesMissingPartsByName) {
    auto options = std::make_shared<DataFactoryAppOptions>();
    auto pipelines = std::make_shared<FakePipelineReads>();
    auto services = std::make_shared<FakeServiceReads>();
    auto record = std::make_shared<DataFactoryServices>();
    // The string serves twice: as the expected ParamName and as the label of the failure. The
    // lambdas capture the locals by reference, which holds because they run within this test.
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"options",
         [&] {
             DataFactoryHostedModule(nullptr, pipelines, services, record, Vantrel::Testing::TestControls());
         }},
        {"pipelines",
         [&] {
             DataFactoryHostedModule(options, nullptr, services, record, Vantrel::Testing::TestControls());
         }},
        {"linkedServices",
         [&] {
             DataFactoryHostedModule(options, pipelines, nullptr, record, Vantrel::Testing::TestControls());
         }},
        {"services",
         [&] {
             DataFactoryHostedModule(options, pipelines, services, nullptr, Vantrel::Testing::TestControls());
         }},
        {"registry", [&] { DataFactoryHostedModule(options, pipelines, services, record, nullptr); }},
    };
    for (const auto& [name, make] : cases)
        try {
            make();
            // Reached only when construction succeeded. An exception of another type passes the
            // handler below and ends the test as a failure, leaving the later cases unrun.
            ADD_FAILURE() << name;
        } catch (const vt::ArgumentNullException& e) {
            EXPECT_EQ(e.ParamName(), name);
        }
}

TEST(DataFactoryModule, StartsOnHomeAndReadsItsStatusLineOnLoad) {
    Composed composed;
    composed.Settle();
    EXPECT_EQ(composed.Hosted->Key(), "datafactory");
    EXPECT_EQ(composed.Hosted->Label(), "Data Factory");
    EXPECT_EQ(composed.Shell().SelectedDestination(), "Home");
    // Compares page objects, not titles: the shell must show the very page the app holds for Home.
    EXPECT_EQ(composed.Shell().CurrentPage(), composed.App().PageFor("Home"));
    EXPECT_TRUE(std::filesystem::is_directory(composed.App().DataDir()));
    // Settling alone leaves the status line empty; it is LoadAsync that fills it, which the two
    // checks around the call tell apart.
    EXPECT_EQ(composed.Shell().Status()->Text(), "");
    composed.Hosted->LoadAsync().GetResult();
    EXPECT_EQ(composed.Shell().Status()->Text(), "all published  \u00b7  1 of 2 services reachable");
}

TEST(DataFactoryModule, DestinationsWithoutAPageShowOneStubEachAndSettingsItsOwn) {
    Composed composed;
    composed.Settle();
    // Composing and settling may already have listed the services, so the check below measures the
    // increase from here instead of an absolute count.
    const int before = composed.ServiceReads->ListCalls;
    ASSERT_TRUE(composed.Shell().SelectDestination("Settings"));
    composed.Settle();
    EXPECT_EQ(composed.Shell().CurrentPage(), composed.App().Settings());
    // Every destination reads the services' health, Settings included.
    EXPECT_EQ(composed.ServiceReads->ListCalls, before + 1);

    ASSERT_TRUE(composed.Shell().SelectDestination("Triggers"));
    composed.Settle();
    // Holding the stub in a shared pointer keeps it alive until the end of the test. The final
    // comparison therefore cannot succeed by a new page reusing a freed address.
    auto stub = std::dynamic_pointer_cast<StubPage>(composed.Shell().CurrentPage());
    ASSERT_TRUE(stub);
    EXPECT_EQ(stub->TitleBlock()->Text(), "Triggers");
    EXPECT_EQ(stub->LineBlock()->Text(), "Triggers is not built yet.");
    EXPECT_EQ(stub->BodyBlock()->Text(), "Triggers has no page wired to it yet.");
    // Leaves and returns, so that a stub built anew on each visit would fail the identity check.
    composed.Shell().SelectDestination("Home");
    composed.Settle();
    composed.Shell().SelectDestination("Triggers");
    composed.Settle();
    EXPECT_EQ(composed.Shell().CurrentPage(), stub);
}

TEST(DataFactoryModule, TheNewPipelineRowRaisesItsEventAndKeepsTheDestination) {
    Composed composed;
    composed.Settle();
    // Starts away from Home, the initial destination, so a row that reset the selection would be
    // noticed.
    composed.Shell().SelectDestination("Datasets");
    composed.Settle();
    int raised = 0;
    auto subscription = composed.Shell().NewPipelineInvoked.Subscribe([&] { ++raised; });
    composed.Shell().Nav()->ItemClicked(0);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(composed.Shell().SelectedDestination(), "Datasets");
}

TEST(DataFactoryModule, KeyBTogglesTheRailAndNarrowWindowsKeepItCompact) {
    Composed composed;
    const auto mode = [&] { return composed.Shell().Nav()->DisplayMode(); };
    ASSERT_EQ(mode(), NavigationDisplayMode::Compact);
    // The return value tells whether the key was taken: true for B in both directions, false for
    // N.
    EXPECT_TRUE(composed.App().Accelerators(KeyEvent{.Key = Key::B}));
    EXPECT_EQ(mode(), NavigationDisplayMode::Expanded);
    EXPECT_TRUE(composed.App().Accelerators(KeyEvent{.Key = Key::B}));
    EXPECT_EQ(mode(), NavigationDisplayMode::Compact);
    EXPECT_FALSE(composed.App().Accelerators(KeyEvent{.Key = Key::N}));

    // Expands the rail first. Otherwise it would already be compact and the narrow layout would
    // prove nothing.
    composed.App().Accelerators(KeyEvent{.Key = Key::B});
    composed.Shell().SetBounds(Gfx::Rect::FromXYWH(0, 0, 880, 600));
    composed.Shell().Layout();
    // Separates a rail held compact by the window's width from one the user has toggled to
    // compact.
    EXPECT_TRUE(composed.Shell().RailForcedCompact());
    EXPECT_EQ(mode(), NavigationDisplayMode::Compact);
}

// At 40 wide the side margins exceed the page, so the remaining width must be clamped to zero and
// not become negative.
TEST(DataFactoryModule, AStubPageNarrowerThanItsMarginsGivesItsTextNoWidth) {
    StubPage page("Home", "Home has no page wired to it yet.");
    page.SetBounds(Gfx::Rect::FromXYWH(0, 0, 40, 300));
    page.Layout();
    for (const auto& block : {page.TitleBlock(), page.LineBlock(), page.BodyBlock()})
        EXPECT_EQ(block->Bounds().Width(), 0);
    // The vertical positions do not depend on the width: the body keeps its place below the title
    // and line even when none of them has room.
    EXPECT_EQ(page.BodyBlock()->Bounds().Top, 86);
    StubPage noted("Home", "Body.", "A note.");
    // The optional note is joined to the body in the same block, after two spaces.
    EXPECT_EQ(noted.BodyBlock()->Text(), "Body.  A note.");
}

// A dialog asked for while the shell is in no scene waits for one rather than failing the user's work.
TEST(DataFactoryModule, DialogsNeedASceneAndWaitForOne) {
    Composed composed;
    // Looking up the scene directly is strict and throws, whereas OpenDialog in the same state
    // keeps the dialog and counts it as held.
    EXPECT_THROW(composed.App().FindScene(), vt::InvalidOperationException);
    EXPECT_NO_THROW(composed.App().OpenDialog(std::make_shared<NotBuiltDialog>("Logs", "Not wired.")));
    EXPECT_EQ(composed.App().HeldDialogs(), 1u);
    auto scene = std::make_shared<UiScene>();
    composed.App().SetScene(scene);
    EXPECT_EQ(composed.App().FindScene(), scene);
}

TEST(DataFactoryGoldenTests, TheShellWithItsStubPagesInBothThemes) {
    for (bool dark : {true, false}) {
        const std::string theme = dark ? "dark" : "light";
        // A new module for each theme keeps the selection and status of the dark pass out of the
        // light one.
        Composed composed;
        composed.Settle();
        // Fills the status line first; without the load the pictures would show it empty.
        composed.Hosted->LoadAsync().GetResult();
        auto scene = std::make_shared<UiScene>();
        scene->SetTheme(dark ? ThemeData::Dark() : ThemeData::Light());
        auto shell = composed.Hosted->Shell();
        shell->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1280, 820));
        scene->SetRoot(shell);
        for (const char* destination : {"Home", "Settings"}) {
            composed.Shell().SelectDestination(destination);
            composed.Settle();
            auto surface = Gfx::Surface::MakeRaster(1280, 820, 1);
            // The surface is compared only after the fourth render, so the picture holds the last
            // of the repeated draws.
            for (int i = 0; i < 4; ++i)
                scene->Render(surface->GetCanvas(), 0.5f);
            std::string name = destination;
            // Golden names are lower case: "Home" in the dark pass becomes
            // "datafactory/home-dark".
            name[0] = static_cast<char>(std::tolower(name[0]));
            EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "datafactory/" + name + "-" + theme))
                << name << theme;
        }
        // The loop ends on Settings, so Home is selected again to give the dialog's picture its
        // background.
        composed.Shell().SelectDestination("Home");
        composed.Settle();
        scene->ShowDialog(std::make_shared<NotBuiltDialog>(
            "Logs", "Log streaming is a stub in the design and is not wired yet."));
        auto surface = Gfx::Surface::MakeRaster(1280, 820, 1);
        for (int i = 0; i < 4; ++i)
            scene->Render(surface->GetCanvas(), 0.5f);
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "datafactory/not-built-" + theme)) << theme;
    }
}

} // namespace
