#include "Chat/Workspace/Composition/ChatModuleRegistration.h"

#include "Chat/Data/Application/ChatRemoteSync.h"
#include "Chat/Data/Application/IZozirSync.h"
#include "Chat/Data/Storage/IChatStore.h"
#include "Chat/Data/Storage/LocalChatCache.h"

#include "TempDirectory.h"

#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/KeyEvent.h"

#include "TestSupport/TestControls.h"
#include "vt/environment.h"
#include "vt/io.h"

#include <gtest/gtest.h>

namespace Vantrel::Chat::Composition {
namespace {

int CountOf(const vt::ServiceCollection& services, std::type_index type) {
    int count = 0;
    for (const auto& d : services.Descriptors())
        if (d.ServiceType == type) ++count;
    return count;
}

std::shared_ptr<const ChatAppOptions> OptionsFor(const std::string& folder) {
    return std::make_shared<const ChatAppOptions>(
        ChatAppOptions{.Args = vt::ReadOnlyList<std::string>::Empty(), .DataDir = folder, .AllowRemote = false});
}

} // namespace

TEST(ChatAppOptionsTests, RemoteEnabledFollowsTheFlagElseTheAbsenceOfAFolder) {
    struct Case {
        std::optional<bool> allow;
        std::optional<std::string> dir;
        bool enabled;
    };
    const std::vector<Case> cases = {{std::nullopt, std::nullopt, true}, {std::nullopt, "/tmp/chat", false},
                                     {false, std::nullopt, false},       {false, "/tmp/chat", false},
                                     {true, "/tmp/chat", true},          {true, std::nullopt, true}};
    for (const auto& c : cases) {
        ChatAppOptions options{.DataDir = c.dir, .AllowRemote = c.allow};
        EXPECT_EQ(options.RemoteEnabled(), c.enabled) << ToString(options);
    }
}

TEST(ChatAppOptionsTests, ChatDirForKeepsAGivenFolderAndDefaultsUnderTheProfile) {
    EXPECT_EQ(ChatAppOptions::ChatDirFor(std::string("/data/chats")), "/data/chats");
    const auto home = vt::Environment::GetFolderPath(vt::Environment::SpecialFolder::UserProfile);
    EXPECT_EQ(ChatAppOptions::ChatDirFor(std::nullopt), vt::Path::Combine(vt::Path::Combine(home, ".vantrel"), "chat"));
}

TEST(ChatModuleRegistrationTests, RegisteringTwiceKeepsOneOfEachAndBothTypesGiveOneModule) {
    vt::testing::TempDirectory temp;
    vt::ServiceCollection services;
    services.AddSingleton<Vantrel::Markup::ControlRegistry>(Vantrel::Testing::TestControls());
    FrameDispatcherRegistration::AddFrameDispatcher(services);
    ChatModuleRegistration::AddChatModule(services, OptionsFor(temp.Path().string()));
    ChatModuleRegistration::AddChatModule(services, OptionsFor((temp / "other").string()));
    for (const auto type : {std::type_index(typeid(ChatAppOptions)), std::type_index(typeid(ChatHostedModule)),
                            std::type_index(typeid(Vantrel::Application::IHostedModule)),
                            std::type_index(typeid(Storage::IChatStore)),
                            std::type_index(typeid(Application::ChatRemoteSync)),
                            std::type_index(typeid(Application::IZozirSync))})
        EXPECT_EQ(CountOf(services, type), 1) << type.name();

    auto provider = services.BuildServiceProvider();
    EXPECT_EQ(provider->GetRequiredService<ChatAppOptions>()->DataDir, std::optional<std::string>(temp.Path().string()));
    auto modules = provider->GetServices<Vantrel::Application::IHostedModule>();
    ASSERT_EQ(modules.size(), 1u);
    auto module = provider->GetRequiredService<ChatHostedModule>();
    EXPECT_EQ(std::static_pointer_cast<Vantrel::Application::IHostedModule>(module), modules.front());
    EXPECT_EQ(module->Key(), "chat");
    EXPECT_EQ(module->Label(), "Chat");
    EXPECT_EQ(module->Glyph(), IconGlyph::Chat);
    EXPECT_EQ(module->Shell(), module->App().Shell);
    // The host's scene offers the module its shortcuts: the app's own find key is taken, a plain key is not.
    KeyEvent find;
    find.Key = Key::F;
    find.Modifiers = KeyModifiers::Control;
    EXPECT_TRUE(module->HandleShortcut(find));
    find.Modifiers = KeyModifiers::None;
    EXPECT_FALSE(module->HandleShortcut(find));
    // The store lives in the chat folder's cache; synchronisation is off for a named folder.
    auto store = std::dynamic_pointer_cast<Storage::LocalChatCache>(provider->GetRequiredService<Storage::IChatStore>());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Folder(), (temp / "cache").string());
    EXPECT_FALSE(provider->GetRequiredService<Application::ChatRemoteSync>()->Enabled());
    provider->Dispose();
}

TEST(ChatModuleRegistrationTests, MissingArgumentsAreRefusedAndAHostsOwnStoreIsKept) {
    vt::ServiceCollection services;
    services.AddSingleton<Vantrel::Markup::ControlRegistry>(Vantrel::Testing::TestControls());
    try {
        ChatModuleRegistration::AddChatModule(services, nullptr);
        ADD_FAILURE() << "no refusal";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "options");
    }
    vt::testing::TempDirectory temp;
    auto own = std::make_shared<Storage::LocalChatCache>((temp / "own").string());
    services.AddSingleton<Storage::IChatStore>(std::shared_ptr<Storage::IChatStore>(own));
    ChatModuleRegistration::AddChatModule(services, OptionsFor(temp.Path().string()));
    auto provider = services.BuildServiceProvider();
    EXPECT_EQ(provider->GetRequiredService<Storage::IChatStore>(), own);
}

TEST(ChatHostedModuleTests, LoadRunsReloadOnTheFrameThreadAndRefusesACancelledToken) {
    vt::testing::TempDirectory temp;
    vt::ServiceCollection services;
    services.AddSingleton<Vantrel::Markup::ControlRegistry>(Vantrel::Testing::TestControls());
    FrameDispatcherRegistration::AddFrameDispatcher(services);
    ChatModuleRegistration::AddChatModule(services, OptionsFor(temp.Path().string()));
    auto provider = services.BuildServiceProvider();
    auto module = provider->GetRequiredService<ChatHostedModule>();
    vt::CancellationTokenSource cancelled;
    cancelled.Cancel();
    auto refused = module->LoadAsync(cancelled.Token());
    EXPECT_TRUE(refused.IsCanceled());
    auto loaded = module->LoadAsync();
    EXPECT_TRUE(loaded.IsCompletedSuccessfully());
}

} // namespace Vantrel::Chat::Composition
