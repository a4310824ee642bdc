// The code and JSON views on large documents: tokenising a 1 MB source in each scanner (C#, JSON,
// XML, YAML, shell and a keyword language), assigning a 1 MB JSON document to the JSON view, and a
// scroll frame of the code view over a 100,000-line file at 1280 × 820 (1x).

#include "SceneFrames.h"

#include "Toolkit/Views/CodeLexers.h"
#include "Toolkit/Views/CodeView.h"
#include "Toolkit/Views/JsonView.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Surface.h"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <string>

namespace {

constexpr size_t OneMegabyte = 1 << 20;

// Repeats a sample of the language (numbered, so lines differ) until the text reaches 1 MB.
std::string Source(const char* sample) {
    std::string text;
    for (int n = 0; text.size() < OneMegabyte; ++n)
        text += fmt::format(fmt::runtime(sample), n);
    return text;
}

std::string SourceOf(const std::string& language) {
    if (language == "csharp")
        return Source("public sealed class Item{0} : IItem /* block\n   comment */ {{\n"
                      "    private readonly List<int> m_values = new List<int>();\n"
                      "    public string Name => $\"item {{Id}}\"; // {0}\n"
                      "    public void Add(int value) {{ m_values.Add(value * 2.5m); }}\n}}\n");
    if (language == "json")
        return Source("  {{ \"id\": {0}, \"name\": \"container {0}\", \"weight\": -12.5e3, \"sealed\": true, "
                      "\"tags\": [null, \"a\\\"b\"] }},\n");
    if (language == "xml")
        return Source(
            "<item id=\"{0}\" kind='box'>\n  <!-- note {0} -->\n  <name lang=\"en\">Container</name>\n"
            "</item>\n");
    if (language == "yaml")
        return Source("item{0}:\n  name: container {0} # note\n  weight: 1,250.5\n  sealed: true\n  - ~\n");
    if (language == "shell")
        return Source("git commit -m \"change {0}\" --author=me # done\ncp ./a/b /tmp/c{0} 'x y'\n");
    return Source("def item_{0}(self, value):\n    if value is None: return 'none' # {0}\n"
                  "    return [x * 2 for x in range(value)]\n");
}

void BM_Tokenize(benchmark::State& state, const std::string& language) {
    const auto text = SourceOf(language);
    for (auto _ : state)
        benchmark::DoNotOptimize(Vantrel::CodeLexers::Tokenize(language, text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

} // namespace

BENCHMARK_CAPTURE(BM_Tokenize, csharp, std::string("csharp"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tokenize, json, std::string("json"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tokenize, xml, std::string("xml"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tokenize, yaml, std::string("yaml"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tokenize, shell, std::string("shell"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tokenize, python, std::string("python"))->Unit(benchmark::kMillisecond);

namespace {

constexpr int Width = 1280;
constexpr int Height = 820;

// Assigning a 1 MB document: tokens, line starts and fold regions, timed from a fresh view.
void BM_JsonViewAssign(benchmark::State& state) {
    const auto text = "[\n" + SourceOf("json") + "  {}\n]";
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_shared<Vantrel::JsonView>();
        view->SetShowFolding(true);
        state.ResumeTiming();
        view->SetText(text);
        benchmark::DoNotOptimize(view->FoldRegions().data());
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}

// The code view of a 100,000-line C# file in a scroll view filling the window, one wheel step per frame.
void BM_CodeViewScroll(benchmark::State& state) {
    std::string text;
    for (int n = 0; n < 100000; ++n)
        text += fmt::format("    var item{0} = new List<int>(); // line {0} of the file\n", n);
    auto scene = std::make_shared<Vantrel::UiScene>();
    auto root = std::make_shared<Vantrel::Panel>();
    root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, Width, Height));
    scene->SetRoot(root);
    auto scroll = std::make_shared<Vantrel::ScrollView>();
    scroll->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, Width, Height));
    auto view = std::make_shared<Vantrel::CodeView>();
    view->SetLines(Vantrel::CodeLexers::Tokenize("csharp", text));
    scroll->SetContent(view);
    root->Children().Add(scroll);
    auto surface = Vantrel::Gfx::Surface::MakeRaster(Width, Height);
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

BENCHMARK(BM_JsonViewAssign)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodeViewScroll)->Unit(benchmark::kMillisecond)->Iterations(600);
