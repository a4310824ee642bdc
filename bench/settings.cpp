// The settings surface with 40 settings of every value kind in four categories: building it, and the
// frames it draws at 1x and 2x.

#include "SceneFrames.h"

#include "Markup/ControlRegistry.h"
#include "Desktop/Settings/SettingsSurface.h"

#include <fmt/format.h>

namespace {

using namespace Vantrel;
using namespace Vantrel::Settings;

// Times building a settings surface and drawing its frames. FortySettings fills a schema with
// generated definitions, and Build joins a catalog made from it, a store and a control registry
// into the surface that the benchmarks share. The frame benchmarks differ only in the density they
// pass to FrameTimes, which draws one frame before it starts measuring.
class FortySettings final : public ISettingsContributor {
public:
    std::string Module() const override { return "bench"; }
    void Contribute(SettingsSchema& schema) override {
        for (int i = 0; i < 40; ++i) {
            auto definition = std::make_shared<SettingDefinition>();
            // Padding to two digits keeps the ids distinct and equally long: 7 gives
            // bench.setting07.
            definition->Id = fmt::format("bench.setting{:02}", i);
            definition->Label = fmt::format("Setting {}", i);
            definition->Description = "What this setting changes, in one sentence that fits the row.";
            definition->Category = "General";
            // The remainder deals the five kinds out in turn, eight settings each; setting 7 has
            // remainder 2 and becomes a Double with default 1.5. Each default holds a value of its
            // kind's own type.
            switch (i % 5) {
            case 0: definition->Kind = SettingKind::Bool; definition->Default = vt::Object(true); break;
            case 1: definition->Kind = SettingKind::Int; definition->Default = vt::Object(30); break;
            case 2: definition->Kind = SettingKind::Double; definition->Default = vt::Object(1.5); break;
            case 3:
                definition->Kind = SettingKind::Enum;
                definition->Default = vt::Object(std::string("Dark"));
                definition->Choices = std::vector<std::string>{"Dark", "Light", "System"};
                break;
            default: definition->Kind = SettingKind::String; definition->Default = vt::Object(std::string("text"));
            }
            schema.Register(definition);
        }
    }
};

// Each call makes a new contributor, catalog and store, so no surface shares those with an earlier
// one. The store is built on the same catalog's schema that the surface gets.
std::shared_ptr<SettingsSurface> Build() {
    auto catalog = SettingsCatalog::From({std::make_shared<FortySettings>()});
    auto store = std::make_shared<SettingsStore>(catalog->Schema());
    return std::make_shared<SettingsSurface>(catalog, store, Vantrel::Markup::ControlRegistry::Create());
}

void BM_SettingsSurfaceBuild(benchmark::State& state) {
    Build(); // the pattern, the registry and the attribute table are read once per process
    for (auto _ : state)
        benchmark::DoNotOptimize(Build());
}
BENCHMARK(BM_SettingsSurfaceBuild)->Unit(benchmark::kMillisecond);

void FrameTimes(benchmark::State& state, float density) {
    // Only the pixel size grows with density: 2 gives 2560 by 1640 pixels, while the bounds set
    // below stay 1280 by 820, so the layout has the same room at both.
    auto surface = Gfx::Surface::MakeRaster(int(1280 * density), int(820 * density), density);
    auto scene = std::make_shared<UiScene>();
    auto settings = Build();
    scene->SetRoot(settings);
    settings->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    // Drawn outside the measurement so that work done only for a first frame does not count in the
    // times.
    bench::RenderFrame(*scene, *surface, density);
    bench::MeasureSceneFrames(state, *scene, *surface, density);
}

void BM_SettingsSurface1x(benchmark::State& state) {
    FrameTimes(state, 1);
}
void BM_SettingsSurface2x(benchmark::State& state) {
    FrameTimes(state, 2);
}
BENCHMARK(BM_SettingsSurface1x)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SettingsSurface2x)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
