// The chat pane's composer and the workbench: a key press into a long draft until the next frame, the
// slash list filtering as a command name is typed, and switching sessions with a thousand chats in the
// sidebar until the frame settles.

#include "FrameTimes.h"
#include "SceneFrames.h"

#include "Chat/Workspace/Presentation/ChatWorkbench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using Vantrel::Chat::ChatCommand;
using Vantrel::Chat::ChatMessage;
using Vantrel::Chat::ChatRole;
using Vantrel::Chat::Presentation::ChatPanel;
using Vantrel::Chat::Presentation::ChatSessionSummary;
using Vantrel::Chat::Presentation::ChatWorkbench;

template <class Element> struct Shown {
    Shown(std::shared_ptr<Element> element, float width, float height)
        : Screen(static_cast<int>(width), static_cast<int>(height)), Item(std::move(element)) {
        Item->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, width, height));
        Screen.Show(Item);
        Item->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, width, height));
    }
    void Frame() { bench::RenderFrame(*Screen.Scene, *Screen.Surface, 1); }
    bench::Screen Screen;
    std::shared_ptr<Element> Item;
};

// One typed character into a 5,000-character draft, then the frame that shows it.
void BM_ComposerKeypress(benchmark::State& state) {
    Shown<ChatPanel> pane(std::make_shared<ChatPanel>(), 1024, 700);
    std::string draft;
    while (draft.size() < 5000)
        draft += "The crane at bay four lifts the reefer before the rail slot closes. ";
    draft.resize(5000);
    pane.Item->Composer()->SetText(draft);
    pane.Screen.Scene->SetFocus(pane.Item->Composer());
    for (int i = 0; i < 3; ++i)
        pane.Frame();
    bench::MeasureFrames(state, [&] {
        pane.Screen.Scene->Focused()->OnTextInput(u'x');
        pane.Frame();
    });
}
BENCHMARK(BM_ComposerKeypress)->Iterations(2000)->Unit(benchmark::kMillisecond);

// One key of "/iterate" typed with forty commands offered: the list filters and the drawer refills.
void BM_SlashFilterPerKey(benchmark::State& state) {
    Shown<ChatPanel> pane(std::make_shared<ChatPanel>(), 1024, 700);
    std::vector<ChatCommand> commands;
    for (int i = 0; i < 40; ++i)
        commands.push_back({"command" + std::to_string(i), "does thing " + std::to_string(i), nullptr});
    commands.push_back({"iterate", "re-run with critique", nullptr});
    pane.Item->SetCommands(std::move(commands));
    pane.Frame();
    const std::string typed = "/iterate";
    size_t at = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        at = at % typed.size() + 1;
        const auto start = std::chrono::steady_clock::now();
        pane.Item->Composer()->SetText(typed.substr(0, at));
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    bench::ReportFrameTimes(state, ms);
}
BENCHMARK(BM_SlashFilterPerKey)->Iterations(4000)->Unit(benchmark::kMillisecond);

// Opening another of a thousand chats in the workbench, to the frame after it settles.
void BM_SwitchSession(benchmark::State& state) {
    auto bench = std::make_shared<ChatWorkbench>();
    std::vector<ChatSessionSummary> sessions;
    for (int i = 0; i < 1000; ++i)
        sessions.push_back({"s" + std::to_string(i), "Chat about box " + std::to_string(i), std::nullopt});
    bench->SessionSource = [sessions] { return sessions; };
    bench->TranscriptSource = [](const std::string& id) -> std::optional<std::vector<ChatMessage>> {
        std::vector<ChatMessage> messages;
        for (int i = 0; i < 20; ++i)
            messages.push_back({.Role = i % 2 == 0 ? ChatRole::User : ChatRole::Assistant,
                                .Text = "Message " + std::to_string(i) + " of " + id + ": the **yard** plan holds."});
        return messages;
    };
    Shown<ChatWorkbench> shown(bench, 1920, 1080);
    for (int i = 0; i < 3; ++i)
        shown.Frame();
    int next = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bench->OpenSession("s" + std::to_string(next++ % 1000));
        shown.Frame();
        shown.Frame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    bench::ReportFrameTimes(state, ms);
}
BENCHMARK(BM_SwitchSession)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace
