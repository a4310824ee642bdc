/*
 * Checks how the program is put together: service collections are filled by the real
 * registrations, resolved, and compared by key, count and pointer identity, and whole apps are
 * composed without a window and driven through their host. CompositionTest gives each case a fresh
 * isolated profile, so a desktop composition that is handed no relay falls back to one offline
 * relay. The later tests narrow to single steps: loading modules, recording failures on a
 * hand-built app, and what the host shell and the host services refuse. A case that composes a
 * whole app waits for its background work before letting it go.
 */
#include "ComposeFakes.h"

#include "FrameIdle.h"

#include "Accounting/Agents/AccountingToolset.h"
#include "Accounting/Application/AccountingClientRegistration.h"
#include "Accounting/Application/IInvoiceCommands.h"
#include "Accounting/Application/ISettlementStoreReads.h"
#include "Accounting/Application/InvoiceCommandsRelayClient.h"
#include "Accounting/Presentation/AccountingHostedModule.h"
#include "Administration/Presentation/AdministrationHostedModule.h"
#include "Application/GeometryTilesRelayClient.h"
#include "Application/MapTilesRelayClient.h"
#include "Chat/Data/Application/ChatClientRegistration.h"
#include "Chat/Data/Application/IChatRemote.h"
#include "Chat/Workspace/Composition/ChatModuleRegistration.h"
#include "Chat/Workspace/Presentation/ChatWorkbench.h"
#include "Communications/Application/CommunicationsRegistration.h"
#include "Communications/Application/Dashboard/OverviewService.h"
#include "Communications/Application/Messages/MessageLogService.h"
#include "Communications/Presentation/CommunicationsHostedModule.h"
#include "DataFactory/Application/DataFactoryRegistration.h"
#include "Desktop/HostServiceNames.h"
#include "Desktop/InstallTileCache.h"
#include "Desktop/OfflineRelay.h"
#include "Desktop/ZiverurAppComposition.h"
#include "Desktop/ZiverurHostServices.h"
#include "Desktop/ZiverurRegistrations.h"
#include "Gfx/Surface.h"
#include "Markup/ControlRegistry.h"
#include "Markup/Entity/Generated/CatalogueTypes.h"
#include "Monitor/Agents/MonitorToolset.h"
#include "Monitor/Application/MonitorClientRegistration.h"
#include "Monitor/Presentation/MonitorHostedModule.h"
#include "Monitor/Storage/FaultReporter.h"
#include "Monitor/Storage/MonitorFaultCapture.h"
#include "Monitor/Storage/MonitorTelemetry.h"
#include "Toolkit/Controls/AppBar.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/UiScene.h"
#include "Ziverur/Presentation/ZiverurUseCases.h"
#include "Ziverur/Presentation/ZiverurHostedModule.h"

#include "MemoryLoggerProvider.h"
#include "TempDirectory.h"

#include "TestSupport/TestControls.h"
#include "vt/environment.h"
#include "vt/exception.h"
#include "vt/io.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace Vantrel::Desktop {
namespace {

using Accounting::Application::Hosting::IAccountingHostServices;
using Application::Relay::RelayClient;
using testing::Module;

// Keeps the order of the modules and any repeated key, so comparing the result checks order and
// duplicates as well as membership.
std::vector<std::string>
KeysOf(const std::vector<std::shared_ptr<Vantrel::Application::IHostedModule>>& modules) {
    std::vector<std::string> keys;
    for (const auto& module : modules)
        keys.push_back(module->Key());
    return keys;
}

class CompositionTest : public ::testing::Test {
protected:
    // Declared before m_options, whose initialiser builds the profile path from it.
    vt::testing::TempDirectory m_temp;
    // An isolated profile: nothing here may reach a remote install.
    ZiverurAppOptions m_options{
        .DataDir = (m_temp / "profile").string(), .AllowRemote = false, .Isolated = true};
};

// The refused calls run against the same collection that is filled for real further down, so
// anything a refusal left behind would still be there when the lists are compared.
TEST_F(CompositionTest, StubRegistrationsRefuseMissingArgumentsAndRegisterOncePerImplementation) {
    vt::ServiceCollection services;
    // This collection is filled by hand and not by BuildServices, so the control registry and the
    // carried contracts have to be added here.
    services.AddSingleton<Vantrel::Markup::ControlRegistry>(Vantrel::Testing::TestControls());
    AddCarriedContracts(services, vt::Environment::BaseDirectory());
    const std::vector<std::function<void()>> nullRelay = {
        [&] { Monitor::Application::AddMonitorClient(services, nullptr); },
        [&] {
            Communications::Application::CommunicationsClientRegistration::AddCommunicationsClient(services,
                                                                                                   nullptr);
        },
        [&] {
            Vantrel::DataFactory::Application::DataFactoryRegistration::AddDataFactoryClient(services,
                                                                                             nullptr);
        },
        [&] { Chat::Application::ChatClientRegistration::AddChatClient(services, nullptr); },
    };
    // A try block is used because the parameter name is checked too. The failure line is reached
    // only when the call returns normally, and an exception of another type escapes and fails the
    // test.
    for (const auto& call : nullRelay) {
        try {
            call();
            ADD_FAILURE() << "no refusal";
        } catch (const vt::ArgumentNullException& e) {
            EXPECT_EQ(e.ParamName(), "relay");
        }
    }
    try {
        Chat::Composition::ChatModuleRegistration::AddChatModule(services, nullptr);
        ADD_FAILURE() << "no refusal";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "options");
    }
    try {
        // A name of two spaces counts as missing, just as an empty one would; the refusal is a
        // plain ArgumentException because the argument is present but blank.
        Monitor::Storage::AddMonitorFaultCapture(services, "  ");
        ADD_FAILURE() << "no refusal";
    } catch (const vt::ArgumentException& e) {
        EXPECT_EQ(e.ParamName(), "app");
    }

    // The communications and monitor screens resolve their ports' relay clients.
    auto home = std::make_shared<HomeShell>((m_temp / "forms").string());
    // The provider is a temporary that this statement drops; the copied pointer is what keeps the
    // relay for the registrations below.
    auto relay = ZiverurAppComposition::BuildServices(ZiverurApps::Desktop(), m_options, home)
                     .BuildServiceProvider()
                     ->GetRequiredService<OfflineRelay>()
                     ->Relay;
    Communications::Application::CommunicationsClientRegistration::AddCommunicationsClient(services, relay);
    Monitor::Application::AddMonitorClient(services, relay);
    // Ziverur, the monitor and the accounting tools are each added twice on purpose, and the lists
    // below must still name each of them once.
    AddZiverurModule(services);
    AddZiverurModule(services);
    Communications::CommunicationsModuleRegistration::AddCommunicationsModule(services);
    Monitor::AddMonitorModule(services);
    Monitor::AddMonitorModule(services);
    Accounting::Application::AccountingClientRegistration::AddAccountingClient(services, relay);
    Accounting::Agents::AddAccountingAgentTools(services);
    Accounting::Agents::AddAccountingAgentTools(services);
    Monitor::Agents::AddMonitorAgentTools(services);
    auto provider = services.BuildServiceProvider();
    // The order is that of the registrations. Accounting is absent because only its client and its
    // agent tools were added, not its hosted module.
    EXPECT_EQ(KeysOf(provider->GetServices<Vantrel::Application::IHostedModule>()),
              (std::vector<std::string>{"ziverur", "communications", "monitor"}));
    std::vector<std::string> contributors;
    for (const auto& contributor : provider->GetServices<Settings::ISettingsContributor>())
        contributors.push_back(contributor->Module());
    EXPECT_EQ(contributors, (std::vector<std::string>{"ziverur", "communications", "monitor"}));
    std::vector<std::string> toolSources;
    for (const auto& source : provider->GetServices<Chat::IAgentToolSource>())
        toolSources.push_back(source->ModuleId());
    // The reverse of the module list: accounting appears here through its tools alone, while
    // communications has a screen but offers no tools.
    EXPECT_EQ(toolSources, (std::vector<std::string>{"accounting", "monitor"}));
    // Adding the ziverur module by itself brings no map tiles; they are there only once the whole
    // desktop is composed, as the desktop test checks.
    EXPECT_FALSE(provider->GetService<ZiverurMapTiles>());
    // The module under its own type is the hosted one, not a second composition.
    auto own = provider->GetService<Ziverur::Presentation::ZiverurHostedModule>();
    ASSERT_TRUE(own);
    EXPECT_EQ(std::static_pointer_cast<Vantrel::Application::IHostedModule>(own),
              provider->GetServices<Vantrel::Application::IHostedModule>().front());
}

TEST_F(CompositionTest, AdministrationHasOneEdition) {
    vt::ServiceCollection services;
    services.AddSingleton<Vantrel::Markup::ControlRegistry>(Vantrel::Testing::TestControls());
    using Administration::Application::AdministrationEdition;
    Administration::AddAdministrationModule(services, AdministrationEdition::Customer);
    // Asking again for the same edition is accepted and changes nothing; only a different edition
    // is refused.
    Administration::AddAdministrationModule(services, AdministrationEdition::Customer);
    try {
        Administration::AddAdministrationModule(services, AdministrationEdition::Factory);
        ADD_FAILURE() << "no refusal";
    } catch (const vt::InvalidOperationException& e) {
        EXPECT_EQ(
            e.Message(),
            "Administration is already registered as the Customer edition; this call asked for Factory. An "
            "install has one edition.");
    }
    // One module after three calls: the repeat added none, and the refused call left nothing
    // behind.
    EXPECT_EQ(services.BuildServiceProvider()->GetServices<Vantrel::Application::IHostedModule>().size(), 1u);
}

TEST_F(CompositionTest, DesktopServicesComposeInOrderWithTheOfflineRelay) {
    auto home = std::make_shared<HomeShell>((m_temp / "forms").string());
    auto services = ZiverurAppComposition::BuildServices(ZiverurApps::Desktop(), m_options, home);
    // The frame dispatcher comes first.
    ASSERT_FALSE(services.Descriptors().empty());
    EXPECT_EQ(services.Descriptors().front().ServiceType, typeid(FrameDispatcher));
    // Five registrations wanted a client relay; one offline relay serves them all.
    int offlineCount = 0;
    // Counts the descriptors because resolving the type hands back a single relay however many
    // were registered, which would hide a duplicate.
    for (const auto& d : services.Descriptors())
        if (d.ServiceType == typeid(OfflineRelay)) ++offlineCount;
    EXPECT_EQ(offlineCount, 1);

    auto provider = services.BuildServiceProvider();
    // This order is also the order of the rail, so the positions used with OnRailSelectionChanged
    // and SelectedIndex depend on it.
    EXPECT_EQ(KeysOf(provider->GetServices<Vantrel::Application::IHostedModule>()),
              (std::vector<std::string>{"home", "ziverur", "accounting", "chat"}));
    auto offline = provider->GetRequiredService<OfflineRelay>();
    // The same words reach the user through the footer's tooltip, with a prefix and a full stop
    // added there, so the reason itself carries neither.
    EXPECT_EQ(offline->Reason, "this is an isolated profile (--data-dir without --allow-remote)");
    EXPECT_EQ(offline->Relay->Environment(), "offline");
    // The chat module alone gets no relay without a chosen one.
    EXPECT_FALSE(provider->GetService<Chat::Application::IChatRemote>());
    // The offline relay is reachable only through OfflineRelay. Registering it as a plain
    // RelayClient would make it look like a chosen one to whatever asks for that type.
    EXPECT_FALSE(provider->GetService<RelayClient>());
    // The isolated profile's folder is the chat folder; synchronisation waits for --allow-remote.
    const auto chatOptions = provider->GetRequiredService<Chat::Composition::ChatAppOptions>();
    EXPECT_EQ(chatOptions->DataDir, std::optional<std::string>(m_options.DataDir));
    // Compared with an optional that holds false, so an option left unset fails here instead of
    // passing as false.
    EXPECT_EQ(chatOptions->AllowRemote, std::optional<bool>(false));
    // Empty and null are told apart: the arguments must be given as an empty list, not left out.
    EXPECT_TRUE(chatOptions->Args.empty() && !chatOptions->Args.IsNull());
    // The desktop reports its faults: its logger factory is the monitor's capture pipeline.
    EXPECT_TRUE(std::dynamic_pointer_cast<Monitor::Storage::MonitorLoggerFactory>(
        provider->GetRequiredService<vt::ILoggerFactory>()));
    EXPECT_TRUE(provider->GetService<Monitor::Storage::IFaultReporter>());
    // The communications client serves its services over the same relay, on the host's clock.
    EXPECT_TRUE(provider->GetService<Communications::Application::IMessageStore>());
    EXPECT_TRUE(provider->GetService<Communications::Application::Messages::MessageLogService>());
    // Both sides are the same clock object, so a test or host that replaces the registered time
    // provider changes the overview's time with it.
    EXPECT_EQ(
        provider->GetRequiredService<Communications::Application::Dashboard::OverviewService>()->Clock(),
        provider->GetRequiredService<vt::TimeProvider>());
    EXPECT_EQ(provider->GetRequiredService<ZiverurMapTiles>()->CacheDirectory,
              vt::Path::Combine(m_options.DataDir, "tiles"));
    EXPECT_TRUE(provider->GetService<IHostSettingsStore>());
    EXPECT_TRUE(provider->GetService<vt::TimeProvider>());
    // The accounting module's host services are the host's own.
    EXPECT_EQ(std::static_pointer_cast<void>(provider->GetRequiredService<IAccountingHostServices>()),
              std::static_pointer_cast<void>(provider->GetRequiredService<ZiverurHostServices>()));
    std::vector<std::string> contributors;
    for (const auto& contributor : provider->GetServices<Settings::ISettingsContributor>())
        contributors.push_back(contributor->Module());
    // Accounting and chat are composed here too but contribute no settings page of their own to
    // this list.
    EXPECT_EQ(contributors, (std::vector<std::string>{"host", "ziverur"}));
    // The composed modules' agent tools resolve over their ports.
    std::vector<std::string> toolSources;
    for (const auto& source : provider->GetServices<Chat::IAgentToolSource>())
        toolSources.push_back(source->ModuleId() + ":" + std::to_string(source->Tools().size()));
    // Each entry is the module id, a colon and the number of its tools, so adding or removing an
    // accounting tool changes the 8 expected here.
    EXPECT_EQ(toolSources, (std::vector<std::string>{"accounting:8"}));
    provider->Dispose();
}

TEST_F(CompositionTest, TheZiverurModuleRegistersItsOwnClientsBesideTheStandInShell) {
    auto home = std::make_shared<HomeShell>((m_temp / "forms").string());
    auto services = ZiverurAppComposition::BuildServices(ZiverurApps::Desktop(), m_options, home);
    auto provider = services.BuildServiceProvider();
    // The module's client registration brings the tile clients, over the offline relay.
    EXPECT_TRUE(provider->GetService<Application::IGeometryTiles>());
    // Both checks ask only whether a client is registered; no tile is requested over the offline
    // relay.
    EXPECT_TRUE(provider->GetService<Application::IMapTiles>());
    // The hosted module still comes from the stand-in until the module has screens of its own.
    EXPECT_EQ(KeysOf(provider->GetServices<Vantrel::Application::IHostedModule>()),
              (std::vector<std::string>{"home", "ziverur", "accounting", "chat"}));
    provider->Dispose();
}

TEST_F(CompositionTest, TheAccountingModuleRegistersItsOwnPortClients) {
    auto home = std::make_shared<HomeShell>((m_temp / "forms").string());
    auto services = ZiverurAppComposition::BuildServices(ZiverurApps::Desktop(), m_options, home);
    auto provider = services.BuildServiceProvider();
    // The relay clients over the offline relay, one object per port; the hosted module is still the
    // stand-in.
    auto invoices = provider->GetRequiredService<Accounting::Application::IInvoiceCommands>();
    EXPECT_NE(std::dynamic_pointer_cast<Accounting::Application::InvoiceCommandsRelayClient>(invoices),
              nullptr);
    // A second resolve gives the same object, so callers of this port share one client and
    // whatever state it holds.
    EXPECT_EQ(provider->GetRequiredService<Accounting::Application::IInvoiceCommands>(), invoices);
    EXPECT_TRUE(provider->GetService<Accounting::Application::ISettlementStoreReads>());
    provider->Dispose();
}

// The program has one source of each module's carried contracts, over its own folder and carrying the
// app's registry, and the modules, the ziverur settings and the party editors read that one.
TEST_F(CompositionTest, TheProgramHasOneContractSourcePerModuleAndTheModulesReadIt) {
    auto home = std::make_shared<HomeShell>((m_temp / "forms").string());
    auto services = ZiverurAppComposition::BuildServices(ZiverurApps::Desktop(), m_options, home);
    auto provider = services.BuildServiceProvider();
    // The two sources have the same type, so they are registered under their module's name;
    // resolving the type without a key could not tell them apart.
    auto ziverur = provider->GetKeyedService<Markup::CarriedContracts>("ziverur");
    auto accounting = provider->GetKeyedService<Markup::CarriedContracts>("accounting");
    ASSERT_TRUE(ziverur);
    ASSERT_TRUE(accounting);
    EXPECT_EQ(ziverur->Folder(), vt::Path::Combine(vt::Environment::BaseDirectory(), "contracts", "ziverur"));
    EXPECT_EQ(accounting->Folder(),
              vt::Path::Combine(vt::Environment::BaseDirectory(), "contracts", "accounting"));
    EXPECT_EQ(ziverur->Controls(), provider->GetRequiredService<Markup::ControlRegistry>());
    // Compares pointers. A second source over the same folder would read the same contracts and
    // still fail here, which is what keeps the program to one per module.
    EXPECT_EQ(provider->GetRequiredService<Ziverur::Presentation::ZiverurUseCases>()->Contracts, ziverur);
    EXPECT_EQ(provider->GetRequiredService<Accounting::Presentation::AccountingUseCases>()->Contracts,
              accounting);
    provider->Dispose();
}

TEST_F(CompositionTest, GivenRelayIsRegisteredAndSharedWithChat) {
    auto home = std::make_shared<HomeShell>((m_temp / "forms").string());
    auto offlineServices = ZiverurAppComposition::BuildServices(ZiverurApps::Desktop(), m_options, home);
    // What kind of relay this is does not matter, only that the next composition receives it as an
    // argument. The offline relay of a throwaway composition is the easiest one to get.
    auto someRelay = offlineServices.BuildServiceProvider()->GetRequiredService<OfflineRelay>()->Relay;

    auto services = ZiverurAppComposition::BuildServices(ZiverurApps::Desktop(), m_options, home, nullptr,
                                                         nullptr, someRelay);
    auto provider = services.BuildServiceProvider();
    EXPECT_EQ(provider->GetService<RelayClient>(), someRelay);
    // A given relay replaces the fallback entirely. With it the chat gets its remote as well,
    // which the composition without one leaves out.
    EXPECT_FALSE(provider->GetService<OfflineRelay>());
    EXPECT_TRUE(provider->GetRequiredService<Chat::Application::IChatRemote>()->OpenStore());
}

TEST_F(CompositionTest, BothAppsComposeTheChatAppBehindTheirChatEntry) {
    for (const auto* manifest : {&ZiverurApps::Desktop(), &ZiverurApps::Admin()}) {
        // Each app gets a folder of its own in place of the fixture's, so the second one does not
        // start on the profile the first one has written.
        vt::testing::TempDirectory temp;
        ZiverurAppOptions options{.DataDir = (temp / "profile").string(), .AllowRemote = false, .Isolated = true};
        auto app = ZiverurAppComposition::BuildAsync(*manifest, options).GetResult();
        std::shared_ptr<Chat::Composition::ChatHostedModule> chat;
        // Looked up by type and not by position, because the two apps need not list the chat at
        // the same index.
        for (const auto& module : app->Modules())
            if (auto found = std::dynamic_pointer_cast<Chat::Composition::ChatHostedModule>(module)) chat = found;
        ASSERT_TRUE(chat) << manifest->Title;
        EXPECT_EQ(chat->App().DataDir, options.DataDir);
        ASSERT_TRUE(app->Host()->Show("chat"));
        EXPECT_EQ(app->Host()->Mounted()->Key(), "chat");
        // A question handed over from the home page opens a new chat that starts with it.
        chat->Ask("Where is container MSKU 123?");
        // Ask also moves the chat shell to its workbench, whatever page was showing before, and
        // the new chat becomes the active pane.
        EXPECT_EQ(chat->App().Shell->CurrentPage(), chat->App().Shell->Workbench());
        auto workbench = std::dynamic_pointer_cast<Chat::Presentation::ChatWorkbench>(chat->App().Shell->Workbench());
        ASSERT_TRUE(workbench);
        // Stops the test when there is no message, because front() on an empty list is undefined.
        ASSERT_FALSE(workbench->ActivePane()->Messages().empty());
        EXPECT_EQ(workbench->ActivePane()->Messages().front().Text, "Where is container MSKU 123?");
        // The chat app draws with the program's own theme and follows the app bar's switch.
        auto surface = Gfx::Surface::MakeRaster(1280, 800);
        app->Scene()->Render(surface->GetCanvas(), 1.0f / 60);
        // Read after one drawn frame and compared with its opposite after the next, so the test
        // holds whichever theme the profile starts with.
        const bool wasLight = chat->App().Shell->Theme().IsLight;
        app->Host()->AppBar()->ToggleTheme();
        app->Scene()->Render(surface->GetCanvas(), 1.0f / 60);
        EXPECT_EQ(chat->App().Shell->Theme().IsLight, !wasLight);
        EXPECT_EQ(workbench->ActivePane()->Theme().IsLight, !wasLight);
        // Lets the background work finish while the app and its folder still exist; both go out of
        // scope at the end of this pass.
        app->Pending()->WhenIdleAsync().GetResult();
    }
}

TEST_F(CompositionTest, DesktopComposesFullyWithoutAWindow) {
    auto app = ZiverurAppComposition::BuildAsync(ZiverurApps::Desktop(), m_options).GetResult();
    ASSERT_TRUE(app);
    EXPECT_TRUE(vt::Directory::Exists(vt::Path::Combine(m_options.DataDir, "forms")));
    // The addresses are equal, so the app refers to the manifest it was given and keeps no copy. A
    // manifest passed to BuildAsync therefore has to outlive the app.
    EXPECT_EQ(&app->Manifest(), &ZiverurApps::Desktop());
    EXPECT_EQ(KeysOf(app->Modules()), (std::vector<std::string>{"home", "ziverur", "accounting", "chat"}));

    // The app's one control registry is among its services, the entity kits' rows joined as it was made.
    auto controls = app->Services()->GetService<Vantrel::Markup::ControlRegistry>();
    ASSERT_TRUE(controls);
    EXPECT_TRUE(controls->IsRegistered("Grid"));
    EXPECT_NE(Vantrel::Markup::MarkupProperties::Describe(
                  &Vantrel::Markup::Generated::Entity::Types::MainView, "collapseWidth"),
              nullptr);

    auto host = app->Host();
    EXPECT_EQ(app->Scene()->Root(), host);
    EXPECT_EQ(app->Scene()->Dispatcher(), app->Services()->GetRequiredService<FrameDispatcher>());
    // No fixed clear colour: the scene clears with its theme's background, so a theme switch reaches it.
    EXPECT_FALSE(app->Scene()->ClearColor().has_value());
    EXPECT_EQ(host->AppBarTitle(), "Carrowen");
    std::vector<std::string> rail;
    for (const auto& entry : host->RailEntries())
        rail.push_back(entry->Text());
    // Four modules in their composed order, then the host's own Settings row, which puts Settings
    // at index 4.
    EXPECT_EQ(rail, (std::vector<std::string>{"Home", "Ziverur", "Accounting", "Chat", "Settings"}));
    EXPECT_EQ(host->Mounted()->Key(), "home");
    // The footer names the module and its current destination.
    EXPECT_EQ(host->Footer()->Text(), "Home \u00b7 Get started");
    // The tooltip is the offline reason wrapped in a prefix and a full stop: "Offline: " + reason
    // + ".".
    EXPECT_EQ(host->Footer()->Tooltip(),
              "Offline: this is an isolated profile (--data-dir without --allow-remote).");
    EXPECT_EQ(app->OfflineReason(), "this is an isolated profile (--data-dir without --allow-remote)");
    EXPECT_FALSE(app->ConnectedEnvironment());

    // The settings row and the modules move together with the footer.
    EXPECT_TRUE(host->Show("settings"));
    EXPECT_TRUE(host->IsSettingsMounted());
    EXPECT_EQ(host->Footer()->Text(), "Settings");
    // Index 2 is Accounting in the rail listed above: Home is 0 and Ziverur 1. Choosing a row this
    // way also leaves the settings page mounted just before.
    host->OnRailSelectionChanged(2);
    EXPECT_EQ(host->Mounted()->Key(), "accounting");
    EXPECT_EQ(host->Footer()->Text(), "Accounting \u00b7 Dashboard");
    EXPECT_EQ(host->SelectedIndex(), 2);
    // An unknown key is answered with false, not with an exception, and the mounted page stays.
    EXPECT_FALSE(host->Show("nowhere"));
    // The rail has five rows, 0 to 4, so 17 names none of them and the selection is ignored.
    host->OnRailSelectionChanged(17);
    EXPECT_EQ(host->Mounted()->Key(), "accounting");

    app->Resize(1280, 820);
    // The bounds are read straight after Resize with no frame drawn between, so the layout has to
    // be done inside that call.
    EXPECT_EQ(host->Bounds().Right, 1280);
    EXPECT_EQ(host->Bounds().Bottom, 820);

    // Every placeholder loads, so the background work ends without a failure.
    EXPECT_NO_THROW(Testing::WaitIdleDraining(app));
    // Read only after the wait: before it, a load still running could fail later and the empty
    // list would prove nothing.
    EXPECT_TRUE(app->LoadFailures().empty());
    EXPECT_TRUE(app->StartProblems().empty()) << "the carried map contract names every layer";
    app->Dispose();
    // The shared pointer keeps the app object readable after Dispose, which has taken the forms
    // down with it.
    EXPECT_TRUE(app->Forms()->IsDisposed());
    // Dispose is allowed once; a second call is an error and not a silent no-op, so an owner must
    // know whether it has already been made.
    EXPECT_THROW(app->Dispose(), vt::ObjectDisposedException);
}

TEST_F(CompositionTest, TheAdministrationAppOpensOnTheAdministrationModule) {
    auto app = ZiverurAppComposition::BuildAsync(ZiverurApps::Admin(), m_options).GetResult();
    ASSERT_TRUE(app);
    // The first module and the one the app opens on are separate choices: home leads the list,
    // while the manifest's OpensOn picks administration at index 1.
    EXPECT_EQ(KeysOf(app->Modules()).front(), "home");
    EXPECT_EQ(app->Host()->Mounted()->Key(), "administration");
    EXPECT_EQ(app->Host()->SelectedIndex(), 1);
    // Only the start is compared, because the footer goes on to name the module's current
    // destination.
    EXPECT_TRUE(app->Host()->Footer()->Text().starts_with("Administration")) << app->Host()->Footer()->Text();
    Testing::WaitIdleDraining(app);
    app->Dispose();

    // A manifest naming a module it does not host opens on its first one.
    ZiverurAppManifest manifest = ZiverurApps::Admin();
    // Changes a copy, so the shared Admin manifest keeps its value for the other tests.
    manifest.OpensOn = "nowhere";
    vt::testing::TempDirectory temp;
    ZiverurAppOptions options{.DataDir = (temp / "profile").string(), .AllowRemote = false, .Isolated = true};
    auto other = ZiverurAppComposition::BuildAsync(manifest, options).GetResult();
    // BuildAsync falls back to the first module here, whereas ZiverurHostShell::Create refuses an
    // unknown initial key, as ConstructionRefusals checks.
    EXPECT_EQ(other->Host()->Mounted()->Key(), "home");
    Testing::WaitIdleDraining(other);
    other->Dispose();
}

TEST_F(CompositionTest, AnInvalidManifestStopsComposition) {
    // The null registration function is what makes this manifest invalid. The refusing manifest
    // further down also ends in nullptr, and it gets as far as making its modules.
    ZiverurAppManifest manifest{"App", "app", {ModuleComposition{"home", nullptr}}, nullptr};
    auto task = ZiverurAppComposition::BuildAsync(manifest, m_options);
    // The fault is already in the task when BuildAsync returns, without any wait; GetResult then
    // throws it again.
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.GetResult(), vt::ArgumentException);
}

// A service that holds the container it came from, as services that resolve more later do.
struct ProviderKeeper {
    static constexpr std::string_view FullName = "Vantrel.Desktop.Tests.ProviderKeeper";
    // A strong pointer on purpose: the container keeps the keeper as a singleton and the keeper
    // keeps the container, so reference counts alone would never release either.
    std::shared_ptr<vt::ServiceProvider> Provider;
};
// Weak, so that watching the keeper does not keep it alive. It is global because the manifest
// takes a plain function pointer, which cannot capture a local.
std::weak_ptr<ProviderKeeper> g_keeper;

// A module whose shell cannot be made once the container has made a keeper of itself.
void RegisterRefusingModule(vt::ServiceCollection& services, const CompositionContext&) {
    services.AddSingleton<ProviderKeeper>([](vt::IServiceProvider& provider) {
        // The factory is given the interface, but only the concrete provider can hand out a shared
        // pointer to itself. The reference cast throws std::bad_cast if another kind of provider
        // is ever passed.
        auto keeper = std::make_shared<ProviderKeeper>(
            ProviderKeeper{dynamic_cast<vt::ServiceProvider&>(provider).shared_from_this()});
        g_keeper = keeper;
        return keeper;
    });
    // Resolves the keeper before throwing, so the ring between it and the container already exists
    // when the composition fails. Without that call the keeper would not be made and there would
    // be nothing to let go of.
    services.AddSingleton<Vantrel::Application::IHostedModule>(
        [](vt::IServiceProvider& provider) -> std::shared_ptr<Vantrel::Application::IHostedModule> {
            (void)provider.GetRequiredService<ProviderKeeper>();
            throw vt::InvalidOperationException("The refusing module has no port to read.");
        });
}

// BuildAsync has to break the ring itself on its way out, because the caller receives only a
// faulted task and has no container to dispose of.
TEST_F(CompositionTest, AFailedCompositionLetsGoOfWhatTheContainerMade) {
    ZiverurAppManifest manifest{"App", "app", {ModuleComposition{"refusing", &RegisterRefusingModule}}, nullptr};
    auto task = ZiverurAppComposition::BuildAsync(manifest, m_options);
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.GetResult(), vt::InvalidOperationException);
    // The keeper and the container held each other; nothing else holds either.
    EXPECT_TRUE(g_keeper.expired());
}

TEST(LoadModulesTest, FailuresAreReportedByKeyAndCancellationIsNot) {
    vt::CancellationTokenSource closing;
    vt::TaskCompletionSource<bool> slow;
    std::vector<std::string> failed;
    std::mutex mutex;
    // Writes each report as key, colon and message. The lock is there because a load may finish,
    // and so report, on another thread.
    auto record = [&](const std::string& key, std::exception_ptr failure) {
        std::lock_guard lock(mutex);
        failed.push_back(key + ": " + vt::MessageOf(failure));
    };
    // The coroutine reaches slow through the closure stored in the module's function, so modules
    // has to outlive loads, as it does here. The token is looked at only after slow completes,
    // which lets the test decide when.
    auto waitsThenHonoursCancel = [&](vt::CancellationToken token) -> vt::Task<> {
        co_await slow.Task();
        token.ThrowIfCancellationRequested();
    };
    auto cancelsOnItsOwn = [](vt::CancellationToken) -> vt::Task<> {
        throw vt::OperationCanceledException("The load gave up.");
        // Never reached, but it makes the lambda a coroutine, so the exception above is stored in
        // the task and not thrown at whoever starts the load.
        co_return;
    };
    std::vector<std::shared_ptr<Vantrel::Application::IHostedModule>> modules = {
        Module("first", testing::Fails("first broke")), Module("waits", waitsThenHonoursCancel),
        Module("fine"), Module("gave-up", cancelsOnItsOwn), Module("last", testing::Fails("last broke"))};
    // During this call first, gave-up and last fail and are reported, fine completes silently, and
    // waits suspends on slow. Gave-up is reported although it threw a cancellation, because
    // closing has not been cancelled: only a load stopped by the app's own closing is left out.
    auto loads = ZiverurAppComposition::LoadModulesAsync(modules, record, closing.Token());
    // The loads that do not suspend are all done: the others were started even though the first failed.
    EXPECT_EQ(failed, (std::vector<std::string>{"first: first broke", "gave-up: The load gave up.",
                                                "last: last broke"}));
    EXPECT_FALSE(loads.IsCompleted());
    // Cancelled before slow is released. The other way round, the waiting load could resume, find
    // nothing cancelled and end normally, and the test would not exercise a cancelled load.
    closing.Cancel();
    slow.SetResult(true);
    loads.Wait();
    // Still the three from before: the load that stopped because of closing added no entry.
    EXPECT_EQ(failed.size(), 3u);
}

TEST(LoadModulesTest, StartModulesRefusesMissingArguments) {
    try {
        (void)ZiverurAppComposition::StartModulesAsync(nullptr, {},
                                                       [](const std::string&, std::exception_ptr) {});
        // The returned task is discarded, so the refusal has to be thrown by the call itself.
        // Stored in the task it would go unseen and this line would run.
        ADD_FAILURE() << "no refusal";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "services");
    }
}

// Builds a small ZiverurApp by hand, without BuildAsync, so a test can record failures directly
// and read both places they go: the log kept in m_logs and the footer's tooltip.
class LoadFailureTest : public ::testing::Test {
protected:
    std::shared_ptr<vt::testing::MemoryLoggerProvider> m_logs =
        std::make_shared<vt::testing::MemoryLoggerProvider>();
    std::shared_ptr<ZiverurApp> m_app;
    // Stays null unless MakeApp is called with true.
    std::shared_ptr<FrameDispatcher> m_dispatcher;

    // Without a dispatcher a recorded failure shows in the footer at once; with one it waits for
    // the next drain. Has to be called first in each test, since m_app is null until then.
    void MakeApp(bool withDispatcher) {
        auto factory = vt::LoggerFactory::Create();
        factory->AddProvider(m_logs);
        vt::ServiceCollection services;
        services.AddSingleton<Vantrel::Markup::ControlRegistry>(Vantrel::Testing::TestControls());
        // Registered under the interface, which is the type the app's logging asks for; through
        // this factory its entries end up in m_logs.
        services.AddSingleton<vt::ILoggerFactory>(std::static_pointer_cast<vt::ILoggerFactory>(factory));
        auto scene = std::make_shared<UiScene>();
        if (withDispatcher) {
            m_dispatcher = std::make_shared<FrameDispatcher>();
            // The app is not handed the dispatcher itself, so the scene is the only way for it to
            // find one.
            scene->SetDispatcher(m_dispatcher);
        }
        auto host = ZiverurHostShell::Create({Module("home"), Module("ziverur")});
        m_app = std::make_shared<ZiverurApp>(scene, host, "profile", nullptr, nullptr,
                                             services.BuildServiceProvider());
    }
};

TEST_F(LoadFailureTest, FailuresAreLoggedUnderCarrowenLoadAndListedFirstLineOnly) {
    MakeApp(false);
    m_app->SetOfflineReason("no install");
    m_app->RecordLoadFailure(
        "ziverur", std::make_exception_ptr(vt::InvalidOperationException("The install refused.\nDetails.")));
    // The key is free text and need not belong to a hosted module: this app hosts only home and
    // ziverur.
    m_app->RecordLoadFailure("sign-in",
                             std::make_exception_ptr(vt::InvalidOperationException("No account.")));

    // One line for each entry, joined by a carriage return and line feed, with the offline reason
    // first. "The install refused.\nDetails." is cut at its line break, so "Details." does not
    // appear.
    EXPECT_EQ(m_app->Host()->Footer()->Tooltip(), "Offline: no install.\r\nziverur did not load: The install "
                                                  "refused.\r\nsign-in did not load: No account.");
    auto entries = m_logs->EntriesOf("Carrowen.Load");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Level, vt::LogLevel::Error);
    // The log message leaves out the failure's text, which travels in full as the entry's
    // exception.
    EXPECT_EQ(entries[0].Message, "ziverur did not load");
    EXPECT_TRUE(entries[0].Exception);
    EXPECT_EQ(entries[1].Message, "sign-in did not load");
    ASSERT_EQ(m_app->LoadFailures().size(), 2u);
    EXPECT_EQ(m_app->LoadFailures()[0].first, "ziverur");
}

TEST_F(LoadFailureTest, StartProblemsAreLoggedAsWarningsAndListedAfterTheFailures) {
    MakeApp(false);
    m_app->RecordLoadFailure("sign-in",
                             std::make_exception_ptr(vt::InvalidOperationException("No account.")));
    Vantrel::Desktop::testing::FakeModule ziverur("ziverur");
    ziverur.Problems = {"map.view.json has no layer 'ports'.\nDetails.", "layers[]: a layer without an id"};
    m_app->RecordStartProblems(ziverur);
    // A module without problems adds neither a log entry nor a tooltip line, so the counts below
    // come from ziverur and the sign-in failure alone.
    m_app->RecordStartProblems(Vantrel::Desktop::testing::FakeModule("home"));

    EXPECT_EQ(
        m_app->Host()->Footer()->Tooltip(),
        "sign-in did not load: No account.\r\nziverur started with a problem: map.view.json has no layer "
        "'ports'.\r\nziverur started with a problem: layers[]: a layer without an id");
    auto entries = m_logs->EntriesOf("Carrowen.Load");
    // One error for the sign-in failure and one warning for each of the two problems, in the order
    // they were recorded.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].Level, vt::LogLevel::Warning);
    // The log keeps the whole problem, line break and "Details." included, while the tooltip above
    // shows only its first line.
    EXPECT_EQ(entries[1].Message,
              "ziverur started with a problem: map.view.json has no layer 'ports'.\nDetails.");
    EXPECT_EQ(entries[2].Message, "ziverur started with a problem: layers[]: a layer without an id");
    EXPECT_EQ(m_app->StartProblems().size(), 2u);
    EXPECT_EQ(m_app->LoadFailures().size(), 1u) << "a start problem is no failure";
}

TEST_F(LoadFailureTest, FailuresFromOtherThreadsReachTheFooterAtTheNextFrame) {
    MakeApp(true);
    std::thread first(
        [&] { m_app->RecordLoadFailure("a", std::make_exception_ptr(vt::InvalidOperationException("A."))); });
    // Joined before the second thread starts, so a is recorded before b and the order in the
    // tooltip is fixed.
    first.join();
    std::thread second(
        [&] { m_app->RecordLoadFailure("b", std::make_exception_ptr(vt::InvalidOperationException("B."))); });
    second.join();
    // Logged at once, shown only when the frame drains its queue.
    EXPECT_EQ(m_logs->EntriesOf("Carrowen.Load").size(), 2u);
    // The tooltip has no value at all yet, which is not the same as an empty text.
    EXPECT_FALSE(m_app->Host()->Footer()->Tooltip().has_value());
    // Stands in for the frame: the queued footer updates run here, on the thread that drains and
    // not on those that recorded the failures.
    m_dispatcher->Drain();
    EXPECT_EQ(m_app->Host()->Footer()->Tooltip(), "a did not load: A.\r\nb did not load: B.");
}

TEST(HostShellTest, ConstructionRefusals) {
    // One refusal: the arguments for Create, and the message and parameter name expected back. The
    // settings flag says whether a settings surface is passed.
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<Vantrel::Application::IHostedModule>> modules;
        std::optional<std::string> initialKey;
        bool settings;
        const char* message;
        const char* parameter;
    };
    // The shared key case lists a, b, b, a and expects 'a'. A scan that stopped at the first
    // repeat would meet the second b and report 'b'; the message names the earliest module whose
    // key is shared. The settings case is refused only because a surface is passed along with it.
    const std::vector<Case> cases = {
        {"none", {}, std::nullopt, false, "A host with no modules is an empty window.", "modules"},
        {"shared key",
         {Module("a"), Module("b"), Module("b"), Module("a")},
         std::nullopt,
         false,
         "Two modules share the key 'a'.",
         "modules"},
        {"settings key beside a surface",
         {Module("a"), Module("settings")},
         std::nullopt,
         true,
         "A module takes the key 'settings', which is the host's Settings row.",
         "modules"},
        {"unknown initial key",
         {Module("a"), Module("b")},
         "c",
         false,
         "No module 'c' to open on; hosted: a, b.",
         "initialKey"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ZiverurHostShell::Create(c.modules, c.initialKey,
                                     c.settings ? std::make_shared<TextBlock>("s") : nullptr);
            ADD_FAILURE() << "no refusal";
        } catch (const vt::ArgumentException& e) {
            // ArgumentException appends the parameter to its message, so the first case reads "A
            // host with no modules is an empty window. (Parameter 'modules')".
            EXPECT_EQ(e.Message(), std::string(c.message) + " (Parameter '" + c.parameter + "')");
        }
    }
    // Without a settings surface a module may take the key, and there is no Settings row.
    auto shell = ZiverurHostShell::Create({Module("a"), Module("settings")}, "settings");
    EXPECT_EQ(shell->Mounted()->Key(), "settings");
    // Two rows for two modules: the row named settings is the module's own, and the host adds
    // none.
    EXPECT_EQ(shell->RailEntries().size(), 2u);
    EXPECT_EQ(shell->AppBarTitle(), "Carrowen");
}

TEST(HostServicesTest, AttachOnceAndConfirmWithoutChromeIsFalse) {
    ZiverurHostServices services;
    // Before Attach there is no scene to ask in, so the answer is no at once and nobody waits for
    // a dialog that cannot appear.
    EXPECT_FALSE(services.ConfirmAsync("t", "m", "OK").GetResult());
    services.Notify("Saved.", 1);
    // A notice given before the chrome is attached is kept and can still be read back.
    EXPECT_EQ(services.LastNotice(), "Saved.");
    auto scene = std::make_shared<UiScene>();
    auto status = std::make_shared<TextBlock>();
    EXPECT_THROW(services.Attach(nullptr, scene), vt::ArgumentNullException);
    // Succeeds although the call before it was refused, so a refused Attach does not use up the
    // single one allowed.
    services.Attach(status, scene);
    try {
        // Refused even with the very same status and scene; what counts is that one attachment has
        // been made.
        services.Attach(status, scene);
        ADD_FAILURE() << "no refusal";
    } catch (const vt::InvalidOperationException& e) {
        EXPECT_EQ(e.Message(),
                  "the host chrome is already attached; a second host would silently take over every "
                  "module's notices.");
    }
    vt::CancellationTokenSource cancelled;
    // Cancelled before the question is asked, so the answer is false without anyone pressing a
    // button and the test cannot hang.
    cancelled.Cancel();
    auto answer = services.ConfirmAsync("Delete", "Delete it?", "Delete", cancelled.Token());
    EXPECT_FALSE(answer.GetResult());
    // The one dialog comes from the confirmation asked after Attach, and the scene lists it even
    // though the cancelled token gave the answer. The first confirmation had no scene to add to.
    EXPECT_EQ(scene->Dialogs().size(), 1u);
}

} // namespace
} // namespace Vantrel::Desktop
