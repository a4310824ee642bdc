// The commercial pages at 1280 × 820 (1x), against a stand-in install on 127.0.0.1 that answers over
// the relay (HTTP, as the desktop talks to an install):
//   - the quotes list over 2,000 quotes: from the reload's start to the first frame that shows them;
//   - a frame of that list scrolled one wheel step;
//   - opening the rate editor on a rate: building the form from its carried contract, its load
//     (200 tariffs, 60 charge codes, 300 places, 120 terminals, 80 zones, 2,000 rates) and its first
//     frame.

#include "GridScroll.h"
#include "ZiverurInstall.h"

#include "Application/Relay/HttpRelayTransport.h"
#include "Application/Relay/RelayClient.h"
#include "Ziverur/Application/QuoteCommandsRelayClient.h"
#include "Ziverur/Application/QuoteConversionRelayClient.h"
#include "Ziverur/Application/QuoteQueriesRelayClient.h"
#include "Ziverur/Application/RateCommandsRelayClient.h"
#include "Ziverur/Application/RateQueriesRelayClient.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"
#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/QuotesPage.h"
#include "Ziverur/Presentation/RateEditorPage.h"

#include "Markup/Entity/MainView.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Views/DataGrid.h"

#include "Gfx/Surface.h"

#include "Markup/ControlRegistry.h"
#include "vt/http_client.h"
#include "vt/json_bind.h"

#include <benchmark/benchmark.h>

#include <chrono>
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
constexpr int32_t Quotes = 2000;

// Uses the relay's own options, so the canned answers have the form the relay clients read.
template <class T> std::string Json(const T& value) {
    return vt::json::Serialize(value, ZiverurRelayJsonOptions());
}

std::string Id(const char* prefix, int32_t i) {
    return prefix + std::to_string(i);
}

// Each field cycles with its own modulus, so rows repeat customers and lanes but not references.
// Row 45 is Q-10045 for ORG-45 on LANE-5, a 40HC valid until 2027-10-18 and worth 350 + 5 * 25 =
// 475.
vt::ReadOnlyList<QuoteRow> MakeQuoteRows() {
    std::vector<QuoteRow> rows;
    for (int32_t i = 0; i < Quotes; ++i) {
        QuoteRow row;
        row.Quote.Ref = Id("Q-", 10000 + i);
        row.Quote.CustomerRef = Id("PO-", 500 + i % 97);
        row.Quote.Kind = i % 7 == 0 ? QuoteKind::PriceSheet : QuoteKind::Quote;
        row.Quote.CustomerOrganizationId = Id("ORG-", i % 150);
        // The day stops at 28, so each month paired with it gives a real date, February included.
        row.Quote.ValidUntil = vt::DateOnly(2027, 1 + i % 12, 1 + i % 28);
        row.Quote.LaneCode = Id("LANE-", i % 40);
        row.Quote.Equipment = i % 2 ? "40HC" : "20";
        row.Quote.ContainersExpected = 1 + i % 12;
        // Casts 0 to 4 straight to the enum, so a change to the values of QuoteStatus changes
        // which statuses the list shows.
        row.Quote.Status = static_cast<QuoteStatus>(i % 5);
        row.Customer =
            OrganizationSummary{.Id = row.Quote.CustomerOrganizationId, .Name = Id("Customer ", i % 150)};
        // LaneCode is dereferenced here, so it has to be set first, as it is above for each row.
        row.Lane = Lane{.Code = *row.Quote.LaneCode, .Name = Id("Long Beach to Site ", i % 40)};
        row.ChargeCount = 1 + i % 6;
        row.Value = vt::Decimal(350 + (i % 40) * 25);
        row.NotYetInvoiced = row.Value;
        row.ContainerLines = 1 + i % 3;
        rows.push_back(std::move(row));
    }
    return vt::ReadOnlyList<QuoteRow>(std::move(rows));
}

// The counts are tied to TheRate, which wraps its index at 200 tariffs, 60 charge codes, 120
// terminals and 80 zones. Shrinking a list here without its modulus there would leave rates that
// point at choices the editor does not have.
RateChoices MakeRateChoices() {
    std::vector<Tariff> tariffs;
    for (int32_t i = 0; i < 200; ++i) {
        Tariff tariff;
        tariff.Id = Id("TRF-", i);
        tariffs.push_back(std::move(tariff));
    }
    std::vector<ChargeCodeSummary> charges;
    for (int32_t i = 0; i < 60; ++i)
        charges.push_back({.Id = Id("CC-", i), .Code = Id("CODE", i), .Name = Id("Charge ", i)});
    std::vector<Place> ports;
    for (int32_t i = 0; i < 300; ++i)
        ports.push_back({.Locode = Id("US", 100 + i), .Name = Id("Port ", i)});
    std::vector<Terminal> terminals;
    for (int32_t i = 0; i < 120; ++i) {
        Terminal terminal;
        terminal.Id = Id("T-", i);
        terminal.Name = Id("Terminal ", i);
        terminals.push_back(std::move(terminal));
    }
    std::vector<Zone> zones;
    for (int32_t i = 0; i < 80; ++i) {
        Zone zone;
        zone.Id = Id("Z-", i);
        zone.Name = Id("Zone ", i);
        zones.push_back(std::move(zone));
    }
    return RateChoices{.Tariffs = vt::ReadOnlyList<Tariff>(std::move(tariffs)),
                       .Charges = vt::ReadOnlyList<ChargeCodeSummary>(std::move(charges)),
                       .Ports = vt::ReadOnlyList<Place>(std::move(ports)),
                       .Terminals = vt::ReadOnlyList<Terminal>(std::move(terminals)),
                       .Zones = vt::ReadOnlyList<Zone>(std::move(zones))};
}

// Rate 150 belongs to TRF-150, charges CODE30, runs from T-30 to Z-70 and costs a flat 400.
// ChargeCode holds the charge's code, not its CC- id.
Rate TheRate(int32_t i) {
    Rate rate;
    rate.Id = Id("R-", i);
    rate.TariffId = Id("TRF-", i % 200);
    rate.ChargeCode = Id("CODE", i % 60);
    rate.Origin = RateEndpoint{.Type = RateEndpointType::Terminal, .Ref = Id("T-", i % 120)};
    rate.Destination = RateEndpoint{.Type = RateEndpointType::Zone, .Ref = Id("Z-", i % 80)};
    rate.Price.Flat = vt::Decimal(400 + i % 50);
    return rate;
}

std::string AllRates() {
    std::vector<Rate> rates;
    for (int32_t i = 0; i < 2000; ++i)
        rates.push_back(TheRate(i));
    return Json(vt::ReadOnlyList<Rate>(std::move(rates)));
}

// Built on the first call and kept until the program ends, so its answers are serialised once and
// the benchmarks share one install. Each calls this before its loop to keep that cost out of the
// times.
bench_ziverur::StandInInstall& TheInstall() {
    static bench_ziverur::StandInInstall install({{"IQuoteQueries.ListAsync", Json(MakeQuoteRows())},
                                                  {"IRateQueries.ChoicesAsync", Json(MakeRateChoices())},
                                                  {"IRateQueries.AllAsync", AllRates()},
                                                  {"IRateQueries.NamesAsync", Json(RateEndpointNames{})}});
    return install;
}

// Each call makes its own HTTP client and relay client over the shared install, so how often a
// benchmark calls this decides whether its passes share a client.
std::shared_ptr<Relay::RelayClient> FreshClient() {
    auto http = std::make_shared<vt::http::HttpClient>();
    http->SetBaseAddress(vt::Uri(TheInstall().DataAddress()));
    return std::make_shared<Relay::RelayClient>(std::make_shared<Relay::HttpRelayTransport>(http, "relay/"),
                                                "bench");
}

// The first call in the process builds the contracts from the carried directory; later calls
// return the same object.
const std::shared_ptr<const Vantrel::Markup::CarriedContracts>& Contracts() {
    static const auto contracts =
        ZiverurContracts::Over(Vantrel::Markup::ControlRegistry::Create(), std::string(ZIVERUR_CARRIED_DIR));
    return contracts;
}

// A page filling the scene, with the frame dispatcher the pages return to.
struct Screen {
    // A page's SetFrame and the scene's SetDispatcher must both get this object. FrameOrWait
    // watches its pending count, so work posted to another dispatcher would bring no frame here.
    std::shared_ptr<Vantrel::FrameDispatcher> Frame = std::make_shared<Vantrel::FrameDispatcher>();
    std::shared_ptr<Vantrel::UiScene> Scene = std::make_shared<Vantrel::UiScene>();
    std::unique_ptr<Vantrel::Gfx::Surface> Surface =
        Vantrel::Gfx::Surface::MakeRaster(int(Width), int(Height), 1);

    void Hold(const std::shared_ptr<Vantrel::UiElement>& page) {
        auto root = std::make_shared<Vantrel::Panel>();
        root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, Width, Height));
        page->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, Width, Height));
        root->Children().Add(page);
        Scene->SetRoot(root);
        Scene->SetDispatcher(Frame);
    }
    // As the window host runs: a frame whenever work came back to the frame thread, else a short wait.
    void FrameOrWait() {
        // The short sleep keeps the loop from spinning a core while the reply is on its way. It
        // also adds a little to the measured times, since returned work is only noticed after the
        // sleep ends.
        if (Frame->PendingCount() > 0)
            bench::RenderFrame(*Scene, *Surface, 1);
        else
            std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    // Draws frames until the task is complete and only then takes its result. Blocking in
    // GetResult sooner would hold the very thread that the page's work has to come back to. A
    // failed task throws here.
    template <class Task> void Settle(Task& task) {
        while (!task.IsCompleted())
            FrameOrWait();
        task.GetResult();
    }
};

std::shared_ptr<QuotesPage> MakeQuotesPage(Screen& screen) {
    auto client = FreshClient();
    auto page =
        std::make_shared<QuotesPage>(std::make_shared<QuoteQueriesRelayClient>(client),
                                     std::make_shared<QuoteConversionRelayClient>(client),
                                     std::make_shared<QuoteCommandsRelayClient>(client), *Contracts());
    // The dispatcher is set before any load starts, so the first reply already has a frame thread
    // to return to.
    page->SetFrame(screen.Frame);
    screen.Hold(page);
    return page;
}

void BM_QuotesListFirstFrame(benchmark::State& state) {
    (void)TheInstall();
    std::vector<double> ms;
    for (auto _ : state) {
        // A new scene, page and client for each pass, so the list always starts empty and no rows
        // carry over from the pass before.
        Screen screen;
        auto page = MakeQuotesPage(screen);
        // Draws the empty page before the clock starts, which keeps the page's first layout and
        // draw out of the figure.
        bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
        const auto start = std::chrono::steady_clock::now();
        auto reload = page->RequeryAsync();
        // Ends when the rows are in the list, even if the reload still has work to do. The check
        // for completion stops the loop when a load ends without the expected rows.
        while (page->View()->List()->Items().size() != size_t(Quotes) && !reload.IsCompleted())
            screen.FrameOrWait();
        bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
        // Taken before Settle, so whatever the reload does after its rows are on screen is not
        // counted.
        const double elapsed =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        screen.Settle(reload);
        // Checked only once the reload has ended, when a count other than 2,000 is final. A load
        // that failed would already have thrown from Settle.
        if (page->View()->List()->Items().size() != size_t(Quotes)) {
            state.SkipWithError("the quotes list did not show its rows");
            return;
        }
        ms.push_back(elapsed);
        // The library takes seconds, so 12 ms is passed as 0.012. With manual time, only this
        // value counts and the setup in each pass is left out.
        state.SetIterationTime(elapsed / 1000);
    }
    bench::ReportFrameTimes(state, ms);
}
BENCHMARK(BM_QuotesListFirstFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_QuotesListScroll1x(benchmark::State& state) {
    (void)TheInstall();
    Screen screen;
    auto page = MakeQuotesPage(screen);
    auto reload = page->RequeryAsync();
    // The rows must be in the grid before it is scrolled, so the reload is finished outside the
    // measurement.
    screen.Settle(reload);
    auto grid = page->View()->List();
    bench::MeasureWheelScroll(state, *screen.Scene, *screen.Surface, *grid, "quotes list");
}
BENCHMARK(BM_QuotesListScroll1x)->Unit(benchmark::kMillisecond)->MinTime(2);

// The click on a rate to the settled editor: built, loaded over the relay and drawn once.
void BM_RateEditorOpen(benchmark::State& state) {
    (void)TheInstall();
    // One client serves all the passes, unlike the quotes benchmark, so a later pass can reuse
    // what the client kept from an earlier one.
    auto client = FreshClient();
    auto queries = std::make_shared<RateQueriesRelayClient>(client);
    auto commands = std::make_shared<RateCommandsRelayClient>(client);
    std::vector<double> ms;
    for (auto _ : state) {
        Screen screen;
        // The scene and surface are made before this point and left out. Building the page, its
        // load, the frames drawn while it loads and the final frame are all counted.
        const auto start = std::chrono::steady_clock::now();
        // Rate 17 is also in the AllRates answer, with TRF-17, CODE17, T-17 and Z-17, each of
        // which is among the choices the editor loads.
        auto page = RateEditorPage::Create(queries, TheRate(17), std::nullopt, commands, *Contracts());
        page->SetFrame(screen.Frame);
        screen.Hold(page);
        auto load = page->LoadAsync();
        screen.Settle(load);
        bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
        const double elapsed =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
    }
    bench::ReportFrameTimes(state, ms);
}
BENCHMARK(BM_RateEditorOpen)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace
