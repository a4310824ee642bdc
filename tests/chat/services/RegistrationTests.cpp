#include "Chat/Runtime/Application/AgentService.h"
#include "Chat/Runtime/Application/ChatServiceRegistration.h"
#include "Chat/Runtime/Application/ClientModelProbe.h"
#include "Chat/Runtime/Application/ConnectionProbeService.h"
#include "Chat/Runtime/Application/DiagnosticsReport.h"
#include "Chat/Runtime/Application/HomeService.h"
#include "Chat/Runtime/Application/RunnerRegistry.h"
#include "Chat/Runtime/Application/ScheduleService.h"
#include "Chat/Runtime/Application/SettingsService.h"
#include "Chat/Runtime/Application/WorkflowService.h"

#include "TestSupport/ServiceFixture.h"

namespace {

using namespace chat_tests;
using namespace Vantrel::Chat::Application;

TEST_F(ServiceTest, RegistrationAddsEachServiceOnceAndKeepsWhatWasThere) {
    vt::ServiceCollection services;
    services.AddSingleton<Vantrel::Chat::Storage::IChatStore>(
        std::shared_ptr<Vantrel::Chat::Storage::IChatStore>(cache));
    services.AddSingleton<IZozirSync>(std::shared_ptr<IZozirSync>(mirror));
    services.AddSingleton<IModelProbe>(std::shared_ptr<IModelProbe>(std::make_shared<ClientModelProbe>()));
    auto launcher = std::make_shared<NoRunLauncher>();
    services.AddSingleton<IRunLauncher>(std::shared_ptr<IRunLauncher>(launcher));

    ChatServiceRegistration::AddChatServices(services);
    const auto once = services.Descriptors().size();
    ChatServiceRegistration::AddChatServices(services);
    EXPECT_EQ(services.Descriptors().size(), once);

    auto provider = services.BuildServiceProvider();
    EXPECT_EQ(provider->GetServices<IRunLauncher>().size(), 1u);
    EXPECT_EQ(provider->GetRequiredService<IRunLauncher>().get(), launcher.get());
    EXPECT_TRUE(provider->GetRequiredService<AgentService>());
    EXPECT_TRUE(provider->GetRequiredService<SettingsService>());
    EXPECT_TRUE(provider->GetRequiredService<RunnerRegistry>());
    EXPECT_TRUE(provider->GetRequiredService<ConnectionProbeService>());
    EXPECT_TRUE(provider->GetRequiredService<WorkflowService>());
    EXPECT_EQ(provider->GetRequiredService<AgentService>(), provider->GetRequiredService<AgentService>());
    EXPECT_EQ(provider->GetRequiredService<HomeService>()->ColumnsAsync().GetResult().PickUp.size(), 0u);
    const auto saved = provider->GetRequiredService<ScheduleService>()
                           ->SaveAsync(ScheduleDraft{.AgentId = "a1", .Prompt = "check"})
                           .GetResult();
    EXPECT_TRUE(saved.Ok());
    EXPECT_EQ(mirror->Count("Sync"), 1);
}

} // namespace
