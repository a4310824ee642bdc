// The chat app as the desktop composes it: resolving the chat module (building the whole app on the
// rendering thread) over a store of a thousand saved chats, and the frames the chats page draws while
// a completed reply of a 5 MB conversation is saved in the background.

#include "SceneFrames.h"
#include "TempDirectory.h"

#include "Chat/Workspace/Composition/ChatAppComposition.h"
#include "Chat/Workspace/Composition/ChatModuleRegistration.h"
#include "Chat/Workspace/Composition/SingleThreadedPump.h"
#include "Chat/Workspace/Presentation/ChatPanel.h"
#include "Chat/Data/Storage/LocalChatCache.h"

#include "Markup/ControlRegistry.h"
#include "vt/io.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vantrel::Chat;
using Vantrel::Chat::Composition::ChatAppComposition;
using Vantrel::Chat::Composition::ChatAppOptions;
using Vantrel::Chat::Composition::ChatAppState;
using Vantrel::Chat::Composition::ChatHostedModule;
using Vantrel::Chat::Composition::ChatModuleRegistration;
using Vantrel::Chat::Composition::SingleThreadedPump;

// Even places are the user's questions and odd ones are replies of `replyChars` characters, so an
// even `count` ends on a reply. The frame benchmark depends on that when it raises
// `MessageCompleted` with the last message.
std::vector<ChatMessage> Conversation(int count, size_t replyChars) {
    std::vector<ChatMessage> messages;
    const std::string reply(replyChars, 'x');
    for (int i = 0; i < count; ++i)
        messages.push_back(i % 2 == 0 ? ChatMessage{.Role = ChatRole::User, .Text = "Question " + std::to_string(i)}
                                      : ChatMessage{.Role = ChatRole::Assistant, .Text = reply});
    return messages;
}

void Seed(const std::string& folder, int sessions) {
    Storage::LocalChatCache store(vt::Path::Combine(folder, "cache"));
    std::vector<Storage::StoredMessage> messages;
    // The six messages are converted once and given to each session, so sessions differ only in
    // id, title and times.
    for (const auto& message : Conversation(6, 400))
        messages.push_back(Storage::StoredMessage::From(message));
    for (int i = 0; i < sessions; ++i) {
        Storage::ChatSessionData session;
        session.Id = "s" + std::to_string(i);
        session.Title = "Chat number " + std::to_string(i);
        session.CreatedUtc = vt::DateTime::UtcNow();
        session.UpdatedUtc = session.CreatedUtc;
        session.Messages = vt::ReadOnlyList<Storage::StoredMessage>(messages);
        // Each save is waited for before the next starts, so the store is complete when the timed
        // loop begins and no seeding write runs into it.
        store.SaveSessionAsync(session).GetResult();
    }
}

// Registers what the chat module needs and builds the provider without asking for the module,
// which leaves that cost to the caller's own resolve. Callers dispose the provider themselves.
std::shared_ptr<vt::ServiceProvider> Provider(const std::string& folder) {
    vt::ServiceCollection services;
    Vantrel::FrameDispatcherRegistration::AddFrameDispatcher(services);
    services.AddSingleton<Vantrel::Markup::ControlRegistry>(Vantrel::Markup::ControlRegistry::Create());
    ChatModuleRegistration::AddChatModule(
        services, std::make_shared<const ChatAppOptions>(ChatAppOptions{
                      .Args = vt::ReadOnlyList<std::string>::Empty(), .DataDir = folder, .AllowRemote = false}));
    return services.BuildServiceProvider();
}

void BM_ResolveChatModule(benchmark::State& state) {
    vt::testing::TempDirectory temp;
    Seed(temp.Path().string(), static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // A new provider for each iteration, made with the clock stopped, keeps anything an
        // earlier resolve left in its provider out of the measured one.
        auto provider = Provider(temp.Path().string());
        state.ResumeTiming();
        auto module = provider->GetRequiredService<ChatHostedModule>();
        benchmark::DoNotOptimize(module.get());
        state.PauseTiming();
        // Background work begun by the resolve has to end before the provider is disposed, or it
        // could run on into the next iteration. The wait is not timed, and the clock is running
        // again at the end because the next iteration starts by pausing it.
        module->App().Work->WhenIdleAsync().GetResult();
        provider->Dispose();
        state.ResumeTiming();
    }
}
// The argument is the number of stored chats.
BENCHMARK(BM_ResolveChatModule)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_ChatsPageFramesWhileAFiveMegabyteReplySaves(benchmark::State& state) {
    vt::testing::TempDirectory temp;
    auto provider = Provider(temp.Path().string());
    auto options = ChatAppOptions{.Args = vt::ReadOnlyList<std::string>::Empty(),
                                  .DataDir = temp.Path().string(),
                                  .AllowRemote = false};
    vt::IServiceProvider* services = provider.get();
    auto app = SingleThreadedPump::Run<std::shared_ptr<ChatAppState>>(
        [&] { return ChatAppComposition::BuildStateAsync(options, *services); });
    app->Rail->SetSelectedIndex(ChatAppComposition::RailIndex(*app->Rail, "Chats"));
    // 500 messages, every reply 20 000 characters: about 5 MB.
    const auto talk = Conversation(500, 20000);
    // Half of the messages are replies: 250 x 20,000 = 5,000,000 characters, plus the short
    // questions.
    app->MainPane->LoadTranscript(talk);
    bench::Screen screen(1280, 800);
    screen.Show(app->Shell);
    screen.Scene->SetDispatcher(app->Dispatcher);
    // Untimed frames, so that the first layout and drawing of the long conversation stay out of
    // the samples.
    for (int i = 0; i < 5; ++i)
        bench::RenderFrame(*screen.Scene, *screen.Surface, 1.0f);

    std::vector<double> saving;
    int saves = 0;
    // Starts out completed, so the first measured frame begins a save.
    vt::Task<> idle = vt::Task<>::CompletedTask();
    for (auto _ : state) {
        // Read at the start of the frame: a save that ends while this frame is drawn still counts
        // for it, and the next frame begins another.
        bool during = !idle.IsCompleted();
        const auto start = std::chrono::steady_clock::now();
        if (!during) {
            // The reply ends on this frame: the pane's transcript is copied here, the save runs on the pool.
            app->MainPane->MessageCompleted.Raise(talk.back());
            // Asked for after the event is raised, so that the task covers the save just begun;
            // asked for earlier, it could already be complete.
            idle = app->Work->WhenIdleAsync();
            ++saves;
            during = true;
        }
        bench::RenderFrame(*screen.Scene, *screen.Surface, 1.0f);
        benchmark::DoNotOptimize(screen.Surface->Pixels().data());
        // The span includes raising the event, so the cost of copying the transcript shows in the
        // frame that starts a save.
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (during) saving.push_back(ms);
    }
    // The last save may still be running when the loop ends. It has to finish before the files are
    // measured and the provider is disposed.
    idle.GetResult();
    state.counters["saves"] = saves;
    // The largest file stands for the saved conversation. Sizes are divided by 1024 x 1024, so
    // 5,000,000 bytes would read as about 4.77.
    std::uintmax_t largest = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(temp.Path()))
        if (entry.is_regular_file()) largest = std::max(largest, entry.file_size());
    state.counters["session_mb"] = double(largest) / (1024.0 * 1024.0);
    bench::ReportFrameTimes(state, saving);
    provider->Dispose();
}
// One iteration is one frame. If a save is still pending at the start of the three frames after
// the one that began it, a save takes four frames and 600 iterations make 150 saves.
BENCHMARK(BM_ChatsPageFramesWhileAFiveMegabyteReplySaves)->Unit(benchmark::kMillisecond)->Iterations(600);

} // namespace
