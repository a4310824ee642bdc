#pragma once

// The scene the chat screen tests drive: a root panel over a raster surface, frames advanced by hand,
// and a streamer whose deltas the test writes itself (through a channel), so a test decides what
// arrives in which frame.

#include "TestSupport/RootPanelScene.h"

#include "Chat/Workspace/Presentation/ChatPanel.h"

#include "vt/channel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <source_location>
#include <deque>
#include <mutex>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace Vantrel::Chat::Testing {

// A streamer that hands out, for the n-th request, the deltas written for the n-th turn: the test
// writes a turn's deltas and ends it, whenever the pane's worker asks for it.
class ChannelStreamer {
public:
    Application::ChatStreamer Streamer() {
        return [this](ChatRequest request, vt::CancellationToken token) {
            std::scoped_lock lock(m_lock);
            m_requests.push_back(std::move(request));
            return Turn(m_requests.size() - 1).Reader().ReadAllAsync(token);
        };
    }
    void Write(ChatDelta delta) {
        std::scoped_lock lock(m_lock);
        Turn(m_writing).Writer().TryWrite(std::move(delta));
    }
    void Text(std::string text) { Write(ChatDelta{.TextDelta = std::move(text)}); }
    void Tool(std::string name, ChatToolPhase phase, std::string detail = {}) {
        Write(ChatDelta{.Tool = ChatToolEvent{.Name = std::move(name), .Detail = std::move(detail), .Phase = phase}});
    }
    // Ends the turn being written; the next writes go to the next turn.
    void End(std::exception_ptr error = {}) {
        std::scoped_lock lock(m_lock);
        Turn(m_writing++).Writer().TryComplete(error);
    }
    std::vector<ChatRequest> Requests() const {
        std::scoped_lock lock(m_lock);
        return m_requests;
    }

private:
    vt::Channel<ChatDelta>& Turn(size_t index) {
        while (m_turns.size() <= index)
            m_turns.push_back(vt::Channel<ChatDelta>::CreateUnbounded());
        return m_turns[index];
    }

    mutable std::mutex m_lock;
    std::deque<vt::Channel<ChatDelta>> m_turns;
    std::vector<ChatRequest> m_requests;
    size_t m_writing = 0;
};

class PaneScene : public Vantrel::Testing::RootPanelScene {
protected:
    PaneScene(int width = 480, int height = 640) : RootPanelScene(width, height) {}

    void SetUp() override {
        RootPanelScene::SetUp();
        pane = std::make_shared<Presentation::ChatPanel>();
        pane->SetBounds(root->Bounds());
        root->Children().Add(pane);
        pane->MessageCompleted.Add([this](const ChatMessage& message) { completed.push_back(message); });
        pane->Working.Add([this](const vt::Task<>& task) { working.push_back(task); });
    }
    void TearDown() override {
        if (pane->IsStreaming()) {
            pane->Stop();
            streamer.End();
            FrameUntil([this] { return !pane->IsStreaming(); });
        }
        for (auto& task : working)
            task.Wait();
    }
    // Draws frames until the condition holds (the worker runs on the pool); fails after two seconds.
    bool FrameUntil(const std::function<bool()>& done,
                    std::source_location where = std::source_location::current()) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << "the pane never got there";
                return false;
            }
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Frame();
        return true;
    }
    // Ends the turn and waits until the pane has ended the reply.
    void Finish(std::exception_ptr error = {}, std::source_location where = std::source_location::current()) {
        streamer.End(error);
        FrameUntil([this] { return !pane->IsStreaming(); }, where);
    }
    void UseStreamer() { pane->SetStreamer(streamer.Streamer()); }
    Gfx::Color Pixel(float x, float y) { return surface->PixelAt(static_cast<int>(x), static_cast<int>(y)); }
    // Pixels within the colour's reach (8 a channel) in the rectangle.
    int CountOfColor(Gfx::Rect area, Gfx::Color color) {
        int count = 0;
        for (int y = static_cast<int>(area.Top); y < static_cast<int>(area.Bottom); ++y)
            for (int x = static_cast<int>(area.Left); x < static_cast<int>(area.Right); ++x) {
                const auto c = surface->PixelAt(x, y);
                auto near = [](int a, int b) { return std::abs(a - b) <= 8; };
                count += near(c.Red(), color.Red()) && near(c.Green(), color.Green()) && near(c.Blue(), color.Blue());
            }
        return count;
    }

    std::shared_ptr<Presentation::ChatPanel> pane;
    ChannelStreamer streamer;
    std::vector<ChatMessage> completed;
    std::vector<vt::Task<>> working;
};

} // namespace Vantrel::Chat::Testing
