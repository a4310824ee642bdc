// An edit in the builder up to the install's answer to its save, over HTTP on 127.0.0.1: the page
// shows the demo's 500-activity pipeline read from the install's data-factory relay, an activity is
// duplicated (Ctrl+D), and the graph the page announces is saved whole through the module's graph
// service and relay client. Reports the mean and the 95th percentile.

#include "FrameTimes.h"
#include "LoopbackServer.h"
#include "TempDirectory.h"

#include "Application/Relay/HttpRelayTransport.h"
#include "Application/Relay/RelayClient.h"
#include "Application/Relay/RelayEnvelopeJson.h"
#include "DataFactory/Application/DataFactoryRegistration.h"
#include "DataFactory/Application/PipelineGraphService.h"
#include "DataFactory/Presentation/Builder/BuilderPage.h"
#include "Install/DataFactoryRelay.h"
#include "Install/DemoCompany.h"
#include "Install/InstallStore.h"
#include "Install/StoreUpgrades.h"
#include "Install/ZiverurRelay.h"

#include "vt/json_bind.h"

#include <benchmark/benchmark.h>

#include <mutex>
#include <optional>

namespace {

using namespace Vantrel::Install;
using namespace Vantrel::Application::Relay;
using namespace Vantrel::DataFactory::Application;

// Runs a data-factory relay over a fresh store behind a loopback HTTP server, and times a key
// press in the builder page together with the save that follows. The page announces the changed
// graph through GraphEdited, the benchmark keeps a copy, and the graph service sends that copy
// through the relay client to the server's callback, which calls Factory. Members are declared in
// dependency order: the callback uses Gate and Factory, so Server is built last and destroyed
// first.
struct LoopbackFactory {
    vt::testing::TempDirectory Temp;
    InstallStore Store{Temp.Path() / "install.sqlite"};
    DataFactoryRelay Factory{Store};
    std::mutex Gate;
    bench::LoopbackServer Server{
        "application/json", [this](std::string_view body) {
            const auto call = vt::json::Deserialize<RelayCall>(std::string(body), RelayEnvelopeJson());
            // Taken after the envelope is parsed, so parsing can overlap while calls into Factory
            // and its store run one at a time.
            std::scoped_lock lock(Gate);
            return Factory.Call(call.Port, call.Method, call.Contract.value_or(""), call.Args);
        }};

    LoopbackFactory() {
        DemoCompany::FillIfEmpty(Store, Factory.Today());
        Store.RunUpgrades(StoreUpgrades::All());
    }
};

void BuilderEditToSavedAnswer(benchmark::State& state) {
    // Declared first so that the server outlives the client, the services and the page below.
    LoopbackFactory install;
    auto http = std::make_shared<vt::http::HttpClient>();
    // The trailing slash matters: relay/ resolves beneath data/ instead of replacing it.
    http->SetBaseAddress(vt::Uri(install.Server.BaseAddress() + "data/"));
    auto relay = std::make_shared<RelayClient>(std::make_shared<HttpRelayTransport>(http, "relay/"), "bench");
    vt::ServiceCollection services;
    Vantrel::DataFactory::Application::DataFactoryRegistration::AddDataFactoryClient(services, relay);
    Vantrel::DataFactory::Application::DataFactoryRegistration::AddDataFactoryViews(services);
    auto provider = services.BuildServiceProvider();
    auto graphs = provider->GetRequiredService<PipelineGraphService>();

    auto page = std::make_shared<Vantrel::DataFactory::Presentation::Builder::BuilderPage>();
    page->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    auto graph = graphs->GraphAsync("bench-flow-500").GetResult();
    if (!graph) {
        state.SkipWithError("the demo has no pipeline bench-flow-500");
        return;
    }
    // The graph is moved into the page, so later reads go through page->Graph().
    page->Show(std::move(*graph), std::nullopt);
    std::optional<PipelineGraph> edited;
    auto subscription = page->GraphEdited.Subscribe([&](const PipelineGraph& g) { edited = g; });
    // Index 3 is the fourth activity, the one Ctrl+D is to duplicate.
    page->Flow()->Select(page->Graph()->Nodes[3].Id);
    bench::MeasureFrames(state, [&] {
        page->HandleKey({.Key = Vantrel::Key::D, .Modifiers = Vantrel::KeyModifiers::Control});
        // Relies on HandleKey having raised GraphEdited before it returned, since edited starts
        // empty. GetResult blocks until the install has answered, which puts the round trip inside
        // the measurement.
        graphs->SaveAsync(*edited).GetResult();
    });
    // Read after the loop, so the count includes the copies the edits added.
    state.counters["activities"] = static_cast<double>(page->Graph()->Nodes.size());
}
// Wall-clock time is used because the wait for the server's answer costs this thread little CPU
// time. The fixed count also bounds how far the graph grows.
BENCHMARK(BuilderEditToSavedAnswer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);

} // namespace
