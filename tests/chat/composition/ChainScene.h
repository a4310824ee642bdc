#pragma once

// The scene of the pane-chain tests: a workbench (whose first pane is the main pane) in a scene that
// drains its frame dispatcher every frame, a local chat cache in a temporary folder, the settings as a
// value the test changes, and a model-client factory whose clients answer from memory and keep every
// request they were sent.

#include "TestSupport/RootPanelScene.h"
#include "TestSupport/ServiceFixture.h"

#include "Application/PendingWork.h"
#include "Chat/Runtime/Application/HistoryReduction.h"
#include "Chat/Runtime/Application/SessionService.h"
#include "Chat/Runtime/Application/WorkflowService.h"
#include "Chat/Workspace/Composition/ConversationPaneChain.h"
#include "Chat/Data/Storage/LocalChatCache.h"
#include "Toolkit/Core/FrameDispatcher.h"

#include "TempDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Vantrel::Chat::Testing {

// A client that answers every request with one text and keeps the requests.
class MemoryModelClient final : public IModelClient {
public:
    struct Log {
        std::mutex lock;
        std::vector<ChatRequest> requests;
        std::string reply = "ok";
    };
    explicit MemoryModelClient(std::shared_ptr<Log> log) : m_log(std::move(log)) {}

    vt::AsyncGenerator<ChatDelta> StreamAsync(ChatRequest request, vt::CancellationToken = {}) override {
        return Answer(m_log, std::move(request));
    }
    void Dispose() override {}

private:
    static vt::AsyncGenerator<ChatDelta> Answer(std::shared_ptr<Log> log, ChatRequest request) {
        std::string reply;
        {
            std::scoped_lock guard(log->lock);
            log->requests.push_back(std::move(request));
            reply = log->reply;
        }
        ChatDelta text;
        text.TextDelta = std::move(reply);
        co_yield std::move(text);
        ChatDelta end;
        end.FinishReason = "stop";
        co_yield std::move(end);
    }

    std::shared_ptr<Log> m_log;
};

class MemoryModelClients final : public Application::IModelClientFactory {
public:
    std::shared_ptr<IModelClient> Create(const Storage::ProviderAccount& account,
                                         const std::optional<std::string>& apiKey) override {
        made.emplace_back(account.Id, apiKey);
        return std::make_shared<MemoryModelClient>(log);
    }
    std::vector<ChatRequest> Requests() {
        std::scoped_lock guard(log->lock);
        return log->requests;
    }
    // The summariser's requests: one user message that starts with the summary instruction.
    int SummaryRequests() {
        int count = 0;
        for (const auto& request : Requests())
            count += request.Messages.Count() == 1 &&
                     request.Messages[0].Text.starts_with(Application::HistoryReduction::Instruction);
        return count;
    }

    std::shared_ptr<MemoryModelClient::Log> log = std::make_shared<MemoryModelClient::Log>();
    std::vector<std::pair<std::string, std::optional<std::string>>> made;
};

class NoModels final : public Application::IModelProbe {
public:
    vt::Task<vt::ReadOnlyList<std::string>> ListModelsAsync(Storage::ProviderAccount, std::optional<std::string>,
                                                            vt::CancellationToken) override {
        co_return vt::ReadOnlyList<std::string>(std::vector<std::string>{"m1"});
    }
};

class ChainScene : public Vantrel::Testing::RootPanelScene {
protected:
    ChainScene() : RootPanelScene(1100, 700) {}

    void SetUp() override {
        RootPanelScene::SetUp();
        scene->SetDispatcher(dispatcher);
        workbench = std::make_shared<Presentation::ChatWorkbench>();
        workbench->SetBounds(root->Bounds());
        root->Children().Add(workbench);
        pane = workbench->FirstPane();
        pane->MessageCompleted.Add([this](const ChatMessage& message) { completed.push_back(message); });
    }
    void TearDown() override {
        if (pane->IsStreaming()) {
            pane->Stop();
            FrameUntil([this] { return !pane->IsStreaming(); });
        }
        auto idle = work->WhenIdleAsync();
        FrameUntil([&] { return idle.IsCompleted(); });
    }

    Composition::PaneChainInputs Inputs() {
        Composition::PaneChainInputs in;
        in.Settings = [this] { return settings; };
        in.Store = store;
        in.ModelProbe = std::make_shared<NoModels>();
        in.ToolAssembly = std::make_shared<AgentToolAssembly>(std::vector<std::shared_ptr<IAgentToolSource>>{});
        in.Workbench = workbench;
        in.Work = work;
        in.Dispatcher = dispatcher;
        in.Sessions = std::make_shared<Application::SessionService>(store, mirror, nullptr);
        in.Workflows = std::make_shared<Application::WorkflowService>(store, nullptr);
        in.ChatFolder = temp.Path().string();
        in.SkillsFolder = (temp / "skills").string();
        return in;
    }
    std::shared_ptr<Composition::ConversationPaneChain> Build(Composition::PaneChainInputs in) {
        chain = Composition::ConversationPaneChain::Create(std::move(in));
        return chain;
    }

    // Draws frames until the condition holds; fails after five seconds.
    bool FrameUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the scene never got there";
                return false;
            }
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Frame();
        return true;
    }
    // Reads the stream to its end on the pool while frames are drawn here, so what the chain reads
    // on the frame thread is read in a frame, as in the app.
    std::vector<ChatDelta> Read(Application::ChatStreamer streamer, ChatRequest request) {
        auto reading = vt::Run([streamer, request]() -> vt::Task<std::vector<ChatDelta>> {
            std::vector<ChatDelta> deltas;
            auto it = streamer(request, {}).GetAsyncEnumerator();
            while (co_await it.MoveNextAsync()) {
                ChatDelta delta = it.Current();
                if (delta.Approval) delta.Approval->Approve();
                deltas.push_back(std::move(delta));
            }
            co_return deltas;
        });
        FrameUntil([&] { return reading.IsCompleted(); });
        return reading.GetResult();
    }
    // A request of the given messages, each a user or an assistant message in turn, for the pane's model.
    ChatRequest Conversation(const std::vector<std::string>& texts) {
        std::vector<ChatMessage> messages;
        for (size_t i = 0; i < texts.size(); ++i)
            messages.push_back({i % 2 == 0 ? ChatRole::User : ChatRole::Assistant, texts[i], nullptr});
        return ChatRequest{pane->Model(), vt::ReadOnlyList<ChatMessage>(std::move(messages))};
    }
    static std::string TextOf(const std::vector<ChatDelta>& deltas) {
        std::string text;
        for (const auto& delta : deltas)
            if (delta.TextDelta) text += *delta.TextDelta;
        return text;
    }

    vt::testing::TempDirectory temp;
    std::shared_ptr<Storage::LocalChatCache> store =
        std::make_shared<Storage::LocalChatCache>((temp / "cache").string());
    std::shared_ptr<chat_tests::RecordingMirror> mirror = std::make_shared<chat_tests::RecordingMirror>();
    std::shared_ptr<FrameDispatcher> dispatcher = std::make_shared<FrameDispatcher>();
    std::shared_ptr<Vantrel::Application::PendingWork> work = std::make_shared<Vantrel::Application::PendingWork>();
    Storage::ChatSettingsData settings;
    std::shared_ptr<Presentation::ChatWorkbench> workbench;
    std::shared_ptr<Presentation::ChatPanel> pane;
    std::shared_ptr<Composition::ConversationPaneChain> chain;
    std::vector<ChatMessage> completed;
};

} // namespace Vantrel::Chat::Testing
