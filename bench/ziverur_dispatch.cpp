// The dispatch board on screen at 1280 × 820 (1x), against a stand-in install on 127.0.0.1 that
// answers 300 open orders and 80 drivers on duty over the relay (HTTP, as the desktop talks to an
// install):
//   - a reload: from its start to the first frame that shows the board's rows and driver cards;
//   - a search keystroke: the text changes, the board refilters and redraws its driver cards, and a
//     frame shows the result;
//   - a frame of the board with an order picked (every driver card judged against it).

#include "SceneFrames.h"
#include "ZiverurInstall.h"

#include "Application/Relay/HttpRelayTransport.h"
#include "Application/Relay/RelayClient.h"
#include "Ziverur/Application/DispatchBoardRelayClient.h"
#include "Ziverur/Application/DispatchCommandsRelayClient.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"
#include "Ziverur/Presentation/DispatchPage.h"

#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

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
constexpr int32_t OrderCount = 300;
constexpr int32_t DriverCount = 80;
// Used both for the trips and for the TodayAsync answer, so the board's trips fall on the day the
// page is told is today.
const vt::DateOnly Today(2026, 3, 10);

// Eight entries, as in Places below; MakeBoard indexes both with % 8, so that number has to follow
// any change in their length.
const char* const Customers[] = {"Acme Freight", "Borealis Foods", "Cobalt Retail", "Delta Paper", "Evergreen Home",
                                 "Fjord Metals", "Granite Tools", "Harbor Bikes"};
const char* const Places[] = {"Pier 400", "TraPac", "Fenix Marine", "Yusen Terminal", "ICTF Rail", "Ontario DC",
                              "Riverside DC", "Carson Yard"};

// Order 45 with sequence 1 becomes trip WO-10045:1, starting at 11:15 because 6 + 45 % 10 is 11
// and 45 * 7 % 60 is 15. The end is one hour later, and no trip ends after 16:59.
Trip MakeTrip(int32_t order, int32_t seq, std::optional<std::string> driver) {
    Trip trip;
    trip.OrderRef = "WO-" + std::to_string(10000 + order);
    trip.Ref = trip.OrderRef + ":" + std::to_string(seq);
    trip.Seq = seq;
    trip.Type = static_cast<TripType>((order + seq) % 4);
    trip.Date = Today;
    trip.Start = vt::TimeOnly(6 + order % 10, (order * 7) % 60);
    trip.End = vt::TimeOnly(7 + order % 10, (order * 7) % 60);
    trip.DriverId = std::move(driver);
    return trip;
}

// The one place where a driver's id is formed, so the trips on the board and the rows on duty
// refer to the same drivers.
std::string DriverId(int32_t i) { return "ORG-D" + std::to_string(i); }

std::vector<BoardRow> MakeBoard() {
    std::vector<BoardRow> rows;
    for (int32_t i = 0; i < OrderCount; ++i) {
        BoardRow row;
        row.Order.Ref = "WO-" + std::to_string(10000 + i);
        // A third of the orders, 100 of 300, have a driver. Order 81 goes to 81 % 80, driver 1. As
        // i % 3 is zero for these, an assigned order always shows its first trip, and the open
        // ones their second or third.
        const bool assigned = i % 3 == 0;
        row.Current.Trip = MakeTrip(i, 1 + i % 3, assigned ? std::optional(DriverId(i % DriverCount)) : std::nullopt);
        row.Current.From = Places[i % 8];
        // The offset of 5 is not a multiple of 8, so a trip never starts and ends at the same
        // place.
        row.Current.To = Places[(i + 5) % 8];
        row.TripCount = 3;
        row.Status = static_cast<ContainerStatus>(i % 9);
        row.Numbers = vt::ReadOnlyList<std::string>{"MSKU" + std::to_string(3000000 + 17 * i)};
        row.Customer = Customers[i % 8];
        // Built to match the first and last name MakeDuty gives the same driver number. The name
        // stays unset for an open order.
        if (assigned) row.DriverName = "Driver " + std::to_string(i % DriverCount);
        row.Reefer = i % 11 == 0;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<DutyRow> MakeDuty() {
    std::vector<DutyRow> rows;
    for (int32_t i = 0; i < DriverCount; ++i) {
        DutyRow duty;
        duty.Driver.Driver.OrganizationId = DriverId(i);
        duty.Driver.Driver.First = "Driver";
        duty.Driver.Driver.Last = std::to_string(i);
        duty.Driver.Driver.Endorsements = i % 4 == 0 ? "Reefer \u00B7 Hazmat" : "Hazmat";
        duty.Driver.Driver.TripsPerDay = 4;
        duty.Driver.Domicile = "USLAX";
        std::vector<Trip> today;
        // Drivers have none to three trips by i % 4. Driver 7 has three, for orders 21, 22 and 23;
        // multiplying by 3 keeps one driver's orders apart from the next one's.
        for (int32_t t = 0; t < i % 4; ++t)
            today.push_back(MakeTrip(i * 3 + t, 1, DriverId(i)));
        duty.Driver.Trips = vt::ReadOnlyList<Trip>(today);
        // An hour is taken off 660 minutes for each trip, so three trips leave 480.
        duty.Driver.MinutesLeft = 660 - 60 * static_cast<int32_t>(today.size());
        duty.OpenToday = static_cast<int32_t>(today.size());
        // Moves the list away, so the copy for Driver.Trips and both uses of its size have to come
        // before this line.
        duty.Today = vt::ReadOnlyList<Trip>(std::move(today));
        rows.push_back(std::move(duty));
    }
    return rows;
}

// The stand-in install: the board's three reads.
using Install = bench_ziverur::StandInInstall;

// A function-local static, so the board and duty lists are serialised once, on the first call, and
// all benchmarks read the same answers.
Install& TheInstall() {
    const auto& options = ZiverurRelayJsonOptions();
    static Install install({{"IDispatchBoard.TodayAsync", vt::json::Serialize(Today, options)},
                            {"IDispatchBoard.BoardAsync", vt::json::Serialize(MakeBoard(), options)},
                            {"IDispatchBoard.OnDutyAsync", vt::json::Serialize(MakeDuty(), options)}},
                           "null");
    return install;
}

// The board over a fresh relay, filling the scene.
struct Screen {
    std::shared_ptr<Vantrel::FrameDispatcher> Frame = std::make_shared<Vantrel::FrameDispatcher>();
    std::shared_ptr<DispatchPage> Page;
    std::shared_ptr<Vantrel::UiScene> Scene = std::make_shared<Vantrel::UiScene>();
    std::unique_ptr<Vantrel::Gfx::Surface> Surface = Vantrel::Gfx::Surface::MakeRaster(int(Width), int(Height), 1);

    // bands = 1 draws directly on the calling thread; 0 in as many bands as the window host draws.
    explicit Screen(int bands) {
        // Set before anything is drawn, so that each frame of this screen uses the same number of
        // bands.
        Surface->DrawInBands(bands);
        auto http = std::make_shared<vt::http::HttpClient>();
        http->SetBaseAddress(vt::Uri(TheInstall().DataAddress()));
        auto client =
            std::make_shared<Relay::RelayClient>(std::make_shared<Relay::HttpRelayTransport>(http, "relay/"), "bench");
        Page = std::make_shared<DispatchPage>(Vantrel::Markup::ControlRegistry::Create(),
                                              std::make_shared<DispatchBoardRelayClient>(client),
                                              std::make_shared<DispatchCommandsRelayClient>(client));
        // The page and the scene get the same dispatcher. FrameOrWait decides by its pending count
        // whether to draw, so with two different ones a reload could wait for ever.
        Page->SetFrame(Frame);
        auto root = std::make_shared<Vantrel::Panel>();
        root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, Width, Height));
        Page->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, Width, Height));
        root->Children().Add(Page);
        Scene->SetRoot(root);
        Scene->SetDispatcher(Frame);
    }

    void Frame1x() { bench::RenderFrame(*Scene, *Surface, 1); }

    // As the window host runs: a frame whenever work came back to the frame thread, else a short wait.
    void FrameOrWait() {
        if (Frame->PendingCount() > 0)
            Frame1x();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(20));
    }

    // Pumps frames until the reload ends, lets a failure throw from GetResult, then draws once
    // more so the result is on the surface. The return value is true only with all 300 orders and
    // 80 driver cards, so callers can reject a partial board.
    bool Reload() {
        auto reload = Page->RequeryAsync();
        while (!reload.IsCompleted())
            FrameOrWait();
        reload.GetResult();
        Frame1x();
        return Page->Board().size() == size_t(OrderCount) && Page->Cards().size() == size_t(DriverCount);
    }
};

void Setup() {
    (void)TheInstall();
}

void BM_DispatchReloadToFrame(benchmark::State& state) {
    Setup();
    Screen screen(int(state.range(0)));
    // Reports the bands in use, because an argument of 0 leaves the number to the surface.
    state.counters["bands"] = screen.Surface->BandCount();
    screen.Frame1x();
    // One reload to warm the connection and the fonts, as the module's first load has.
    if (!screen.Reload()) {
        state.SkipWithError("the board did not show its rows");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The reload's last step is a drawn frame, so the time runs from the request to the
        // pixels. The comparison of counts is inside it too, but is tiny beside the rest.
        if (!screen.Reload()) {
            state.SkipWithError("the board did not show its rows");
            return;
        }
        const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ms.push_back(took);
        // Converted from milliseconds to the seconds the library expects.
        state.SetIterationTime(took / 1000);
    }
    bench::ReportFrameTimes(state, ms);
}
BENCHMARK(BM_DispatchReloadToFrame)->Arg(1)->Arg(0)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_DispatchSearchKeystroke(benchmark::State& state) {
    Setup();
    Screen screen(int(state.range(0)));
    state.counters["bands"] = screen.Surface->BandCount();
    if (!screen.Reload()) {
        state.SkipWithError("the board did not show its rows");
        return;
    }
    // An order is picked before typing starts, so the search runs on a board with a selection and
    // not on one at rest.
    screen.Page->Orders()->SetSelectedIndex(1);
    // Typing "acme" a key at a time, then clearing it again.
    const char* const texts[] = {"a", "ac", "acm", "acme", "acm", "ac", "a", ""};
    size_t next = 0;
    // Each pass takes the next of the eight texts and wraps round. The empty one comes last, so
    // the step back to "a" is also a change of one key and no pass sets the text it already has.
    bench::MeasureFrames(state, [&] {
        screen.Page->Search()->SetText(texts[next++ % std::size(texts)]);
        screen.Frame1x();
        benchmark::DoNotOptimize(screen.Surface->Pixels().data());
    });
    // Acme Freight is the customer of 38 orders, those where i % 8 is zero, so even the full word
    // should leave rows. An empty list at the end means the times were for a board with nothing to
    // show.
    if (screen.Page->Orders()->Items().empty()) state.SkipWithError("the search hid every order");
}
BENCHMARK(BM_DispatchSearchKeystroke)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_DispatchFrame1x(benchmark::State& state) {
    Setup();
    Screen screen(int(state.range(0)));
    state.counters["bands"] = screen.Surface->BandCount();
    if (!screen.Reload()) {
        state.SkipWithError("the board did not show its rows");
        return;
    }
    screen.Page->Orders()->SetSelectedIndex(2);
    // Draws the selection once, untimed, so the measured frames are of a board that has already
    // taken the pick in.
    screen.Frame1x();
    bench::MeasureSceneFrames(state, *screen.Scene, *screen.Surface, 1);
}
BENCHMARK(BM_DispatchFrame1x)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
