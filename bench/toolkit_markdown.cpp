// The markdown parser and view on long answers: parsing a 1 MB document, a streamed update that
// appends 100 characters to a 200 KB answer (parse and view reconcile), and a scroll frame of the
// markdown view holding a 1 MB document at 1280 × 820 (1x).

#include "SceneFrames.h"

#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Views/Markdown/MarkdownParser.h"
#include "Toolkit/Views/MarkdownView.h"

#include "Gfx/Surface.h"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <string>

namespace {

// An answer as a model writes it: headings, paragraphs with inline markup, lists, a quote, code and a
// table, numbered so that blocks differ, repeated to the size asked.
std::string Answer(size_t size) {
    std::string text;
    for (int n = 0; text.size() < size; ++n)
        text += fmt::format(
            "## Step {0}\n\nThe **container {0}** leaves the *yard* at `08:{1:02}`; see "
            "[the booking](https://example.com/b/{0}) or https://example.com/c/{0}.\n\n"
            "- check the seal of {0}\n- weigh it\n  1. gross\n  2. tare\n\n> Note {0}: ask the depot first.\n\n"
            "```python\ndef step_{0}(box):\n    return box.weight * 2 # kg\n```\n\n"
            "| Item | Qty |\n|:--|--:|\n| Bolts {0} | 12 |\n| Nuts | 40 |\n\n",
            n, n % 60);
    return text;
}

// The parse alone: the document is released outside the timed part.
void BM_ParseOneMegabyte(benchmark::State& state) {
    const auto text = Answer(1 << 20);
    for (auto _ : state) {
        auto document = Vantrel::Markdown::MarkdownParser::Parse(text);
        benchmark::DoNotOptimize(document.Blocks.size());
        state.PauseTiming();
        document = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// Parsing again while the previous document is released, as a viewer that re-reads a file does.
void BM_ParseAndReleaseOneMegabyte(benchmark::State& state) {
    const auto text = Answer(1 << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(Vantrel::Markdown::MarkdownParser::Parse(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The answer grows by 100 characters per update, inside a paragraph that is the last block, so the
// last block is small and the cost is the update's own.
void BM_StreamAppend(benchmark::State& state) {
    const auto base = Answer(200 * 1024) + "The total so far:";
    // 100 characters a step.
    const std::string piece = " and then one more sentence of the answer streams in, word by word, until the step is full of it....";
    std::string text = base;
    auto view = std::make_shared<Vantrel::MarkdownView>();
    view->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 800, 0));
    view->SetMarkdown(text);
    for (auto _ : state) {
        text += piece;
        if (text.size() > base.size() + 4000) {
            state.PauseTiming();
            text = base;
            view->SetMarkdown(text + " ");
            state.ResumeTiming();
        }
        view->SetMarkdown(text);
        benchmark::DoNotOptimize(view->BlockCountForTest());
    }
}

// The same streamed update where the growing block is a code block.
void BM_StreamAppendCode(benchmark::State& state) {
    const auto base = Answer(200 * 1024) + "```python\n";
    const std::string line = "total = total + box.weight * rate # one hundred characters of code in one line of the block .......\n";
    std::string text = base;
    auto view = std::make_shared<Vantrel::MarkdownView>();
    view->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 800, 0));
    view->SetMarkdown(text);
    for (auto _ : state) {
        text += line;
        if (text.size() > base.size() + 40000) {
            state.PauseTiming();
            text = base;
            view->SetMarkdown(text + "x");
            view->SetMarkdown(text);
            state.ResumeTiming();
        }
        view->SetMarkdown(text);
        benchmark::DoNotOptimize(view->BlockCountForTest());
    }
}

constexpr int Width = 1280;
constexpr int Height = 820;

// A 1 MB document in a scroll view filling the window, one wheel step per frame.
void BM_MarkdownViewScroll(benchmark::State& state) {
    auto scene = std::make_shared<Vantrel::UiScene>();
    auto root = std::make_shared<Vantrel::Panel>();
    root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, Width, Height));
    scene->SetRoot(root);
    auto scroll = std::make_shared<Vantrel::ScrollView>();
    scroll->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, Width, Height));
    auto view = std::make_shared<Vantrel::MarkdownView>();
    view->SetMarkdown(Answer(1 << 20));
    scroll->SetContent(view);
    root->Children().Add(scroll);
    auto surface = Vantrel::Gfx::Surface::MakeRaster(Width, Height);
    bench::RenderFrame(*scene, *surface, 1);
    bench::RenderFrame(*scene, *surface, 1);
    float offset = 0;
    bench::MeasureFrames(state, [&] {
        offset += 40;
        scroll->SetScrollOffset(offset);
        bench::RenderFrame(*scene, *surface, 1);
        benchmark::DoNotOptimize(surface->Pixels().data());
    });
}

} // namespace

BENCHMARK(BM_ParseOneMegabyte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndReleaseOneMegabyte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamAppend)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StreamAppendCode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarkdownViewScroll)->Unit(benchmark::kMillisecond)->Iterations(300);
