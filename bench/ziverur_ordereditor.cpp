// Opening the order editor on an existing order: building the form from its carried contract, the
// load over a relay answered in memory (a booking, 40 charge lines, 12 trips, 200 organisations), and
// the first frame of the editor at 1280 × 820; then the same against the local install program over
// HTTP, from the click to the settled form, on a demo order.

#include <benchmark/benchmark.h>

#include "InstallProcess.h"

#include "Install/TokenKeys.h"
#include "Application/Relay/HttpRelayTransport.h"
#include "Application/Relay/IRelayTransport.h"
#include "Application/Relay/RelayClient.h"
#include "Ziverur/Application/ChargedRecordQueriesRelayClient.h"
#include "Ziverur/Application/OrderCommandsRelayClient.h"
#include "Ziverur/Application/OrderQueriesRelayClient.h"
#include "Ziverur/Application/OrderTransitionsRelayClient.h"
#include "Ziverur/Application/TripQueriesRelayClient.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"
#include "Ziverur/Presentation/OrderEditorPage.h"
#include "Ziverur/Presentation/PageHelpers.h"

#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"
#include "Gfx/Surface.h"

#include "vt/json_bind.h"
#include "vt/json_reader.h"

#include "Markup/ControlRegistry.h"
#include "vt/http_client.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace Vantrel::Ziverur::Application;
namespace Relay = Vantrel::Application::Relay;

// Every canned answer passes through the same relay options, so the replies are written under one
// set of JSON rules.
template <class T> std::string Json(const T& value) { return vt::json::Serialize(value, ZiverurRelayJsonOptions()); }

// Answers come from a map in already completed tasks, so no network or waiting enters the figure.
// What remains is the relay client, the binding, the form and the drawing.
class MemoryTransport final : public Relay::IRelayTransport {
public:
    // The text is parsed here, during setup, so parsing it stays outside the timed loop. A second
    // answer for the same operation replaces the first.
    void Value(const std::string& operation, const std::string& json) {
        m_answers[operation] = Relay::RelayReply{.Value = vt::json::Parse(json)};
    }
    // The lookup goes by method name alone, without the port, so two ports with a method of the
    // same name would share one answer. A name not in the map gets a default-constructed reply
    // instead of a failure. The stored reply is copied out, so it can serve the next iteration
    // too.
    vt::Task<Relay::RelayReply> SendAsync(Relay::RelayCall call, vt::CancellationToken) override {
        auto found = m_answers.find(call.Method);
        return vt::Task<Relay::RelayReply>::FromResult(found != m_answers.end() ? found->second : Relay::RelayReply{});
    }

private:
    std::map<std::string, Relay::RelayReply> m_answers;
};

// The comma goes before each item but the first: two items give [a,b], and an empty vector gives
// [].
template <class T> std::string List(const std::vector<T>& items) {
    std::string json = "[";
    for (size_t i = 0; i < items.size(); ++i)
        json += (i ? "," : "") + Json(items[i]);
    return json + "]";
}

// The records refer to one another by id: BK-7, ORG-1, LAX-ONT and L1 must stay in step here and
// with the order that BM_OpenOrderEditor builds.
std::shared_ptr<MemoryTransport> Install() {
    auto transport = std::make_shared<MemoryTransport>();
    Booking booking;
    booking.Ref = "BK-7";
    booking.CustomerOrganizationId = "ORG-1";
    booking.LaneCode = "LAX-ONT";
    transport->Value("BookingAsync", Json(booking));
    transport->Value("CustomerAsync", Json(OrganizationSummary{.Id = "ORG-1", .Name = "Acme Freight Ltd"}));
    Container container;
    container.Status = ContainerStatus::Available;
    transport->Value("ContainerOfAsync", Json(container));
    // L1 is the line the benchmark's order names as its ContainerLineId; L2 is a second line on
    // the same booking.
    transport->Value("ContainerLinesAsync", List(std::vector<BookingContainer>{{"BK-7", 1, "40HC", "MSCU1234565", "L1"},
                                                                            {"BK-7", 2, "20", "MSCU7654321", "L2"}}));
    // An explicit JSON null is stored, which differs from leaving the operation out and getting a
    // default reply.
    transport->Value("RaiseRefusalAsync", "null");
    transport->Value("LaneChoicesAsync", List(std::vector<Lane>{Lane{.Code = "LAX-ONT", .Name = "LA to Ontario"}}));
    std::vector<OrganizationSummary> organizations;
    // The ids run from ORG-0 to ORG-199, so the booking's customer, ORG-1, is among the choices.
    for (int i = 0; i < 200; ++i)
        organizations.push_back({.Id = "ORG-" + std::to_string(i), .Name = "Organisation " + std::to_string(i)});
    transport->Value("OrganizationChoicesAsync", List(organizations));
    std::vector<Charge> charges;
    // The remainder spreads 40 charges over five codes, eight to a code: charge 7 gets CC-2 and a
    // rate of 107.
    for (int i = 0; i < 40; ++i) {
        Charge charge;
        charge.Id = "C-" + std::to_string(i);
        charge.ChargeCodeId = "CC-" + std::to_string(i % 5);
        charge.Rate = vt::Decimal(100 + i);
        charges.push_back(charge);
    }
    transport->Value("ChargesAsync", List(charges));
    transport->Value("PayeeChoicesAsync", "[]");
    std::vector<TripRow> trips;
    // Refs and sites count from 0 but Seq counts from 1, so TR-0 has Seq 1 and TR-11 has Seq 12.
    for (int i = 0; i < 12; ++i) {
        TripRow row;
        row.Trip.Ref = "TR-" + std::to_string(i);
        row.Trip.Seq = i + 1;
        row.Trip.From = {TripEndKind::Terminal, "T1"};
        row.Trip.To = {TripEndKind::Site, "S" + std::to_string(i)};
        row.From = "Pier 400";
        row.To = "Site " + std::to_string(i);
        trips.push_back(row);
    }
    transport->Value("TripsAsync", List(trips));
    // CC-0 to CC-4 cover the i % 5 used for the charges; changing one count means changing the
    // other.
    std::vector<ChargeCodeSummary> codes;
    for (int i = 0; i < 5; ++i)
        codes.push_back({.Id = "CC-" + std::to_string(i), .Code = "CODE" + std::to_string(i), .Name = "Charge"});
    transport->Value("ChargeCodeChoicesAsync", List(codes));
    transport->Value("PartyContactsAsync", "[]");
    transport->Value("ChoicesAsync", Json(TripChoices{}));
    return transport;
}

// Opens the editor on the order over the client, as the orders list does, loads it and draws its first
// frame at 1280 × 820: the click to the settled form. Why it did not load (a call refused or failed,
// which the editor says in its footer), none when it did: a load that failed is not the figure.
std::optional<std::string> OpenAndDraw(const std::shared_ptr<Relay::RelayClient>& client, const Order& order,
                                       const Vantrel::Markup::CarriedContracts& contracts,
                                       Vantrel::Gfx::Surface& surface) {
    auto page = Vantrel::Ziverur::Presentation::OrderEditorPage::Create(
        std::make_shared<OrderQueriesRelayClient>(client), order, std::nullopt,
        std::make_shared<TripQueriesRelayClient>(client), std::make_shared<OrderCommandsRelayClient>(client),
        std::make_shared<OrderTransitionsRelayClient>(client), contracts);
    // Handed over before LoadAsync, so the port is in place while the form loads.
    page->SetChargedRecords(std::make_shared<ChargedRecordQueriesRelayClient>(client));
    try {
        // GetResult waits for the load on the calling thread and rethrows its failure, which
        // becomes the returned text.
        page->LoadAsync().GetResult();
    } catch (const std::exception& failure) {
        return std::string("the editor did not load: ") + failure.what();
    }
    // A load can end without throwing and still carry a refusal, so this is a second check before
    // drawing.
    if (const auto& refusal = page->Refusal()) return "the editor did not load: " + *refusal;
    // The scene is built after the load, so its first frame shows the loaded form. Its setup
    // counts in the caller's timing; the surface, made by the caller, does not.
    auto scene = std::make_shared<Vantrel::UiScene>();
    auto root = std::make_shared<Vantrel::Panel>();
    root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    page->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    root->Children().Add(page);
    scene->SetRoot(root);
    scene->Render(surface.GetCanvas(), 1.0f / 60);
    benchmark::DoNotOptimize(page.get());
    return std::nullopt;
}

void BM_OpenOrderEditor(benchmark::State& state) {
    const auto contracts = Vantrel::Ziverur::Presentation::ZiverurContracts::Over(
        Vantrel::Markup::ControlRegistry::Create(), std::string(ZIVERUR_CARRIED_DIR));
    // The client, contracts and surface are shared by all iterations, while OpenAndDraw creates a
    // new page each time.
    auto client = std::make_shared<Relay::RelayClient>(Install(), "bench");
    Order order;
    order.Ref = "WO-000042";
    order.BookingRef = "BK-7";
    order.CustomerOrganizationId = "ORG-1";
    order.ContainerLineId = "L1";
    auto surface = Vantrel::Gfx::Surface::MakeRaster(1280, 820, 1);
    for (auto _ : state)
        if (const auto failed = OpenAndDraw(client, order, *contracts, *surface)) {
            state.SkipWithError(failed->c_str());
            break;
        }
}
BENCHMARK(BM_OpenOrderEditor)->Unit(benchmark::kMillisecond);

// The install program on a data folder of its own, filled with the demo company at its start.
struct LocalInstall {
    // Declared before install, and so initialised first, because the process takes this path. The
    // process id separates concurrent runs, and a leftover folder of the same name is cleared. Two
    // instances in one process would use the same folder, so keep to one at a time.
    std::filesystem::path folder = [] {
        auto path =
            std::filesystem::temp_directory_path() / ("carrowen-bench-editor-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        return path;
    }();
    vt::testing::InstallProcess install{CARROWEN_INSTALL_PROGRAM, folder};
    // The program is stopped before its folder is removed, so it is not still using the files.
    ~LocalInstall() {
        install.Stop();
        std::filesystem::remove_all(folder);
    }

    std::shared_ptr<Relay::RelayClient> Client() const {
        auto http = std::make_shared<vt::http::HttpClient>();
        http->SetBaseAddress(vt::Uri(install.Base() + "data/"));
        // As the install signs its first account in: a token without its roles is refused every call.
        const auto token = Vantrel::Install::TokenKeys(folder).Sign(
            R"({"aud":"api://carrowen-local","exp":9999999999,"oid":"local-user-1",)"
            R"("preferred_username":"dispatch@harbourline.example","roles":["User","Admin"]})");
        // The token is signed with TokenKeys over the same folder the install runs on. As a
        // default header it goes with the client's requests, not just the first.
        http->DefaultRequestHeaders().Add("Authorization", "Bearer " + token);
        return std::make_shared<Relay::RelayClient>(
            std::make_shared<Relay::HttpRelayTransport>(http, "relay/"), "dev");
    }
};

void BM_OpenOrderEditorOverLocalInstall(benchmark::State& state) {
    const auto contracts = Vantrel::Ziverur::Presentation::ZiverurContracts::Over(
        Vantrel::Markup::ControlRegistry::Create(), std::string(ZIVERUR_CARRIED_DIR));
    // A call the install refuses fails this benchmark alone, and its install ends with it.
    try {
        // The library may call this function several times while settling the iteration count, and
        // each call gets a fresh install. Starting it and listing the orders stay outside the
        // timed loop.
        LocalInstall local;
        auto client = local.Client();
        // The demo order with the most trips and charges: the fullest form a user opens.
        const auto rows = OrderQueriesRelayClient(client).ListAsync({}).GetResult();
        // For an empty list max_element returns the end iterator, which must not be dereferenced
        // below.
        if (rows.empty()) {
            state.SkipWithError("the install lists no orders");
            return;
        }
        // Trips and charges weigh the same: 3 trips with 9 charges (12) beat 5 with 6 (11). On a
        // tie the earlier row wins.
        const auto fullest = std::max_element(rows.begin(), rows.end(), [](const OrderRow& a, const OrderRow& b) {
            return a.TripCount + a.ChargeCount < b.TripCount + b.ChargeCount;
        });
        const Order order = fullest->Order;
        auto surface = Vantrel::Gfx::Surface::MakeRaster(1280, 820, 1);
        std::vector<double> ms;
        for (auto _ : state) {
            // Each opening is timed separately because a median needs the single samples, not the
            // library's average.
            const auto started = std::chrono::steady_clock::now();
            if (const auto failed = OpenAndDraw(client, order, *contracts, *surface)) {
                state.SkipWithError(failed->c_str());
                return;
            }
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        }
        std::sort(ms.begin(), ms.end());
        // This takes the middle sample, or the upper of the two middle ones for an even count:
        // index 2 of both 4 and 5 samples.
        if (!ms.empty()) state.counters["p50_ms"] = ms[ms.size() / 2];
        // The size of the chosen order is reported beside the times, since they depend on it.
        state.counters["trips"] = fullest->TripCount;
        state.counters["charges"] = fullest->ChargeCount;
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
    }
}
// Wall-clock time is used because much of the work happens in the install's process, which this
// process's CPU time would leave out.
BENCHMARK(BM_OpenOrderEditorOverLocalInstall)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace
