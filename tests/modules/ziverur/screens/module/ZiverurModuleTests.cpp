#include "ScreenFixture.h"
#include "TempDirectory.h"

#include "Ziverur/Application/OrderCommandsRelayClient.h"
#include "Ziverur/Application/OrderQueriesRelayClient.h"
#include "Ziverur/Application/ZoneQueriesRelayClient.h"
#include "Ziverur/Presentation/OrdersPage.h"
#include "Ziverur/Presentation/ZiverurHostedModule.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/NavigationView.h"

#include "TestSupport/TestControls.h"
#include "vt/exception.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using namespace Vantrel::Ziverur::Presentation;

class ZiverurModuleTest : public ScreenTest {
protected:
    std::shared_ptr<ZiverurHostedModule> Module(bool withOrders) {
        auto useCases = Bundle();
        if (withOrders) {
            useCases->Orders = std::make_shared<OrderQueriesRelayClient>(relay.Client);
            useCases->OrderCommands = std::make_shared<OrderCommandsRelayClient>(relay.Client);
        }
        return std::make_shared<ZiverurHostedModule>(nullptr, useCases);
    }
    static int32_t IndexOf(const ZiverurShell& shell, const std::string& label) {
        const auto& items = shell.Nav()->Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->Text == label) return static_cast<int32_t>(i);
        return -1;
    }
};

TEST_F(ZiverurModuleTest, TheCodeRailMapsEveryRowToAPageAndStartsOnHome) {
    auto module = Module(false);
    const auto& app = module->App();
    const auto& items = app.Shell->Nav()->Items();
    ASSERT_EQ(items.size(), 23u);
    EXPECT_EQ(items[0]->Text, "New booking");
    EXPECT_EQ(items.back()->Text, "Settings");
    for (size_t i = 1; i < items.size(); ++i)
        EXPECT_TRUE(app.Pages.count(items[i]->Text)) << items[i]->Text;
    EXPECT_EQ(app.Shell->CurrentPage(), app.Home);
    EXPECT_EQ(module->Key(), "ziverur");

    app.Shell->Nav()->SetSelectedIndex(IndexOf(*app.Shell, "Settings"));
    auto settings = std::dynamic_pointer_cast<StubPage>(app.Shell->CurrentPage());
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->Title()->Text(), "Settings");
    EXPECT_EQ(settings->Text()->Text(), ZiverurHostedModule::SettingsText);
    // A host with a Settings surface makes the row name its sections and open it at the first.
    int opened = 0;
    module->ShowHostSettings([&] { ++opened; });
    EXPECT_EQ(module->SettingsSection(), "Ziverur \u00b7 Billing");
    EXPECT_EQ(settings->Text()->Text(), ZiverurHostedModule::SettingsElsewhereText);
    ASSERT_TRUE(settings->Action());
    settings->Action()->Clicked.Raise();
    EXPECT_EQ(opened, 1);
    app.Shell->Nav()->SetSelectedIndex(IndexOf(*app.Shell, "Orders"));
    EXPECT_EQ(app.Shell->CurrentPage(), app.Orders);
    EXPECT_EQ(app.Orders->View()->List()->EmptyMessage(), OrdersPage::NoDatabase);

    // Over a description alone (none: the code rail) and a bundle that carries nothing but the
    // program's contract source and the host's registry, with no load note. Without the source the
    // module is refused (no folder is read by default), and so it is without the registry.
    const auto refusal = [](const std::shared_ptr<ZiverurUseCases>& useCases) -> std::string {
        try {
            ZiverurHostedModule refused(static_cast<const Vantrel::ShellDescription*>(nullptr), useCases);
        } catch (const vt::ArgumentNullException& e) {
            return e.ParamName();
        }
        return "(composed)";
    };
    auto only = std::make_shared<ZiverurUseCases>();
    only->Controls = Vantrel::Testing::TestControls();
    EXPECT_EQ(refusal(only), "useCases.Contracts");
    only->Controls = nullptr;
    only->Contracts = ZiverurContracts::Over(nullptr, ZIVERUR_CARRIED_DIR);
    EXPECT_EQ(refusal(only), "registry");
    only->Controls = Vantrel::Testing::TestControls();
    auto bare =
        std::make_shared<ZiverurHostedModule>(static_cast<const Vantrel::ShellDescription*>(nullptr), only);
    EXPECT_FALSE(bare->LoadNote());
    EXPECT_EQ(bare->App().Shell->Nav()->Items().size(), items.size());
    EXPECT_EQ(bare->App().Orders->View()->List()->EmptyMessage(), OrdersPage::NoDatabase);
}

// The map contract is read and checked as the module starts: the carried file is sound; one lacking a
// needed layer still composes, the map keeps its own label for it, and the module reports the problems.
TEST_F(ZiverurModuleTest, TheMapContractIsCheckedWhenTheModuleStarts) {
    EXPECT_TRUE(Module(false)->StartProblems().empty());

    vt::testing::TempDirectory temp;
    std::filesystem::copy(ZIVERUR_CARRIED_DIR, temp.Path(), std::filesystem::copy_options::recursive);
    std::ofstream(temp.Path() / "contracts" / "ziverur" / MapContract::File, std::ios::trunc)
        << R"({"layers":[{"id":"zcta","label":"ZIPs"},{"id":"bridges","toggle":true,"one":"bridge"},)"
           R"({"id":"counties"},{"id":"places"},{"id":"terminals"}],"layerPanel":{"sections":"Layers: Rail"}})";
    auto useCases = Bundle();
    useCases->Contracts = ZiverurContracts::Over(Vantrel::Testing::TestControls(), temp.Path().string());
    const ZiverurHostedModule module(nullptr, useCases);
    EXPECT_EQ(module.StartProblems(),
              (std::vector<std::string>{
                  "layers[bridges]: a layer with a switch needs its one/many count words",
                  "map.view.json has no layer 'ports'; the map calls it \u201CPorts\u201D."}));
    ASSERT_TRUE(module.App().MapContract);
    EXPECT_EQ(MapContract::Layer(*module.App().MapContract, "zcta").Label, "ZIPs");
    EXPECT_EQ(MapContract::Layer(*module.App().MapContract, "ports").Label, "Ports");
    EXPECT_TRUE(module.App().Pages.count("Orders")) << "the rest of the module composes as ever";
}

// A contract source made elsewhere carries no readers of the relay's faults and no control registry:
// the module's pages read the faults as the module does all the same, so an install that did not answer
// is a notice, not a failure, and they are built with the host's registry the bundle hands over.
TEST_F(ZiverurModuleTest, AContractSourceWithoutFaultReadersStillReadsTheRelaysFaults) {
    relay.Transport->Fault("IOrderQueries", "ListAsync", Unreachable("The install is away."));
    auto useCases = Bundle();
    useCases->Orders = std::make_shared<OrderQueriesRelayClient>(relay.Client);
    useCases->OrderCommands = std::make_shared<OrderCommandsRelayClient>(relay.Client);
    useCases->Contracts = std::make_shared<const Vantrel::Markup::CarriedContracts>(
        "ziverur", ZiverurContracts::Manifest(), std::string(ZIVERUR_CARRIED_DIR));
    useCases->Controls = Vantrel::Testing::TestControls();
    const auto carried = ZiverurContracts::Reading(useCases->Contracts, useCases->Controls);
    EXPECT_EQ(carried->Controls(), Vantrel::Testing::TestControls());
    EXPECT_EQ(ZiverurContracts::Reading(carried, nullptr), carried) << "a source that carries both is kept";
    const ZiverurHostedModule module(nullptr, useCases);
    const auto& orders = module.App().Orders;
    EXPECT_NO_THROW(orders->RequeryAsync().GetResult());
    EXPECT_EQ(orders->Notice(), "The install is away.");
}

// The editor it opens stands over the bookings: the rail shows Bookings, not the row it came from.
TEST_F(ZiverurModuleTest, NewBookingIsRaisedOnceAndShowsBookingsOnTheRail) {
    auto module = Module(false);
    const auto& shell = *module->App().Shell;
    int raised = 0;
    module->App().Shell->NewBookingInvoked.Add([&] { ++raised; });
    shell.Nav()->SetSelectedIndex(IndexOf(shell, "Orders"));
    shell.Nav()->SetSelectedIndex(0);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(shell.SelectedDestination(), "Bookings");
}

TEST_F(ZiverurModuleTest, AnOrderOpensTheEditorStandInAndBackReturnsWithoutAReload) {
    OrderRow row;
    row.Order.Ref = "WO-01";
    relay.Transport->Value("IOrderQueries", "ListAsync", "[" + Write(row) + "]");
    auto module = Module(true);
    module->LoadAsync().GetResult();
    const auto& app = module->App();
    EXPECT_EQ(CallsTo("ListAsync").size(), 1u);
    app.Shell->SelectDestination("Orders");
    const size_t listed = CallsTo("ListAsync").size(); // showing the list again reloads it
    app.Orders->View()->List()->SetSelectedItem(app.Orders->View()->List()->Items()[0]);
    app.Orders->View()->Frame()->ActionInvoked.Raise("edit");
    auto editor = app.Shell->CurrentPage();
    ASSERT_NE(editor, app.Orders);
    std::shared_ptr<Vantrel::Button> back;
    for (const auto& child : editor->Children())
        if (auto button = std::dynamic_pointer_cast<Vantrel::Button>(child)) back = button;
    ASSERT_TRUE(back);
    back->Clicked.Raise();
    EXPECT_EQ(app.Shell->CurrentPage(), app.Orders);
    EXPECT_EQ(CallsTo("ListAsync").size(), listed);

    // Opened again, the stand-in is a page whose parts are placed (or it would show blank), and the
    // list's rail row, still selected, leads back too, reloading the list; on the list's own page the
    // row does nothing more.
    app.Orders->View()->Frame()->ActionInvoked.Raise("edit");
    editor = app.Shell->CurrentPage();
    ASSERT_NE(editor, app.Orders);
    app.Shell->Place(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    app.Shell->Layout();
    for (const auto& child : editor->Children())
        EXPECT_GT(child->Bounds().Width(), 0);
    app.Shell->Nav()->ItemClicked(IndexOf(*app.Shell, "Orders"));
    EXPECT_EQ(app.Shell->CurrentPage(), app.Orders);
    app.Work->WhenIdleAsync().GetResult();
    EXPECT_EQ(CallsTo("ListAsync").size(), listed + 1);
    app.Shell->Nav()->ItemClicked(IndexOf(*app.Shell, "Orders"));
    app.Work->WhenIdleAsync().GetResult();
    EXPECT_EQ(CallsTo("ListAsync").size(), listed + 1);
}

TEST_F(ZiverurModuleTest, AListShownAgainReloadsAndKeepsItsSelectedRecord) {
    OrderRow first, second;
    first.Order.Ref = "WO-01";
    second.Order.Ref = "WO-02";
    relay.Transport->Value("IOrderQueries", "ListAsync", "[" + Write(first) + "," + Write(second) + "]");
    auto module = Module(true);
    module->LoadAsync().GetResult();
    const auto& app = module->App();
    auto& nav = *app.Shell->Nav();
    nav.SetSelectedIndex(IndexOf(*app.Shell, "Orders"));
    app.Work->WhenIdleAsync().GetResult();
    auto list = app.Orders->View()->List();
    list->SetSelectedItem(list->Items()[1]);

    // Work elsewhere changed the order; coming back to the list shows it, still selected.
    second.Order.BookingRef = "B-7";
    relay.Transport->Value("IOrderQueries", "ListAsync", "[" + Write(first) + "," + Write(second) + "]");
    const auto before = CallsTo("ListAsync").size();
    nav.SetSelectedIndex(IndexOf(*app.Shell, "Home"));
    nav.SetSelectedIndex(IndexOf(*app.Shell, "Orders"));
    app.Work->WhenIdleAsync().GetResult();
    EXPECT_EQ(CallsTo("ListAsync").size(), before + 1);
    const auto selected = app.Orders->Selected();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->Order.Ref, "WO-02");
    EXPECT_EQ(selected->Order.BookingRef, "B-7");
}

TEST_F(ZiverurModuleTest, TheFirstLoadFailsOnlyAfterEveryReloadFinished) {
    relay.Transport->Fault("IOrderQueries", "ListAsync",
                           {.Code = "contract_mismatch", .Message = "Old install."});
    relay.Transport->Value("IZoneQueries", "ListAsync", Write(ZoneListing{}));
    auto useCases = Bundle();
    useCases->Orders = std::make_shared<OrderQueriesRelayClient>(relay.Client);
    // The zones list reloads after the orders list in the first load's order.
    useCases->Zones = std::make_shared<ZoneQueriesRelayClient>(relay.Client);
    ZiverurHostedModule module(nullptr, useCases, nullptr, nullptr);
    EXPECT_ANY_THROW(module.LoadAsync().GetResult());
    const auto calls = relay.Transport->Calls();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                            [](const RecordedCall& call) { return call.Port == "IZoneQueries"; }));
}

} // namespace
} // namespace ziverur_tests
