// A form document of 1,000 elements: reading the text, building the live tree, and the whole road
// from saved text to the first drawn frame.

#include "Gfx/Surface.h"
#include "Markup/ControlRegistry.h"
#include "Markup/FormLoader.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace Vantrel;

// A grid of 100 rows, each a stack with a label, a text box, a check box and a button, plus the
// stacks and the grid themselves: 1,000 elements in all.
const std::string& ThousandElementForm() {
    static const std::string text = [] {
        std::string rows;
        // Starts at 1 for the grid itself. Each row adds 10, so the loop runs for rows 0 to 99 and
        // the count ends at 1001.
        int elements = 1;
        for (int i = 0; elements < 1000; ++i) {
            const auto n = std::to_string(i);
            if (!rows.empty()) rows += ",";
            // The row number goes into the names and into gridRow, so row 7 holds label7 and box7
            // and sits in grid row 7. The remaining children have no name.
            rows +=
                R"({"type":"StackPanel","name":"row)" + n +
                R"(","properties":{"orientation":"Horizontal","spacing":8,"gridRow":)" + n +
                R"(},"children":[{"type":"Label","name":"label)" + n +
                R"(","properties":{"text":"Container )" + n +
                R"(","fontSize":13,"color":"$token:TextMuted"}},{"type":"TextBox","name":"box)" + n +
                R"(","properties":{"placeholder":"Seal number"}},{"type":"CheckBox","properties":{"text":"Checked","isChecked":"false"}},)" +
                R"({"type":"Button","properties":{"text":"Save","bounds":"0,0,80,28"}},{"type":"Label","properties":{"text":"#)" +
                n +
                R"(","color":"#FF8800"}},{"type":"Panel","properties":{"bounds":"0,0,4,4","background":"#80FFFFFF"}},)" +
                R"({"type":"Label","properties":{"text":"ok"}},{"type":"Label","properties":{"text":"-"}},{"type":"Label","properties":{"text":"."}}]})";
            // The stack panel and its nine children. This has to follow the row text above, since
            // the loop's end depends on it.
            elements += 10;
        }
        std::string tracks;
        // One track for each of the 100 rows made above; if the number of rows changes, this bound
        // has to change too.
        for (int i = 0; i < 100; ++i)
            tracks += std::string(i ? "," : "") + "\"28\"";
        return R"({"version":1,"root":{"type":"Grid","properties":{"columns":["*"],"rows":[)" + tracks +
               R"(],"background":"$token:Surface"},"children":[)" + rows + "]}}";
    }();
    return text;
}

// Adds the node and all its descendants to count, which the caller must set to 0 first.
void CountElements(const Markup::MarkupNode& node, int& count) {
    ++count;
    for (const auto& child : node.Children)
        CountElements(child, count);
}

void BM_ParseThousandElementForm(benchmark::State& state) {
    const auto& text = ThousandElementForm();
    int count = 0;
    // Counts what the parser really produced, outside the timed loop. The temporary document lives
    // until the call returns, so the reference to its root stays valid.
    CountElements(*Markup::FormJson::Deserialize(text).Root, count);
    state.counters["elements"] = count;
    for (auto _ : state)
        benchmark::DoNotOptimize(Markup::FormJson::Deserialize(text));
}
BENCHMARK(BM_ParseThousandElementForm)->Unit(benchmark::kMillisecond);

void BM_LoadThousandElementForm(benchmark::State& state) {
    // Parsed once up front, so the loop times building the live tree and not reading the text.
    const auto document = Markup::FormJson::Deserialize(ThousandElementForm());
    const auto controls = Markup::ControlRegistry::Create();
    // The loader is given a plain pointer, so the registry is declared first and outlives it.
    Markup::FormLoader loader(controls.get());
    loader.Load(document); // the registry and the attribute table are built once per process
    for (auto _ : state)
        benchmark::DoNotOptimize(loader.Load(document));
}
BENCHMARK(BM_LoadThousandElementForm)->Unit(benchmark::kMillisecond);

void BM_SavedTextToFirstFrame(benchmark::State& state) {
    auto surface = Gfx::Surface::MakeRaster(1280, 820);
    const auto controls = Markup::ControlRegistry::Create();
    Markup::FormLoader loader(controls.get());
    // One untimed run from text to tree, so work done only on first use stays out of the measured
    // passes.
    loader.Load(Markup::FormJson::Deserialize(ThousandElementForm()));
    for (auto _ : state) {
        // Text and tree are made anew in each pass, while the loader and the surface are shared by
        // all of them.
        auto instance = loader.Load(Markup::FormJson::Deserialize(ThousandElementForm()));
        // The bounds match the surface size and are set before layout, which has to come before
        // drawing.
        instance.FormElement->SetBounds({0, 0, 1280, 820});
        instance.FormElement->Layout();
        instance.FormElement->Draw(surface->GetCanvas());
    }
}
BENCHMARK(BM_SavedTextToFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace
