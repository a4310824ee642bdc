/*
 * Builds the app's service container, runs the start-up to its end, and then stands in for the
 * desktop's frame loop. No loop runs by itself: work posted to the frame dispatcher waits until
 * the calling thread draws a frame, so a test acts, lets the work end, and then reads the state.
 * The helpers that press, show or click act on the live scene, and the waiting ones share one
 * bounded loop.
 */
#pragma once

// One composition of the chat module as the desktop makes it, over the local install program through
// the client's own relay, with a scripted chat-completions server as the agent endpoint and a
// model-client factory over it; frames are drawn to a raster surface. What the chat road tests share.

#include "TestSupport/ScriptedModelClients.h"
#include "TestSupport/ScriptedModelServer.h"

#include "Accounting/Agents/AccountingToolset.h"
#include "Accounting/Application/AccountingClientRegistration.h"
#include "Application/PendingWork.h"
#include "Application/Relay/RelayClient.h"
#include "Chat/Data/Application/ChatClientRegistration.h"
#include "Chat/Workspace/Composition/ChatAppComposition.h"
#include "Chat/Workspace/Composition/ChatModuleRegistration.h"
#include "Chat/Workspace/Composition/ConversationPaneChain.h"
#include "Chat/Workspace/Composition/SingleThreadedPump.h"
#include "Chat/Workspace/Presentation/ApprovalView.h"
#include "Chat/Workspace/Presentation/ChatPanel.h"
#include "Chat/Workspace/Presentation/ChatWorkbench.h"

#include "Gfx/Surface.h"
#include "TestSupport/TestControls.h"
#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/UiScene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Vantrel::Chat::Testing {

using Composition::ChatAppComposition;
using Composition::ChatAppOptions;
using Composition::ChatAppState;
using Composition::ChatModuleRegistration;
using Composition::SingleThreadedPump;
using Presentation::ApprovalView;

constexpr int Width = 1280;
constexpr int Height = 820;

class ChatRoad {
public:
    // The data directory is the profile: a second road over the same directory, made once the
    // first is gone, acts as a restart.
    ChatRoad(const std::filesystem::path& data, const ScriptedModelServer& server,
             std::shared_ptr<Vantrel::Application::Relay::RelayClient> relay)
        : m_options{.Args = vt::ReadOnlyList<std::string>::Empty(),
                    .DataDir = data.string(),
                    .AllowRemote = true,
                    .AgentEndpoint = ModelEndpoint{server.BaseUrl()}},
          m_surface(Vantrel::Gfx::Surface::MakeRaster(Width, Height)) {
        vt::ServiceCollection services;
        services.AddSingleton<Vantrel::Markup::ControlRegistry>(Vantrel::Testing::TestControls());
        Vantrel::FrameDispatcherRegistration::AddFrameDispatcher(services);
        services.AddSingleton<Application::IModelClientFactory>(std::make_shared<Testing::ScriptedModelClients>());
        // Accounting and chat share one relay, so both speak to the install as the same signed-in
        // client.
        Vantrel::Accounting::Application::AccountingClientRegistration::AddAccountingClient(services, relay);
        Vantrel::Accounting::Agents::AddAccountingAgentTools(services);
        Application::ChatClientRegistration::AddChatClient(services, relay);
        ChatModuleRegistration::AddChatModule(services, std::make_shared<const ChatAppOptions>(m_options));
        m_provider = services.BuildServiceProvider();
        vt::IServiceProvider* provider = m_provider.get();
        const auto options = m_options;
        // Run returns only with the finished state, so the lambda can safely hold references to
        // these locals.
        state = SingleThreadedPump::Run<std::shared_ptr<ChatAppState>>(
            [&] { return ChatAppComposition::BuildStateAsync(options, *provider); });
        // The shell is given the surface's exact size, so layout coordinates and drawn pixels
        // agree.
        state->Shell->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, Width, Height));
        // The start-up synchronisation ends before the test goes on.
        Idle();
    }
    // Runs before the members are destroyed, also when a failed assertion ends the test early. A
    // reply still streaming is stopped first, and then the tracked work is drained while the
    // dispatcher and scene still exist.
    ~ChatRoad() {
        if (state && state->MainPane && state->MainPane->IsStreaming()) {
            state->MainPane->Stop();
            FrameUntil([this] { return !state->MainPane->IsStreaming(); }, "the reply to stop");
        }
        if (state) Idle();
    }

    void Frame() {
        // Draining comes first, so the frame drawn next already shows what the queued work
        // changed.
        state->Dispatcher->Drain();
        // Scene time advances by a fixed step whatever the real delay: 60 frames make one second.
        state->Scene->Render(m_surface->GetCanvas(), 1.0f / 60);
    }
    // Draws frames until the condition holds; fails the test after the bound.
    bool FrameUntil(const std::function<bool()>& done, const char* what) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                // The failure does not throw or end the test; the caller learns of it from the
                // false result.
                ADD_FAILURE() << "never came: " << what;
                return false;
            }
            Frame();
            // Gives background threads time to finish and queue their results.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One more frame, drawn even if the condition held at the start, runs what was queued as
        // it came true.
        Frame();
        return true;
    }
    // Every tracked task of the app (saves, synchronisations) has ended.
    void Idle() {
        auto idle = state->Work->WhenIdleAsync();
        FrameUntil([&] { return idle.IsCompleted(); }, "the app's work to end");
    }
    // The rail's entry with that label chosen, as a click on it does, and the page drawn.
    void Show(std::string_view label) {
        // Only one frame follows, so a page that loads data may need Idle before it is read.
        state->Rail->SetSelectedIndex(ChatAppComposition::RailIndex(*state->Rail, label));
        Frame();
    }
    std::shared_ptr<Dialog> TopDialog() const {
        const auto& dialogs = state->Scene->Dialogs();
        // The last dialog in the scene's list is the top one; null also when that element is not a
        // Dialog.
        return dialogs.empty() ? nullptr : std::dynamic_pointer_cast<Dialog>(dialogs.back().Element);
    }
    // Presses the top dialog's footer button with that text and lets what it started end.
    void Press(const std::string& text) {
        auto dialog = TopDialog();
        // A fatal assertion leaves only this method, so the test itself goes on after it.
        ASSERT_TRUE(dialog) << "no dialog open to press " << text;
        for (const auto* buttons : {&dialog->Buttons(), &dialog->LeftButtons()})
            for (const auto& button : *buttons)
                if (button->Text() == text) {
                    // The event is raised directly, without a pointer hit, and the search ends at
                    // the first match.
                    button->Clicked.Raise();
                    Idle();
                    return;
                }
        FAIL() << "no button " << text << " in " << dialog->Title();
    }
    void Click(const std::shared_ptr<Vantrel::UiElement>& element) {
        // The element must already be laid out, as the click lands at its centre: left 100 and
        // width 40 give x 120.
        const auto bounds = element->Bounds();
        const float x = bounds.Left + bounds.Width() / 2, y = bounds.Top + bounds.Height() / 2;
        state->Scene->PointerMove({x, y});
        state->Scene->PointerDown({x, y, 0});
        state->Scene->PointerUp({x, y, 0});
    }
    void Type(const std::string& text) {
        for (const char c : text)
            state->Scene->Focused()->OnTextInput(static_cast<char16_t>(c));
    }
    ApprovalView* Card() const {
        // Null until a reply is streaming and has a card among its direct segments. The pointer is
        // not owning, so fetch it again after drawing frames.
        const auto& row = state->MainPane->StreamingRow();
        if (!row) return nullptr;
        for (const auto& child : row->Segments()->Children())
            if (auto* card = dynamic_cast<ApprovalView*>(child.get())) return card;
        return nullptr;
    }
    std::vector<std::string> Listed() const {
        std::vector<std::string> ids;
        for (const auto& summary : state->Workbench->SessionSource())
            ids.push_back(summary.Id);
        return ids;
    }

    std::shared_ptr<ChatAppState> state;

private:
    ChatAppOptions m_options;
    std::unique_ptr<Vantrel::Gfx::Surface> m_surface;
    std::shared_ptr<vt::ServiceProvider> m_provider;
};

} // namespace Vantrel::Chat::Testing
