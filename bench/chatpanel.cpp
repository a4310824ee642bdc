// The chat pane under a streaming reply and over a long conversation: the frame a reply adds while it
// streams at the rate a model speaks, loading and scrolling ten thousand messages, and finding a word
// in them. Frames at 1x and 2x.

#include "CountedAllocations.h"
#include "SceneFrames.h"

#include "Chat/Workspace/Presentation/ChatPanel.h"

#include "vt/channel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Vantrel::Chat::ChatDelta;
using Vantrel::Chat::ChatMessage;
using Vantrel::Chat::ChatRequest;
using Vantrel::Chat::ChatRole;
using Vantrel::Chat::Presentation::ChatPanel;

// About 20 KB of markdown as a model writes it: paragraphs, a list, a code block, a table, repeated.
std::string Reply() {
    const std::string part =
        "The yard board keeps a tile per container, and a tile that leaves the view is dropped; the one that "
        "holds the focus stays. **Heights are kept** once measured, so a long list scrolls without "
        "measuring again.\n\n"
        "- one row per message, made when it comes near the view\n"
        "- the last open block parsed again, nothing before it\n"
        "- `MarkdownView` reconciles its blocks by prefix\n\n"
        "```cpp\nfor (size_t i = first; i < end; ++i)\n    Place(rows[i], tops[i]);\n```\n\n"
        "| step | cost |\n|---|---|\n| parse | the open block |\n| measure | new rows only |\n\n";
    std::string text;
    while (text.size() < 20 * 1024)
        text += part;
    return text;
}

std::vector<ChatMessage> Conversation(int count) {
    std::vector<ChatMessage> messages;
    messages.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const bool user = i % 2 == 0;
        std::string text = user ? "Question " + std::to_string(i) + ": how does the row at this place measure?"
                                : "Answer " + std::to_string(i) +
                                      ": it is **measured once** at its width and kept.\n\n- first point\n- second "
                                      "point with `code`\n\nA closing paragraph that wraps over more than one line "
                                      "in a pane of ordinary width.";
        messages.push_back({.Role = user ? ChatRole::User : ChatRole::Assistant, .Text = std::move(text)});
    }
    return messages;
}

struct Pane {
    explicit Pane(float density) : Density(density), Screen(static_cast<int>(800 * density), static_cast<int>(900 * density)) {
        Panel = std::make_shared<ChatPanel>();
        Panel->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 800, 900));
        Screen.Show(Panel);
        Panel->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 800, 900));
    }
    void Frame() { bench::RenderFrame(*Screen.Scene, *Screen.Surface, Density); }
    float Density;
    bench::Screen Screen;
    std::shared_ptr<ChatPanel> Panel;
};

// One frame of a pane with a short conversation: idle (range 0), idle with the whole 20 KB reply
// already shown (range 2: the same kind of text in view as while it streams), or while that reply
// streams at 200 tokens a second, 3.5 tokens (about 14 characters) a frame (range 1). What streaming
// adds is the difference between 1 and 2.
void BM_StreamingFrame(benchmark::State& state) {
    const float density = static_cast<float>(state.range(0));
    const bool streaming = state.range(1) == 1;
    Pane pane(density);
    auto shown = Conversation(20);
    if (state.range(1) == 2) {
        shown.push_back({.Role = ChatRole::User, .Text = "Tell me about the yard board."});
        shown.push_back({.Role = ChatRole::Assistant, .Text = Reply()});
    }
    pane.Panel->LoadTranscript(shown);
    auto channel = vt::Channel<ChatDelta>::CreateUnbounded();
    pane.Panel->SetStreamer([channel](ChatRequest, vt::CancellationToken token) {
        return channel.Reader().ReadAllAsync(token);
    });
    for (int i = 0; i < 10; ++i)
        pane.Frame();
    const std::string reply = Reply();
    size_t at = 0;
    if (streaming) pane.Panel->Send("Tell me about the yard board.");
    pane.Frame();
    std::vector<double> ms;
    const long long allocationsBefore = CountedAllocations::Count.load();
    long long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (streaming) {
            if (at >= reply.size()) {
                // Start over with the next reply once one has streamed whole.
                channel.Writer().TryComplete();
                while (pane.Panel->IsStreaming())
                    pane.Frame();
                channel = vt::Channel<ChatDelta>::CreateUnbounded();
                pane.Panel->SetStreamer([channel](ChatRequest, vt::CancellationToken token) {
                    return channel.Reader().ReadAllAsync(token);
                });
                pane.Panel->LoadTranscript(Conversation(20));
                pane.Panel->Send("Again.");
                pane.Frame();
                at = 0;
            }
            // Three or four tokens of about four characters arrived since the last frame.
            const size_t take = (frames % 2 == 0) ? 12 : 16;
            CountedAllocations::Uncounted = true;
            channel.Writer().TryWrite(ChatDelta{.TextDelta = reply.substr(at, take)});
            CountedAllocations::Uncounted = false;
            at += take;
            while (!pane.Panel->HasStreamNews())
                std::this_thread::yield();
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        pane.Frame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        ++frames;
    }
    bench::ReportFrameTimes(state, ms);
    state.counters["allocs_per_frame"] =
        static_cast<double>(CountedAllocations::Count.load() - allocationsBefore) / static_cast<double>(frames);
    channel.Writer().TryComplete();
    while (pane.Panel->IsStreaming())
        pane.Frame();
}
BENCHMARK(BM_StreamingFrame)
    ->Args({1, 0})
    ->Args({1, 2})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 2})
    ->Args({2, 1})->Iterations(1500)->Unit(benchmark::kMillisecond);

// Loading ten thousand messages and drawing the first frame.
void BM_LoadLongTranscript(benchmark::State& state) {
    Pane pane(1);
    const auto messages = Conversation(10000);
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pane.Panel->LoadTranscript(messages);
        pane.Frame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    bench::ReportFrameTimes(state, ms);
}
BENCHMARK(BM_LoadLongTranscript)->Iterations(10)->Unit(benchmark::kMillisecond);

// Scrolling up through ten thousand messages a wheel step a frame, from the end.
void BM_ScrollLongTranscript(benchmark::State& state) {
    const float density = static_cast<float>(state.range(0));
    Pane pane(density);
    pane.Panel->LoadTranscript(Conversation(10000));
    for (int i = 0; i < 3; ++i)
        pane.Frame();
    std::vector<double> ms;
    for (auto _ : state) {
        pane.Panel->Scroll()->OnScroll(1, 0);
        const auto start = std::chrono::steady_clock::now();
        pane.Frame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    bench::ReportFrameTimes(state, ms);
    state.counters["rows_made"] = static_cast<double>(pane.Panel->Transcript()->MadeRows().size());
}
BENCHMARK(BM_ScrollLongTranscript)->Arg(1)->Arg(2)->Iterations(2000)->Unit(benchmark::kMillisecond);

// Finding a word in ten thousand messages, off the frame thread, until its matches are taken over.
void BM_FindInLongTranscript(benchmark::State& state) {
    Pane pane(1);
    pane.Panel->LoadTranscript(Conversation(10000));
    pane.Frame();
    std::vector<double> ms;
    bool flip = false;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pane.Panel->RunFind(flip ? "CLOSING" : "measure");
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        flip = !flip;
    }
    bench::ReportFrameTimes(state, ms);
    state.counters["matches"] = static_cast<double>(pane.Panel->Matches().size());
}
BENCHMARK(BM_FindInLongTranscript)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
