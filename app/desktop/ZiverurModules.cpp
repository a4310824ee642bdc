#include "Desktop/ZiverurModules.h"

#include "Accounting/Agents/AccountingToolset.h"
#include "Accounting/Application/AccountingClientRegistration.h"
#include "Accounting/Presentation/AccountingHostedModule.h"
#include "Administration/Application/AdministrationServices.h"
#include "Administration/Platform/PlatformClient.h"
#include "Administration/Presentation/AdministrationHostedModule.h"
#include "Chat/Data/Application/ChatClientRegistration.h"
#include "Chat/Workspace/Composition/ChatModuleRegistration.h"
#include "Communications/Agents/CommunicationsToolset.h"
#include "Communications/Application/CommunicationsRegistration.h"
#include "Communications/Presentation/CommunicationsHostedModule.h"
#include "DataFactory/Agents/DataFactoryToolset.h"
#include "DataFactory/Application/DataFactoryRegistration.h"
#include "DataFactory/Presentation/DataFactoryHostedModule.h"
#include "Desktop/AccountingShellNavigator.h"
#include "Desktop/HostServiceNames.h"
#include "Desktop/HostSettingKeys.h"
#include "Desktop/Identity/IdentityServiceCollectionExtensions.h"
#include "Desktop/InstallConnectionStore.h"
#include "Desktop/InstallSignIn.h"
#include "Desktop/InstallTileCache.h"
#include "Desktop/ProfileEnvironmentMemory.h"
#include "Desktop/ZiverurDataApi.h"
#include "Desktop/ZiverurHostServices.h"
#include "Desktop/ZiverurRegistrations.h"
#include "Identity/IAccessTokenSource.h"
#include "Monitor/Agents/MonitorToolset.h"
#include "Monitor/Application/MonitorClientRegistration.h"
#include "Monitor/Presentation/MonitorHostedModule.h"
#include "Ziverur/Application/ZiverurClientRegistration.h"
#include "Ziverur/Application/ZiverurServiceNames.h"
#include "Ziverur/Presentation/ZiverurModuleRegistration.h"

#include "vt/http_client.h"
#include "vt/timespan.h"

namespace Vantrel::Desktop {

namespace {

// Port clients always get a relay to fail against: the chosen one, else the offline one.
std::shared_ptr<Application::Relay::RelayClient> ClientRelay(vt::ServiceCollection& services,
                                                             const CompositionContext& context) {
    return ZiverurDataApi::ClientRelay(services, context);
}

// Who the registered sign-in session signs in as: the account's object id in its tenant, else its user
// principal name; none while nobody is signed in, or when the relay signs in some other way.
Chat::Application::RelayChatRemote::SubjectSource SignedInSubject(vt::ServiceCollection& services) {
    std::shared_ptr<Identity::MsalSignInSession> session;
    for (const auto& descriptor : services.Descriptors())
        if (descriptor.ServiceType == typeid(Identity::MsalSignInSession) && !descriptor.ServiceKey && descriptor.Instance)
            session = std::static_pointer_cast<Identity::MsalSignInSession>(descriptor.Instance);
    if (!session) return {};
    return [session]() -> std::optional<std::string> {
        const auto account = session->Account();
        if (!account) return std::nullopt;
        if (account->Oid && !account->Oid->empty()) return account->TenantId.value_or("") + "/" + *account->Oid;
        if (account->Upn.empty()) return std::nullopt;
        return account->Upn;
    };
}

void RegisterCommunicationsClient(vt::ServiceCollection& services, const CompositionContext& context) {
    Communications::Application::CommunicationsClientRegistration::AddCommunicationsClient(
        services, ClientRelay(services, context));
}

void RegisterMonitorClient(vt::ServiceCollection& services, const CompositionContext& context) {
    Monitor::Application::AddMonitorClient(services, ClientRelay(services, context));
}

void RegisterZiverur(vt::ServiceCollection& services, const CompositionContext& context) {
    // The module's port clients (with the tile clients) and its services, its hosted module and settings
    // contributor, the map's aerial tiles over the install's tile cache, and accounting's party editors.
    Ziverur::Application::ZiverurClientRegistration::AddZiverurClient(services,
                                                                      ClientRelay(services, context));
    AddZiverurModule(services);
    Ziverur::Presentation::ZiverurModuleRegistration::AddZiverurModule(services);
    auto relay = ZiverurDataApi::RelayFor(services, context);
    if (!services.Contains<ZiverurMapTiles>()) {
        const std::string dataDir = context.Options.DataDir;
        services.AddSingleton<ZiverurMapTiles>([dataDir, relay](vt::IServiceProvider& provider) {
            std::shared_ptr<vt::ILogger> logger;
            if (auto factory = provider.GetService<vt::ILoggerFactory>())
                logger = factory->CreateLogger("Vantrel.Ziverur.InstallTileCache");
            return std::make_shared<ZiverurMapTiles>(
                InstallTileCache::Aerials(ZiverurModules::TileHttpClient(), dataDir, relay, logger));
        });
    }
    AddZiverurAccountingEditors(services);
}

void RegisterAccounting(vt::ServiceCollection& services, const CompositionContext& context) {
    using Accounting::Application::Hosting::IAccountingHostServices;
    // The accounting module's notices and confirmations go through the host's own chrome.
    services.AddSingleton<IAccountingHostServices>([](vt::IServiceProvider& provider) {
        return std::static_pointer_cast<IAccountingHostServices>(
            provider.GetRequiredService<ZiverurHostServices>());
    });
    // Other modules open accounting destinations through the rail of the module's own shell.
    services.AddSingleton<Accounting::Presentation::AccountingNavigatorFactory>(
        std::make_shared<Accounting::Presentation::AccountingNavigatorFactory>(
            Accounting::Presentation::AccountingNavigatorFactory{[](std::shared_ptr<ModuleShell> shell) {
                return std::static_pointer_cast<Accounting::Application::Hosting::IAccountingNavigator>(
                    std::make_shared<AccountingShellNavigator>(std::move(shell)));
            }}));
    Accounting::Application::AccountingClientRegistration::AddAccountingClient(
        services, ClientRelay(services, context));
    Accounting::Presentation::AccountingModuleRegistration::AddAccountingModule(services);
    Accounting::Agents::AddAccountingAgentTools(services);
}

void RegisterChat(vt::ServiceCollection& services, const CompositionContext& context) {
    using Chat::Composition::ChatAppOptions;
    // The chat folder is the data folder named at launch; a shared profile keeps its chats in the
    // per-user chat folder. Synchronisation with the install runs only with --allow-remote.
    Chat::Composition::ChatModuleRegistration::AddChatModule(
        services, std::make_shared<const ChatAppOptions>(ChatAppOptions{
                      .Args = vt::ReadOnlyList<std::string>::Empty(),
                      .DataDir = context.Options.Isolated ? std::optional<std::string>(context.Options.DataDir)
                                                          : std::nullopt,
                      .AllowRemote = context.Options.AllowRemote,
                      .ZozirBaseUrl = std::nullopt,
                      .AgentEndpoint = std::nullopt}));
    // Each account signed in on the profile has a chat workspace of its own.
    auto subject = SignedInSubject(services);
    if (subject) services.AddSingleton<Chat::Composition::ChatAccount>(
        std::make_shared<Chat::Composition::ChatAccount>(Chat::Composition::ChatAccount{subject}));
    // The chat store keeps working from its local cache without a relay; it is never handed the
    // offline one.
    if (auto relay = ZiverurDataApi::RelayFor(services, context))
        Chat::Application::ChatClientRegistration::AddChatClient(services, relay, std::move(subject));
}

void RegisterAdministration(vt::ServiceCollection& services, const CompositionContext& context) {
    Administration::AddAdministrationModule(services,
                                            Administration::Application::AdministrationEdition::Customer);
    if (context.HostSettings) {
        services.AddSingleton<Administration::Application::IEnvironmentMemory>(
            std::make_shared<ProfileEnvironmentMemory>(
                std::static_pointer_cast<IHostSettingsStore>(context.HostSettings)));
    }
    // The platform's address and the user's token. A saved install with a platform address is the
    // install road: its session signs in and its token goes to that address only. Otherwise the
    // profile's platform setting: that address is typed by hand, so the install's token never goes
    // there; only the profile's own sign-in (signin.json) is attached, and without one no token.
    using Administration::Application::ISignIn;
    std::optional<vt::Uri> platform;
    std::shared_ptr<Identity::IAccessTokenSource> tokens;
    if (auto install = InstallConnectionStore::Read(context.Options);
        install && install->ApiUrl && !install->ApiUrl->empty()) {
        if (auto address = HostSettingKeys::PlatformAddress(*install->ApiUrl)) {
            auto session = InstallSignIn::SessionFor(services, *install, context.Options);
            services.AddSingleton<ISignIn>(std::make_shared<InstallSessionSignIn>(session));
            tokens = InstallSessionTokens::For(session);
            platform = address;
        }
    }
    if (!platform) {
        if (auto signIn = SignInProfile::Read(context.Options.DataDir)) {
            // The relay signs in with the same profile sign-in: one session for both.
            auto session =
                InstallSignIn::ProfileSession(services, Identity::SignInOptions::FromConfiguration(signIn));
            services.TryAddSingleton<Identity::MsalSignInSession>(session);
            Identity::IdentityServiceCollectionExtensions::AddUserSignIn(services, signIn);
            services.AddSingleton<ISignIn>(
                std::make_shared<InstallSessionSignIn>(std::make_shared<MsalInstallSession>(session)));
            tokens = session;
        }
        if (context.HostSettings) {
            if (auto text = context.HostSettings->Get(HostSettingKeys::PlatformUrl))
                platform = HostSettingKeys::PlatformAddress(*text);
        }
    }
    if (!platform || Administration::Platform::PlatformHttp::Refusal(platform->AbsoluteUri())) return;
    Administration::Application::AdministrationRegistration::AddAdministrationClient(
        services, [address = platform->AbsoluteUri(), tokens](vt::IServiceProvider&) {
            return Administration::Platform::PlatformHttp::Create(address, tokens);
        });
}

void RegisterDataFactory(vt::ServiceCollection& services, const CompositionContext& context) {
    DataFactory::Application::DataFactoryRegistration::AddDataFactoryClient(services,
                                                                            ClientRelay(services, context));
    DataFactory::Presentation::AddDataFactoryModule(services);
    services.AddSingleton<DataFactory::DataFactoryAppOptions>(
        std::make_shared<DataFactory::DataFactoryAppOptions>(
            DataFactory::DataFactoryAppOptions{.DataDir = context.Options.DataDir}));
    DataFactory::Agents::AddDataFactoryAgentTools(services);
}

void RegisterMonitor(vt::ServiceCollection& services, const CompositionContext& context) {
    Monitor::Application::AddMonitorClient(services, ClientRelay(services, context));
    Monitor::AddMonitorModule(services);
    Monitor::Agents::AddMonitorAgentTools(services);
}

void RegisterCommunications(vt::ServiceCollection& services, const CompositionContext& context) {
    Communications::Application::CommunicationsClientRegistration::AddCommunicationsClient(
        services, ClientRelay(services, context));
    Communications::CommunicationsModuleRegistration::AddCommunicationsModule(services);
    Communications::Agents::AddCommunicationsAgentTools(services);
}

} // namespace

const ModuleComposition& ZiverurModules::CommunicationsClient() {
    static const ModuleComposition entry{"communications", &RegisterCommunicationsClient};
    return entry;
}

const ModuleComposition& ZiverurModules::MonitorClient() {
    static const ModuleComposition entry{"monitor", &RegisterMonitorClient};
    return entry;
}

std::shared_ptr<vt::http::HttpClient> ZiverurModules::TileHttpClient() {
    static const std::shared_ptr<vt::http::HttpClient> client = [] {
        auto http = std::make_shared<vt::http::HttpClient>();
        http->SetTimeout(vt::TimeSpan::FromSeconds(30));
        http->SetMaxResponseContentBufferSize(int64_t{8} << 20);
        return http;
    }();
    return client;
}

const ModuleComposition& ZiverurModules::Ziverur() {
    static const ModuleComposition entry{"ziverur", &RegisterZiverur};
    return entry;
}

const ModuleComposition& ZiverurModules::Accounting() {
    static const ModuleComposition entry{"accounting", &RegisterAccounting};
    return entry;
}

const ModuleComposition& ZiverurModules::Chat() {
    static const ModuleComposition entry{"chat", &RegisterChat};
    return entry;
}

const ModuleComposition& ZiverurModules::Administration() {
    static const ModuleComposition entry{"administration", &RegisterAdministration};
    return entry;
}

const ModuleComposition& ZiverurModules::DataFactory() {
    static const ModuleComposition entry{"datafactory", &RegisterDataFactory};
    return entry;
}

const ModuleComposition& ZiverurModules::Monitor() {
    static const ModuleComposition entry{"monitor", &RegisterMonitor};
    return entry;
}

const ModuleComposition& ZiverurModules::Communications() {
    static const ModuleComposition entry{"communications", &RegisterCommunications};
    return entry;
}

} // namespace Vantrel::Desktop
