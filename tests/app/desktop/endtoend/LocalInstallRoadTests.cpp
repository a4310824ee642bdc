// The program against the local install (carrowen-install) as a developer runs the two: the profile
// names the install as its local data API, the program's own sign-in session signs in through the
// install's identity service, and the composed app lists the demo company's orders over the relay and
// opens one of its bookings in the booking editor.

#include "InstallProcess.h"
#include "TestSupport/InstallSession.h"
#include "TestSupport/InstallRoad.h"

#include "Desktop/ZiverurApp.h"
#include "Ziverur/Application/IOrderQueries.h"
#include "Ziverur/Presentation/BookingEditorPage.h"
#include "Ziverur/Presentation/BookingsPage.h"
#include "Ziverur/Presentation/ZiverurHostedModule.h"

#include "entry/VariablesScope.h"
#include "TempDirectory.h"

#include "vt/io.h"

#include <gtest/gtest.h>

namespace Vantrel::Desktop {
namespace {

using install_road::Pump;

TEST(LocalInstallRoad, TheProgramSignsInToTheLocalInstallAndListsItsOrders) {
    vt::testing::TempDirectory temp;
    testing::VariablesScope variables;
    variables.Variables()->Set("HOME", (temp / "home").string());
    vt::testing::install::InstallProcess install(temp / "install");
    install_road::FollowingBrowser browser;

    const ZiverurAppOptions options{.DataDir = (temp / "profile").string(), .Isolated = true};
    vt::Directory::CreateDirectory(options.DataDir);
    vt::File::WriteAllText(vt::Path::Combine(options.DataDir, "host-settings.json"),
                           "{\"host.dataApiUrl\": \"" + install.Base() + "data\", \"host.environment\": \"dev\"}");
    vt::File::WriteAllText(vt::Path::Combine(options.DataDir, "signin.json"),
                           "{\"ClientId\": \"carrowen-desktop\", \"TenantId\": \"local\", \"Instance\": \"" +
                               install.Base() +
                               "\", \"Scopes\": [\"api://carrowen-local/Data.ReadWrite\"], \"RedirectUri\": "
                               "\"http://localhost\"}");
    auto session = std::make_shared<Identity::MsalSignInSession>(
        Identity::SignInOptions::FromConfiguration(SignInProfile::Read(options.DataDir)),
        Identity::SignInPlatform{.OpenBrowser = browser.Launcher()});
    session->InitializeAsync().GetResult();
    session->SignInAsync().GetResult();
    ASSERT_EQ(session->State(), Identity::SignInState::SignedIn) << session->Message().value_or("");

    auto startup = install_road::Begin(options, browser);
    auto app = startup->App();
    ASSERT_TRUE(app) << "the gate went to the start screen";
    Pump(
        startup, [&] { return app->Pending()->WhenIdleAsync().IsCompleted(); }, "the sign-in and the loads");
    auto orders = app->Services()->GetRequiredService<Ziverur::Application::IOrderQueries>();
    const auto rows = orders->ListAsync().GetResult();
    EXPECT_FALSE(rows.empty());
    EXPECT_TRUE(rows.empty() || rows[0].Customer.has_value());
    EXPECT_EQ(browser.Opened, 1);

    // The bookings list's Edit opens the booking editor, which reads everything it shows from the install.
    std::shared_ptr<Ziverur::Presentation::ZiverurHostedModule> module;
    for (const auto& hosted : app->Services()->GetServices<Application::IHostedModule>())
        if (auto ziverur = std::dynamic_pointer_cast<Ziverur::Presentation::ZiverurHostedModule>(hosted)) module = ziverur;
    ASSERT_TRUE(module);
    const auto& composed = module->App();
    composed.Shell->SelectDestination("Bookings");
    auto list = composed.Bookings->View()->List();
    ASSERT_FALSE(list->Items().empty());
    list->SetSelectedItem(list->Items()[0]);
    composed.Bookings->View()->Frame()->ActionInvoked.Raise("edit");
    auto editor = std::dynamic_pointer_cast<Ziverur::Presentation::BookingEditorPage>(composed.Shell->CurrentPage());
    ASSERT_TRUE(editor);
    Pump(
        startup, [&] { return composed.Work->WhenIdleAsync().IsCompleted(); }, "the booking editor's load");
    EXPECT_EQ(editor->Text("ref"), composed.Bookings->Selected()->Booking.Ref);
    EXPECT_EQ(editor->Refusal(), std::nullopt);
    EXPECT_FALSE(editor->ContainersTab()->Values().empty());
    app->Dispose();
}

} // namespace
} // namespace Vantrel::Desktop
