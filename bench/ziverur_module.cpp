// The ziverur module on screen at 1280 × 820 (1x), against a stand-in install on 127.0.0.1 that answers
// 1,000 orders, 2,000 containers and 500 bookings over the relay (HTTP, as the desktop talks to an
// install):
//   - the first load: the nineteen reloads the module starts at once, from their start to the first
//     frame that shows the orders list with its rows (the orders page is on screen, as after a restart
//     on it); the time until all nineteen have finished is reported beside it;
//   - a frame of the orders list scrolled one wheel step.
// The pages off screen load as they do in the program: each reads its port's list over the relay (the
// containers list binds its 2,000 rows) while the orders page is the one shown.

#include "GridScroll.h"
#include "SceneFrames.h"
#include "ZiverurInstall.h"
#include "ZiverurRows.h"

#include "Application/Relay/HttpRelayTransport.h"
#include "Application/Relay/RelayClient.h"
#include "Ziverur/Application/BookingCommandsRelayClient.h"
#include "Ziverur/Application/BookingQueriesRelayClient.h"
#include "Ziverur/Application/OrderCommandsRelayClient.h"
#include "Ziverur/Application/OrderQueriesRelayClient.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"
#include "Ziverur/Presentation/OrdersPage.h"
#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/ZiverurHostedModule.h"

#include "Markup/Entity/MainView.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Views/DataGrid.h"

#include "Gfx/Surface.h"

#include "Markup/ControlRegistry.h"
#include "vt/http_client.h"
#include "vt/json_bind.h"
#include "vt/json_reader.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Vantrel::Ziverur::Application;
using namespace Vantrel::Ziverur::Presentation;
namespace Relay = Vantrel::Application::Relay;

constexpr float Width = 1280;
constexpr float Height = 820;
constexpr size_t Orders = 1000;

// The stand-in install: one reply per port and operation, an empty list for every other call.
using Install = bench_ziverur::StandInInstall;

Install& TheInstall() {
    const auto& options = ZiverurRelayJsonOptions();
    static Install install(
        {{"IOrderQueries.ListAsync", vt::json::Serialize(bench_ziverur::MakeOrderRows(), options)},
         {"IBookingQueries.ListAsync", vt::json::Serialize(bench_ziverur::MakeBookingRows(), options)},
         {"IContainerQueries.ListAsync", vt::json::Serialize(bench_ziverur::MakeContainerRows(), options)}});
    return install;
}

// The composed module over a fresh relay (a new HTTP client, so no connection is reused from an
// earlier run), its shell filling the scene.
struct Screen {
    std::shared_ptr<Vantrel::FrameDispatcher> Frame = std::make_shared<Vantrel::FrameDispatcher>();
    std::shared_ptr<Relay::RelayClient> Client;
    std::shared_ptr<ZiverurHostedModule> Module;
    std::shared_ptr<Vantrel::UiScene> Scene = std::make_shared<Vantrel::UiScene>();
    std::unique_ptr<Vantrel::Gfx::Surface> Surface =
        Vantrel::Gfx::Surface::MakeRaster(int(Width), int(Height), 1);

    Screen() {
        auto http = std::make_shared<vt::http::HttpClient>();
        http->SetBaseAddress(vt::Uri(TheInstall().DataAddress()));
        Client = std::make_shared<Relay::RelayClient>(
            std::make_shared<Relay::HttpRelayTransport>(http, "relay/"), "bench");
        auto useCases = std::make_shared<ZiverurUseCases>();
        useCases->Contracts = ZiverurContracts::Over(Vantrel::Markup::ControlRegistry::Create(),
                                                     std::string(ZIVERUR_CARRIED_DIR));
        useCases->Orders = std::make_shared<OrderQueriesRelayClient>(Client);
        useCases->OrderCommands = std::make_shared<OrderCommandsRelayClient>(Client);
        useCases->Bookings = std::make_shared<BookingQueriesRelayClient>(Client);
        useCases->BookingCommands = std::make_shared<BookingCommandsRelayClient>(Client);
        Module = std::make_shared<ZiverurHostedModule>(nullptr, useCases, Frame, nullptr, ZiverurMapTiles{});
        auto root = std::make_shared<Vantrel::Panel>();
        root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, Width, Height));
        Module->Shell()->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, Width, Height));
        root->Children().Add(Module->Shell());
        Scene->SetRoot(root);
        Scene->SetDispatcher(Frame);
        Module->App().Shell->SelectDestination("Orders");
    }

    std::shared_ptr<Vantrel::DataGrid> List() const { return Module->App().Orders->View()->List(); }
    bool ShowsOrders() const { return List()->Items().size() == Orders; }

    // As the window host runs: a frame whenever work came back to the frame thread, else a short wait.
    void FrameOrWait() {
        if (Frame->PendingCount() > 0)
            bench::RenderFrame(*Scene, *Surface, 1);
        else
            std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
};

void Setup() {
    (void)TheInstall();
}

void BM_ModuleFirstLoad(benchmark::State& state) {
    Setup();
    std::vector<double> firstFrame;
    std::vector<double> allLoaded;
    for (auto _ : state) {
        Screen screen;
        if (screen.Module->App().Shell->CurrentPage() != screen.Module->App().Orders) {
            state.SkipWithError("the orders page is not on screen");
            return;
        }
        bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
        const auto start = std::chrono::steady_clock::now();
        auto load = screen.Module->LoadAsync();
        while (!screen.ShowsOrders() && !load.IsCompleted())
            screen.FrameOrWait();
        // The frame in which the rows arrived has drawn them.
        const auto shown = std::chrono::steady_clock::now();
        while (!load.IsCompleted())
            screen.FrameOrWait();
        const auto loaded = std::chrono::steady_clock::now();
        try {
            load.GetResult();
        } catch (const std::exception& failure) {
            state.SkipWithError(failure.what());
            return;
        }
        if (!screen.ShowsOrders()) {
            state.SkipWithError("the orders list did not show its rows");
            return;
        }
        const double ms = std::chrono::duration<double, std::milli>(shown - start).count();
        firstFrame.push_back(ms);
        allLoaded.push_back(std::chrono::duration<double, std::milli>(loaded - start).count());
        state.SetIterationTime(ms / 1000);
    }
    bench::ReportFrameTimes(state, allLoaded);
    state.counters["all_loaded_mean_ms"] = state.counters["mean_ms"];
    state.counters["all_loaded_p95_ms"] = state.counters["p95_ms"];
    bench::ReportFrameTimes(state, firstFrame);
}
BENCHMARK(BM_ModuleFirstLoad)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_OrdersListScroll1x(benchmark::State& state) {
    Setup();
    Screen screen;
    auto load = screen.Module->LoadAsync();
    while (!load.IsCompleted())
        screen.FrameOrWait();
    load.GetResult();
    auto grid = screen.List();
    bench::MeasureWheelScroll(state, *screen.Scene, *screen.Surface, *grid, "orders list");
}
BENCHMARK(BM_OrdersListScroll1x)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
