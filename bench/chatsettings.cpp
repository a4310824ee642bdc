// The chat settings page: a keypress in its search to the filtered page drawn, opening the page to its
// settled frame, and the skills section with five hundred skills. Frames at 1x, 1024 x 700.

#include "FrameTimes.h"
#include "SceneFrames.h"

#include "Chat/Workspace/Presentation/ChatSettingsPage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using Vantrel::Chat::SkillEntry;
using Vantrel::Chat::SkillSource;
using Vantrel::Chat::Presentation::ChatSettingsCategory;
using Vantrel::Chat::Presentation::ChatSettingsPage;
using Vantrel::Chat::Presentation::ChatSkillsSection;

constexpr int Width = 1024;
constexpr int Height = 700;

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One keypress in the search box, then the frame that shows the filtered tree: the text alternates so
// that every press changes what the tree holds.
void BM_SettingsSearchKeypress(benchmark::State& state) {
    bench::Screen screen(Width, Height);
    auto page = std::make_shared<ChatSettingsPage>();
    screen.Show(page);
    bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
    const std::vector<std::string> texts = {"a", "ac", "sk", "d", ""};
    size_t next = 0;
    bench::MeasureFrames(state, [&] {
        page->Search()->SetText(texts[next++ % texts.size()]);
        bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
        benchmark::DoNotOptimize(screen.Surface->Pixels().data());
    });
}
BENCHMARK(BM_SettingsSearchKeypress)->Unit(benchmark::kMillisecond);

// A page built, mounted and drawn until its frame is settled (two frames: the first lays out, the
// second draws what the first placed).
void BM_SettingsOpen(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bench::Screen screen(Width, Height);
        auto page = std::make_shared<ChatSettingsPage>();
        screen.Show(page);
        page->SetSelectedCategory(ChatSettingsCategory::Appearance);
        bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
        bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
        benchmark::DoNotOptimize(screen.Surface->Pixels().data());
        ms.push_back(Since(start));
    }
    bench::ReportFrameTimes(state, ms);
}
BENCHMARK(BM_SettingsOpen)->Unit(benchmark::kMillisecond);

// Five hundred skills given to the section, laid out and drawn.
void BM_SkillsSection500(benchmark::State& state) {
    std::vector<SkillEntry> entries;
    for (int i = 0; i < 500; ++i)
        entries.push_back({"skill-" + std::to_string(i), "What skill " + std::to_string(i) + " is for, in a line.",
                           SkillSource::Folder, "/home/ana/.vantrel/chat/skills/skill-" + std::to_string(i),
                           {"references/notes.md"}, {}, false});
    const vt::ReadOnlyList<SkillEntry> list(entries);
    bench::Screen screen(Width, Height);
    auto section = std::make_shared<ChatSkillsSection>();
    screen.Show(section);
    bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        section->SetSkills(list, std::string("/home/ana/.vantrel/chat/skills"));
        bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
        benchmark::DoNotOptimize(screen.Surface->Pixels().data());
        ms.push_back(Since(start));
    }
    bench::ReportFrameTimes(state, ms);
}
BENCHMARK(BM_SkillsSection500)->Unit(benchmark::kMillisecond);

} // namespace
