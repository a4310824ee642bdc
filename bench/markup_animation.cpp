// An animation of 200 layers with 2,000 keyframes: evaluating every track at one time, and whole frames
// of the animation view at 1x.

#include "FrameTimes.h"

#include "Gfx/Canvas.h"
#include "Gfx/Surface.h"
#include "Markup/AnimationView.h"
#include "Markup/ControlRegistry.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace Vantrel;

constexpr int Layers = 200;

// Each layer: a small shape that moves, turns, grows and fades (x, y, rotation, scale and opacity, two
// keys each: ten keys a layer), every fourth one with a "prop:" channel instead of its scale.
const std::string& TwoHundredLayers() {
    static const std::string text = [] {
        const char* easings[] = {"linear", "easeIn", "easeOut", "easeInOut"};
        std::string layers;
        int keys = 0;
        for (int i = 0; i < Layers; ++i) {
            const auto n = std::to_string(i);
            const auto x = std::to_string((i * 37) % 760);
            const auto y = std::to_string((i * 53) % 560);
            const std::string easing = easings[i % 4];
            auto track = [&](const std::string& channel, const std::string& from, const std::string& to) {
                keys += 2;
                return R"({"channel":")" + channel + R"(","keys":[{"time":0,"value":)" + from +
                       R"(,"easing":")" + easing + R"("},{"time":)" + std::to_string(1 + i % 3) +
                       R"(,"value":)" + to + "}]}";
            };
            const bool prop = i % 4 == 0;
            const std::string element =
                prop
                    ? R"({"type":"RegularPolygon","properties":{"bounds":"0,0,28,28","sides":5,"fill":"#FF40C040","strokeWidth":0}})"
                    : R"({"type":"Rectangle","properties":{"bounds":"0,0,24,24","cornerRadius":4,"fill":"#FF3080E0"}})";
            if (!layers.empty()) layers += ",";
            layers += R"({"name":"shape)" + n + R"(","element":)" + element + R"(,"tracks":[)" +
                      track("x", x, std::to_string((i * 37 + 200) % 760)) + "," +
                      track("y", y, std::to_string((i * 53 + 120) % 560)) + "," +
                      track("rotation", "0", "360") + "," +
                      (prop ? track("prop:Sides", "3", "8") : track("scale", "1", "1.5")) + "," +
                      track("opacity", "1", "0.3") + "]}";
        }
        if (keys != 2000) throw std::logic_error("the benchmark's animation should hold 2,000 keys");
        return R"({"version":1,"duration":3,"width":800,"height":600,"layers":[)" + layers + "]}";
    }();
    return text;
}

std::shared_ptr<Markup::AnimationView> View() {
    static const auto controls = Markup::ControlRegistry::Create();
    auto view = std::make_shared<Markup::AnimationView>();
    view->SetRegistry(controls.get());
    view->SetDocument(std::make_shared<const Markup::AnimationDocument>(
        Markup::AnimationJson::Deserialize(TwoHundredLayers())));
    view->Place({0, 0, 800, 600});
    return view;
}

float EvaluateAll(const Markup::AnimationLayer& layer, float time) {
    float sum = 0;
    for (const auto& track : layer.Tracks)
        sum += track.Evaluate(time, 0);
    for (const auto& child : layer.Layers)
        sum += EvaluateAll(child, time);
    return sum;
}

// Every track of every layer evaluated at one time, and the "prop:" channels written to their elements:
// the per-frame work of the animation besides drawing.
void BM_EvaluateTwoHundredLayers(benchmark::State& state) {
    const auto view = View();
    float time = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        float sum = 0;
        for (const auto& layer : view->Document()->Layers)
            sum += EvaluateAll(layer, time);
        for (const auto& instance : view->Layers())
            for (const auto& [track, binding] : instance.Bindings)
                Markup::AnimationChannels::Apply(instance.Element, binding,
                                                 track->Evaluate(time, binding.Authored));
        benchmark::DoNotOptimize(sum);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        time = time + 1.0f / 60 > 3 ? 0 : time + 1.0f / 60;
    }
    bench::ReportFrameTimes(state, ms);
}
BENCHMARK(BM_EvaluateTwoHundredLayers)->Unit(benchmark::kMicrosecond);

// A whole frame at 1x: the playhead advances a sixtieth of a second, every layer is evaluated, laid out
// and drawn on an 800 × 600 surface.
void BM_FrameTwoHundredLayers(benchmark::State& state) {
    const auto view = View();
    auto surface = Gfx::Surface::MakeRaster(800, 600);
    auto& canvas = surface->GetCanvas();
    bench::MeasureFrames(state, [&] {
        view->Update(1.0f / 60);
        canvas.Clear(Gfx::Color(0xFF1E1F22u));
        view->Draw(canvas);
    });
}
BENCHMARK(BM_FrameTwoHundredLayers)->Unit(benchmark::kMillisecond);

// The same frame as the window draws it: the surface records the frame and draws it in as many bands as
// the window host uses, the frame ending when its pixels are taken.
void BM_FrameTwoHundredLayersInTheWindowsBands(benchmark::State& state) {
    const auto view = View();
    auto surface = Gfx::Surface::MakeRaster(800, 600);
    surface->DrawInBands();
    auto& canvas = surface->GetCanvas();
    bench::MeasureFrames(state, [&] {
        view->Update(1.0f / 60);
        canvas.Clear(Gfx::Color(0xFF1E1F22u));
        view->Draw(canvas);
        surface->Flush();
    });
    state.counters["bands"] = surface->BandCount();
}
BENCHMARK(BM_FrameTwoHundredLayersInTheWindowsBands)->Unit(benchmark::kMillisecond);

} // namespace
