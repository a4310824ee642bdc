#include "Chat/Workspace/Composition/ChatModuleRegistration.h"

#include "Chat/Runtime/Agents/AgentToolAssembly.h"
#include "Chat/Data/Application/ChatRemoteSync.h"
#include "Chat/Runtime/Application/ChatServiceRegistration.h"
#include "Chat/Runtime/Application/ClientModelProbe.h"
#include "Chat/Data/Application/IChatRemote.h"
#include "Chat/Data/Application/ZozirSync.h"
#include "Chat/Workspace/Composition/ChatAppComposition.h"
#include "Chat/Workspace/Composition/SingleThreadedPump.h"
#include "Chat/Data/Storage/ChatWorkspaceFolder.h"
#include "Chat/Data/Storage/LocalChatCache.h"

#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/environment.h"
#include "vt/io.h"


namespace Vantrel::Chat::Composition {

using Vantrel::Application::IHostedModule;
using Vantrel::Chat::Application::ChatRemoteSync;
using Vantrel::Chat::Storage::IChatStore;

std::string ChatAppOptions::ChatDirFor(const std::optional<std::string>& dataDir) {
    if (dataDir) return *dataDir;
    const auto home = vt::Environment::GetFolderPath(vt::Environment::SpecialFolder::UserProfile);
    return vt::Path::Combine(vt::Path::Combine(home, ".vantrel"), "chat");
}

vt::ServiceCollection& ChatModuleRegistration::AddChatModule(vt::ServiceCollection& services,
                                                             std::shared_ptr<const ChatAppOptions> options) {
    vt::ArgumentException::ThrowIfNull(options, "options");
    services.TryAddSingleton<ChatAppOptions>(std::const_pointer_cast<ChatAppOptions>(std::move(options)));
    AddChatCore(services);
    services.TryAddEnumerable<IHostedModule, ChatHostedModule>(
        vt::ServiceLifetime::Singleton, [](vt::IServiceProvider& provider) {
            return std::make_shared<ChatHostedModule>(provider, provider.GetRequiredService<ChatAppOptions>());
        });
    // Resolved as itself it is the one among the hosted modules.
    services.TryAddSingleton<ChatHostedModule>([](vt::IServiceProvider& provider) {
        std::shared_ptr<ChatHostedModule> found;
        int count = 0;
        for (const auto& module : provider.GetServices<IHostedModule>()) {
            if (auto chat = std::dynamic_pointer_cast<ChatHostedModule>(module)) {
                found = chat;
                ++count;
            }
        }
        if (count != 1)
            throw vt::InvalidOperationException(
                count == 0 ? "No chat hosted module is registered among the hosted modules."
                           : "More than one chat hosted module is registered among the hosted modules.");
        return found;
    });
    return services;
}

vt::ServiceCollection& ChatModuleRegistration::AddChatCore(vt::ServiceCollection& services) {
    using P = vt::IServiceProvider;
    using Storage::ChatWorkspaceFolder;
    // One account's records are kept apart from another's who signs in on the same profile.
    services.TryAddSingleton<ChatWorkspace>([](P& provider) {
        const auto options = provider.GetRequiredService<ChatAppOptions>();
        auto workspace = std::make_shared<ChatWorkspace>();
        workspace->ChatFolder = ChatAppOptions::ChatDirFor(options->DataDir);
        if (auto account = provider.GetService<ChatAccount>(); account && account->Subject)
            workspace->Subject = account->Subject();
        else if (auto remote = provider.GetService<Application::IChatRemote>())
            workspace->Subject = remote->Subject();
        if (workspace->Subject && workspace->Subject->empty()) workspace->Subject.reset();
        (void)ChatWorkspaceFolder::AdoptEarlier(workspace->ChatFolder);
        workspace->Folder = ChatWorkspaceFolder::For(workspace->ChatFolder, workspace->Subject);
        return workspace;
    });
    services.TryAddSingleton<IChatStore>([](P& provider) -> std::shared_ptr<IChatStore> {
        return std::make_shared<Storage::LocalChatCache>(
            ChatWorkspaceFolder::CacheOf(provider.GetRequiredService<ChatWorkspace>()->Folder));
    });
    services.TryAddSingleton<ChatRemoteSync>([](P& provider) {
        const auto options = provider.GetRequiredService<ChatAppOptions>();
        auto store = provider.GetRequiredService<IChatStore>();
        ChatRemoteSync::Opener opener;
        auto remote = provider.GetService<Application::IChatRemote>();
        if (remote) opener = [remote] { return remote->OpenStore(); };
        auto marker = std::dynamic_pointer_cast<Storage::IChatSyncMarker>(store);
        auto sync = std::make_shared<ChatRemoteSync>(
            store, std::move(opener), [](const std::string& line) { ChatAppComposition::WriteDiagnostic(line); },
            options->RemoteEnabled(), std::move(marker));
        // The local cache synchronises only with the workspace of the account it was first synchronised under.
        if (remote) sync->SetSubject([remote] { return remote->Subject(); });
        return sync;
    });
    services.TryAddSingleton<Application::IZozirSync>([](P& provider) -> std::shared_ptr<Application::IZozirSync> {
        return std::make_shared<Application::ZozirSync>(provider.GetRequiredService<ChatRemoteSync>());
    });
    services.TryAddSingleton<AgentToolAssembly>([](P& provider) {
        return std::make_shared<AgentToolAssembly>(provider.GetServices<IAgentToolSource>());
    });
    services.TryAddSingleton<IAgentToolCatalog>([](P& provider) -> std::shared_ptr<IAgentToolCatalog> {
        return provider.GetRequiredService<AgentToolAssembly>();
    });
    services.TryAddSingleton<Application::IModelProbe>([](P& provider) -> std::shared_ptr<Application::IModelProbe> {
        return std::make_shared<Application::ClientModelProbe>(
            provider.GetService<Application::IModelClientFactory>());
    });
    Application::ChatServiceRegistration::AddChatServices(services);
    return services;
}

// --- the hosted module ---------------------------------------------------------------------------------

ChatHostedModule::ChatHostedModule(vt::IServiceProvider& services, std::shared_ptr<const ChatAppOptions> options)
    : m_options(std::move(options)) {
    vt::ArgumentException::ThrowIfNull(m_options, "options");
    m_app = Compose(m_options, services);
}

ChatApp ChatHostedModule::Compose(std::shared_ptr<const ChatAppOptions> options, vt::IServiceProvider& services) {
    vt::ArgumentException::ThrowIfNull(options, "options");
    auto* provider = &services;
    return SingleThreadedPump::Run<ChatApp>(
        [options, provider] { return ChatAppComposition::BuildAsync(*options, *provider); });
}

vt::Task<> ChatHostedModule::LoadAsync(vt::CancellationToken cancellation) {
    auto dispatcher = m_app.Dispatcher;
    if (dispatcher && !dispatcher->IsOwnerThread()) co_await FrameSwitchAwaitable(dispatcher);
    cancellation.ThrowIfCancellationRequested();
    if (m_app.Reload) m_app.Reload();
}

void ChatHostedModule::Ask(const std::string& question) {
    if (m_app.Ask) m_app.Ask(question);
}

void ChatHostedModule::UseWindowTheme(std::function<void(bool isLight)> apply) {
    if (m_app.UseWindowTheme) m_app.UseWindowTheme(std::move(apply));
}

void ChatHostedModule::WindowThemeChanged(bool isLight) {
    if (m_app.WindowThemeChanged) m_app.WindowThemeChanged(isLight);
}

void ChatHostedModule::Dispose() {
    // Resolved as itself and among the hosted modules, it is disposed once for each.
    if (m_closed) return;
    m_closed = true;
    if (m_app.Close) (void)m_app.Close(CloseBound());
}

bool ChatHostedModule::HandleShortcut(const KeyEvent& e) {
    const auto& handler = m_app.Scene ? m_app.Scene->AcceleratorHandler() : UiScene::AcceleratorFunction();
    return handler && handler(e);
}

} // namespace Vantrel::Chat::Composition
