// The local install at volume, with 100,000 containers and 50,000 orders in its store: its start on the
// filled data folder, the orders list and an order save answered by its relay (in the process, without
// HTTP), an order save over HTTP (the first after the program starts, and the steady one), fifty (and two hundred) clients listing at once against the real program over HTTP, and fifty
// clients saving at once over HTTP beside fifty writers making the same upsert in SQLite directly; and
// one user's 5,000 chat projects listed whole and a page at a time, in the process and over HTTP; and
// another user's normal call beside one user's 400 heavy calls at once.
//
// The many clients run for INSTALL_BENCH_SECONDS seconds (3 unless set; 30 for the figures of record,
// 600 for the install's memory over time, which is reported after 1, 5 and 10 minutes), count every
// call that fails and report the median, 99th-percentile and slowest call.

#include "BenchFolder.h"
#include "CallTally.h"
#include "InstallProcess.h"

#include "Install/DemoCompany.h"
#include "Install/InstallServer.h"
#include "Install/ModuleRelays.h"
#include "Install/InstallStore.h"
#include "Install/StoreUpgrades.h"
#include "Install/TokenKeys.h"
#include "Install/ZiverurRelay.h"

#include "Chat/Data/Storage/ChatPage.h"
#include "Chat/Data/Storage/ChatRelayJsonOptions.h"
#include "Chat/Data/Storage/ChatStorePagesRelayClient.h"
#include "Chat/Data/Storage/ChatStoreRelayClient.h"

#include "Ziverur/Application/BookingContainer.h"
#include "Ziverur/Application/BookingQueriesRelayClient.h"
#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/ContainerQueriesRelayClient.h"
#include "Ziverur/Application/Order.h"
#include "Ziverur/Application/OrderCommandsRelayClient.h"
#include "Ziverur/Application/OrderQueriesRelayClient.h"
#include "Ziverur/Application/PlaceQueriesRelayClient.h"
#include "Ziverur/Application/ZiverurRelayJson.h"

#include "vt/json_bind.h"
#include "vt/json_reader.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace Vantrel::Install;
using namespace Vantrel::Ziverur::Application;

constexpr int VolumeBookings = 28600; // about 1.75 orders and 2 containers a booking: 50,000 orders
constexpr int VolumeContainers = 100000;

// The demo company, its bookings at volume, and containers on their own (not yet booked) up to 100,000;
// or the demo company alone, as the install fills an empty data folder.
struct Volume {
    bench::BenchFolder folder;
    InstallStore store;
    ZiverurRelay relay{store};
    explicit Volume(bool atVolume = true) : folder(atVolume ? "volume" : "demo"), store(folder / "install.sqlite") {
        DemoCompany::FillIfEmpty(store, relay.Today());
        // As the install brings a store up to date when it starts on it, so that the saves measured in
        // this process meet the store the program meets.
        const auto upgrade = [&] { store.RunUpgrades(StoreUpgrades::All({"local-user-1", "local-user-2"})); };
        if (!atVolume) {
            upgrade();
            return;
        }
        DemoCompany::AddVolume(store, relay.Today(), VolumeBookings);
        store.Write([&](InstallStore::Session& session) {
            const auto today = relay.Today();
            const auto made = vt::DateTimeOffset(today.Year(), today.Month(), today.Day(), 6, 0, 0, vt::TimeSpan());
            for (int n = static_cast<int>(session.Count("container")); n < VolumeContainers; ++n) {
                auto digits = std::to_string(1000000 + n);
                Container box{.Num = "BNCU" + digits.substr(digits.size() - 7),
                              .Size = "40HC",
                              .SteamshipLineOrganizationId = "org-line-msc",
                              .CustomerOrganizationId = "org-cust-mesa",
                              .TerminalId = "term-apm",
                              .LastFreeDay = today.AddDays(n % 7),
                              .PerDiem = vt::Decimal(100),
                              .Status = ContainerStatus::OnVessel,
                              .ChangedAt = made};
                session.Put("container", box.Num, vt::json::Serialize(box, ZiverurRelayJson().Options()));
            }
        });
        upgrade();
    }

    int64_t Count(const char* kind) {
        return store.Read([&](InstallStore::Session& s) { return s.Count(kind); });
    }
};

Volume& Shared() {
    static Volume volume;
    return volume;
}

Volume& DemoOnly() {
    static Volume demo(false);
    return demo;
}

const vt::json::Value& NoArgs() {
    static const auto empty = vt::json::Parse("{}");
    return empty;
}

bool Saved(const std::string& reply) {
    const auto envelope = vt::json::Parse(reply);
    const auto* value = envelope.TryGetProperty("value");
    return value && vt::json::Read<OrderSaved>(*value, ZiverurRelayJson().Options()).Stored();
}

// Saves one order as it is stored, as its editor would after a change.
void SaveOrder(Volume& volume, const std::string& ref) {
    const auto stored = volume.store.Read([&](InstallStore::Session& s) { return *s.Get("order", ref); });
    const auto args = vt::json::Parse("{\"save\":{\"order\":" + stored + "}}");
    const auto reply =
        volume.relay.Call("IOrderCommands", "SaveAsync", OrderCommandsRelayClient::Contract::SaveAsync, args);
    if (!Saved(reply)) throw std::runtime_error("The save was refused: " + reply.substr(0, 300));
}

void BM_InstallStart(benchmark::State& state) {
    auto& volume = Shared();
    for (auto _ : state) {
        // Started when it listens; the records it then reads in for the lists are not part of its start.
        auto server = std::make_unique<InstallServer>(InstallOptions{.DataFolder = volume.folder});
        benchmark::DoNotOptimize(server->Port());
        state.PauseTiming();
        server.reset();
        state.ResumeTiming();
    }
    state.counters["containers"] = static_cast<double>(volume.Count("container"));
    state.counters["orders"] = static_cast<double>(volume.Count("order"));
    state.counters["trips"] = static_cast<double>(volume.Count("trip"));
}
BENCHMARK(BM_InstallStart)->Iterations(10)->Unit(benchmark::kMillisecond);

// The orders list: 0 after an order was saved (one row changed), 1 unchanged since the last answer,
// 2 after a write that changed no order, container or party, 3 the first answer of a freshly started
// relay (every record decoded from the store).
void BM_OrdersList50k(benchmark::State& state) {
    auto& volume = Shared();
    const auto ref = volume.store.Read([](InstallStore::Session& s) { return s.List("order").front().first; });
    size_t bytes = 0;
    // The relay that has answered before: its records and rows are kept.
    volume.relay.Reply("IOrderQueries", "ListAsync", OrderQueriesRelayClient::Contract::ListAsync, NoArgs());
    for (auto _ : state) {
        std::unique_ptr<ZiverurRelay> fresh;
        state.PauseTiming();
        switch (state.range(0)) {
        case 0: SaveOrder(volume, ref); break;
        case 2: volume.store.Write([](InstallStore::Session& s) { s.Put("bench", "touch", "{}"); }); break;
        case 3: fresh = std::make_unique<ZiverurRelay>(volume.store); break;
        default: break;
        }
        state.ResumeTiming();
        auto& relay = fresh ? *fresh : volume.relay;
        const auto reply =
            relay.Reply("IOrderQueries", "ListAsync", OrderQueriesRelayClient::Contract::ListAsync, NoArgs());
        bytes = reply->size();
        state.PauseTiming();
        fresh.reset();
        // A refusal or a fault is not the list the figure times.
        const bool answered = bench::ReplyHasValue(state, *reply);
        state.ResumeTiming();
        if (!answered) break;
    }
    state.counters["orders"] = static_cast<double>(volume.Count("order"));
    state.counters["reply_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_OrdersList50k)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdersList50k)->Arg(3)->Iterations(3)->Unit(benchmark::kMillisecond);

// Reports the median call of `micros` as p50_ms (sorts them).
void ReportMedian(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_ms"] = micros[micros.size() / 2] / 1000.0;
}

// Reports the median, 99th-percentile and slowest of the calls each thread timed, in milliseconds.
void ReportSpread(benchmark::State& state, const std::vector<std::vector<double>>& perThread) {
    std::vector<double> micros;
    for (const auto& times : perThread)
        micros.insert(micros.end(), times.begin(), times.end());
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_ms"] = micros[micros.size() / 2] / 1000.0;
    state.counters["p99_ms"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)] / 1000.0;
    state.counters["max_ms"] = micros.back() / 1000.0;
}

template <class Call> double Micros(Call&& call) {
    const auto started = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
}

// The save as the relay answers it in the process: the store's upsert and commit with the relay's own
// work around them, the anchor of the save over HTTP below.
void BM_OrderSave50k(benchmark::State& state) {
    auto& volume = Shared();
    const auto ref = volume.store.Read([](InstallStore::Session& s) { return s.List("order").back().first; });
    std::vector<double> micros;
    for (auto _ : state)
        micros.push_back(Micros([&] { SaveOrder(volume, ref); }));
    ReportMedian(state, micros);
}
BENCHMARK(BM_OrderSave50k)->Unit(benchmark::kMillisecond);

// A save that puts on the order a container it did not carry, checked against every other order still
// under way: the order's own line and a spare line of its booking (numbered with a container no order
// carries) in turn, as the relay answers it in the process.
void BM_OrderSaveBringingAContainer50k(benchmark::State& state) {
    auto& volume = Shared();
    const auto& wire = ZiverurRelayJson().Options();
    auto order = volume.store.Read([&](InstallStore::Session& s) {
        for (const auto& [ref, json] : s.List("order"))
            if (auto order = vt::json::Deserialize<Order>(json, wire); order.LineIds().size() == 1) return order;
        throw std::runtime_error("no order carries one line");
    });
    const auto own = order.ContainerLineId;
    const std::string spare = "bench-spare-line";
    volume.store.Write([&](InstallStore::Session& s) {
        s.Put("bookingLine", order.BookingRef + ":9999",
              vt::json::Serialize(BookingContainer{.BookingRef = order.BookingRef, .Seq = 9999, .Size = "40HC",
                                                   .Number = "BNSU9999990", .LineId = spare},
                                  wire));
    });
    const auto save = [&](const std::string& line) {
        order.ContainerLineId = line;
        const auto args = vt::json::Parse("{\"save\":{\"order\":" + vt::json::Serialize(order, wire) + "}}");
        const auto reply =
            volume.relay.Call("IOrderCommands", "SaveAsync", OrderCommandsRelayClient::Contract::SaveAsync, args);
        const auto saved = vt::json::Read<OrderSaved>(*vt::json::Parse(reply).TryGetProperty("value"), wire);
        if (!saved.Stored()) throw std::runtime_error("The save was refused: " + reply.substr(0, 300));
        order = *saved.Order;
    };
    // The records the check reads are decoded once, as the install does at its start.
    volume.relay.Warm();
    std::vector<double> micros;
    bool toSpare = true;
    try {
        for (auto _ : state) {
            micros.push_back(Micros([&] { save(toSpare ? spare : own); }));
            toSpare = !toSpare;
        }
        if (!toSpare) save(own);
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
    }
    ReportMedian(state, micros);
}
BENCHMARK(BM_OrderSaveBringingAContainer50k)->Unit(benchmark::kMillisecond);

std::string RelayCall(const char* port, const char* method, std::string_view contract,
                      const std::string& args = "{}") {
    return std::string("{\"module\":\"ziverur\",\"port\":\"") + port + "\",\"method\":\"" + method +
           "\",\"contract\":\"" + std::string(contract) + "\",\"environment\":\"dev\",\"args\":" + args + "}";
}

// As the install signs its first account in (or another user, with the User role alone): a token without
// its roles is refused every call.
httplib::Headers Bearer(const std::filesystem::path& folder, const std::string& oid = "local-user-1",
                        const std::string& username = "dispatch@harbourline.example",
                        const std::string& roles = R"(["User","Admin"])") {
    const auto token = TokenKeys(folder).Sign(R"({"aud":"api://carrowen-local","exp":9999999999,"oid":")" + oid +
                                              R"(","preferred_username":")" + username + R"(","roles":)" + roles +
                                              "}");
    return {{"Authorization", "Bearer " + token}};
}

// Saves the order (its stored text) over the connection as an editor does; the order as the install then
// stored it, or why the save failed.
struct HttpSave {
    std::optional<std::string> Stored;
    std::string Failure;
};
HttpSave SaveOverHttp(httplib::Client& http, const httplib::Headers& headers, const std::string& order) {
    const auto body = RelayCall("IOrderCommands", "SaveAsync", OrderCommandsRelayClient::Contract::SaveAsync,
                                "{\"save\":{\"order\":" + order + "}}");
    auto result = http.Post("/data/relay/call", headers, body, "application/json");
    if (!result || result->status != 200 || !Saved(result->body))
        return {.Failure = "A save failed: " + (result ? result->body.substr(0, 300) : httplib::to_string(result.error()))};
    const auto envelope = vt::json::Parse(result->body);
    return {.Stored = vt::json::Serialize(*envelope.TryGetProperty("value")->TryGetProperty("order"))};
}

// A connection to the program as the program's own client (libcurl) makes it: kept alive, a request
// leaving in whole at once.
void LikeTheClient(httplib::Client& http) {
    http.set_tcp_nodelay(true);
    http.set_keep_alive(true);
}

// One client saving one order again and again against the real program over HTTP, each save sending
// the order the last one stored, as an editor saving after each change would; any refused or failed
// save fails the benchmark. The steady save: the first one after the install started is made before
// the timed ones (BM_FirstOrderSaveOverHttp measures it).
void BM_OrderSaveOverHttp(benchmark::State& state) {
    auto& volume = Shared();
    const auto ref = volume.store.Read([](InstallStore::Session& s) { return s.List("order")[3].first; });
    auto order = volume.store.Read([&](InstallStore::Session& s) { return *s.Get("order", ref); });
    vt::testing::InstallProcess install(CARROWEN_INSTALL_PROGRAM, volume.folder);
    const auto headers = Bearer(volume.folder);
    httplib::Client http("127.0.0.1", install.Port());
    LikeTheClient(http);
    auto first = SaveOverHttp(http, headers, order);
    if (!first.Stored) {
        state.SkipWithError(first.Failure.c_str());
        return;
    }
    order = std::move(*first.Stored);
    std::vector<double> micros;
    for (auto _ : state) {
        HttpSave saved;
        micros.push_back(Micros([&] { saved = SaveOverHttp(http, headers, order); }));
        if (!saved.Stored) {
            state.SkipWithError(saved.Failure.c_str());
            break;
        }
        order = std::move(*saved.Stored);
    }
    ReportMedian(state, micros);
}
BENCHMARK(BM_OrderSaveOverHttp)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first save after the install starts on the store at volume: from the moment it says where it
// listens to the save's answer, the install started afresh for each.
void BM_FirstOrderSaveOverHttp(benchmark::State& state) {
    auto& volume = Shared();
    const auto ref = volume.store.Read([](InstallStore::Session& s) { return s.List("order")[3].first; });
    const auto headers = Bearer(volume.folder);
    std::vector<double> micros;
    for (auto _ : state) {
        state.PauseTiming();
        const auto order = volume.store.Read([&](InstallStore::Session& s) { return *s.Get("order", ref); });
        auto install = std::make_unique<vt::testing::InstallProcess>(CARROWEN_INSTALL_PROGRAM, volume.folder);
        httplib::Client http("127.0.0.1", install->Port());
        LikeTheClient(http);
        state.ResumeTiming();
        HttpSave saved;
        micros.push_back(Micros([&] { saved = SaveOverHttp(http, headers, order); }));
        state.PauseTiming();
        install.reset();
        state.ResumeTiming();
        if (!saved.Stored) {
            state.SkipWithError(saved.Failure.c_str());
            break;
        }
    }
    ReportMedian(state, micros);
}
BENCHMARK(BM_FirstOrderSaveOverHttp)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// A memory figure of a process from /proc/<pid>/status, in MiB.
double ProcessMiB(pid_t pid, std::string_view field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field)) return std::atof(line.c_str() + field.size()) / 1024.0;
    return 0;
}

int BenchSeconds() {
    const char* text = std::getenv("INSTALL_BENCH_SECONDS");
    const int seconds = text ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : 3;
}

// Fifty clients, each on its own kept-alive connection, ask for the orders, bookings and containers
// lists in turn against the real program, while one more saves an order every tenth of a second so
// that the lists are computed again as they go. Every call that does not answer with a value counts as
// failed. The second argument is the store: 0 at volume, 1 the demo company alone (as a data folder
// the install fills itself has it).
void BM_FiftyClientsListing(benchmark::State& state) {
    auto& volume = state.range(1) == 1 ? DemoOnly() : Shared();
    const int clients = static_cast<int>(state.range(0));
    const auto seconds = BenchSeconds();
    vt::testing::InstallProcess install(CARROWEN_INSTALL_PROGRAM, volume.folder);
    const auto headers = Bearer(volume.folder);
    const auto call = [](auto&&... parts) { return RelayCall(parts...); };
    const std::array<std::string, 3> lists{
        call("IOrderQueries", "ListAsync", OrderQueriesRelayClient::Contract::ListAsync),
        call("IBookingQueries", "ListAsync", BookingQueriesRelayClient::Contract::ListAsync),
        call("IContainerQueries", "ListAsync", ContainerQueriesRelayClient::Contract::ListAsync)};
    const auto ref = volume.store.Read([](InstallStore::Session& s) {
        const auto orders = s.List("order");
        return orders[std::min<size_t>(7, orders.size() - 1)].first;
    });

    for (auto _ : state) {
        bench::CallTally listCalls, saves;
        std::atomic<int64_t> bytes{0};
        std::atomic<int64_t> slowestMicros{0};
        std::vector<std::vector<double>> callMicros(static_cast<size_t>(clients));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c)
            threads.emplace_back([&, c] {
                httplib::Client http("127.0.0.1", install.Port());
                http.set_keep_alive(true);
                http.set_tcp_nodelay(true);
                http.set_read_timeout(30, 0);
                for (size_t n = static_cast<size_t>(c); std::chrono::steady_clock::now() < until; ++n) {
                    const auto started = std::chrono::steady_clock::now();
                    // The answer is read to its end but not kept: fifty copies of the largest list
                    // would measure this machine's memory rather than the install.
                    std::string head;
                    size_t received = 0;
                    httplib::Request request;
                    request.method = "POST";
                    request.path = "/data/relay/call";
                    request.headers = headers;
                    request.body = lists[n % lists.size()];
                    request.set_header("Content-Type", "application/json");
                    request.content_receiver = [&](const char* data, size_t length, uint64_t, uint64_t) {
                        if (head.size() < 9) head.append(data, std::min(length, 9 - head.size()));
                        received += length;
                        return true;
                    };
                    httplib::Response response;
                    httplib::Error error = httplib::Error::Success;
                    const bool answered = http.send(request, response, error) && response.status == 200 &&
                                          head == "{\"value\":";
                    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                                            std::chrono::steady_clock::now() - started)
                                            .count();
                    callMicros[static_cast<size_t>(c)].push_back(static_cast<double>(micros));
                    int64_t slowest = slowestMicros.load();
                    while (micros > slowest && !slowestMicros.compare_exchange_weak(slowest, micros)) {
                    }
                    bytes += static_cast<int64_t>(received);
                    listCalls.Count(answered, [&] {
                        return error != httplib::Error::Success
                                   ? httplib::to_string(error)
                                   : "status " + std::to_string(response.status) + " " + head;
                    });
                }
            });
        // The install's memory as the load goes on, once a minute: a figure that still rises at the end
        // of a long run is a leak, one that levels off is the install's working set.
        std::vector<double> minutes;
        threads.emplace_back([&] {
            // The last minute ends as the load does, give or take the moment the clients took to start.
            for (auto next = std::chrono::steady_clock::now() + std::chrono::minutes(1);
                 next <= until + std::chrono::seconds(1); next += std::chrono::minutes(1)) {
                std::this_thread::sleep_until(next);
                minutes.push_back(ProcessMiB(install.Pid(), "VmRSS:"));
                std::fprintf(stderr, "install RSS after %zu min: %.1f MiB\n", minutes.size(), minutes.back());
            }
        });
        threads.emplace_back([&] {
            httplib::Client http("127.0.0.1", install.Port());
            http.set_tcp_nodelay(true);
            while (std::chrono::steady_clock::now() < until) {
                const auto stored = volume.store.Read([&](InstallStore::Session& s) { return *s.Get("order", ref); });
                auto result = http.Post("/data/relay/call", headers,
                                        call("IOrderCommands", "SaveAsync",
                                             OrderCommandsRelayClient::Contract::SaveAsync,
                                             "{\"save\":{\"order\":" + stored + "}}"),
                                        "application/json");
                saves.Count(result && result->status == 200 && Saved(result->body), [&] {
                    return result ? "status " + std::to_string(result->status) + " " + result->body.substr(0, 200)
                                  : httplib::to_string(result.error());
                });
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        for (auto& thread : threads)
            thread.join();
        // The install's memory once the load has run: what it holds now and the most it held.
        state.counters["install_rss_MiB"] = ProcessMiB(install.Pid(), "VmRSS:");
        state.counters["install_peak_MiB"] = ProcessMiB(install.Pid(), "VmHWM:");
        for (size_t minute : {1, 5, 10})
            if (minutes.size() >= minute)
                state.counters["rss_" + std::to_string(minute) + "min_MiB"] = minutes[minute - 1];
        state.counters["clients"] = clients;
        state.counters["seconds"] = seconds;
        state.counters["calls_per_s"] = static_cast<double>(listCalls.Calls()) / seconds;
        state.counters["slowest_ms"] = static_cast<double>(slowestMicros.load()) / 1000.0;
        ReportSpread(state, callMicros);
        state.counters["MB_per_s"] = static_cast<double>(bytes.load()) / 1e6 / seconds;
        // A figure with failed calls in it measures nothing worth keeping.
        listCalls.Report(state);
        saves.Report(state, "saves", "save_");
    }
}
BENCHMARK(BM_FiftyClientsListing)
    ->Args({50, 0})
    ->Args({50, 1})
    ->Args({200, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// Runs `clients` threads for the benchmark's seconds, each calling `call(thread)` again and again; a
// call answers why it failed, or nothing when it did not. Reports the calls, the failed ones and the
// spread of their times, and fails the benchmark when any call failed.
template <class Call> void ManyAtOnce(benchmark::State& state, int clients, Call&& call) {
    const auto seconds = BenchSeconds();
    bench::CallTally tally;
    std::vector<std::vector<double>> micros(static_cast<size_t>(clients));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            while (std::chrono::steady_clock::now() < until) {
                std::optional<std::string> failure;
                micros[static_cast<size_t>(c)].push_back(Micros([&] { failure = call(c); }));
                tally.Count(!failure, [&] { return *failure; });
            }
        });
    for (auto& thread : threads)
        thread.join();
    state.counters["clients"] = clients;
    state.counters["calls_per_s"] = static_cast<double>(tally.Calls()) / seconds;
    ReportSpread(state, micros);
    tally.Report(state);
}

// Orders of the demo company as they are stored, one a client and no two clients the same one (a save
// of an order another client changed meanwhile is refused, as the editor's would be); as many clients
// as there are orders when there are fewer.
std::vector<std::pair<std::string, std::string>> OrdersToSave(Volume& volume, int clients) {
    return volume.store.Read([&](InstallStore::Session& s) {
        auto orders = s.List("order");
        orders.resize(std::min(orders.size(), static_cast<size_t>(clients)));
        return orders;
    });
}

// Fifty clients, each on its own kept connection, saving an order of their own again and again
// against the real program over HTTP: each save is the install's upsert and commit with the relay's
// checks and the HTTP around them. Its anchor is the next benchmark. The second argument is the store:
// 0 the demo company alone (42 orders, so 42 clients), 1 at volume (50,000 orders with their trips), where
// a save costs what it costs in the small store.
void BM_FiftyClientsSaving(benchmark::State& state) {
    auto& volume = state.range(1) == 1 ? Shared() : DemoOnly();
    const auto orders = OrdersToSave(volume, static_cast<int>(state.range(0)));
    const int clients = static_cast<int>(orders.size());
    vt::testing::InstallProcess install(CARROWEN_INSTALL_PROGRAM, volume.folder);
    const auto headers = Bearer(volume.folder);
    std::vector<std::unique_ptr<httplib::Client>> connections;
    for (int c = 0; c < clients; ++c) {
        auto& http = *connections.emplace_back(std::make_unique<httplib::Client>("127.0.0.1", install.Port()));
        http.set_keep_alive(true);
        http.set_tcp_nodelay(true);
        http.set_read_timeout(30, 0);
    }
    // Each save sends the order as the last one stored it, as an editor saving after each change would.
    std::vector<std::string> current;
    for (const auto& order : orders)
        current.push_back(order.second);
    for (auto _ : state)
        ManyAtOnce(state, clients, [&](int c) {
            auto& order = current[static_cast<size_t>(c)];
            auto saved = SaveOverHttp(*connections[static_cast<size_t>(c)], headers, order);
            if (!saved.Stored) return std::optional<std::string>(std::move(saved.Failure));
            order = std::move(*saved.Stored);
            return std::optional<std::string>();
        });
}
BENCHMARK(BM_FiftyClientsSaving)
    ->Args({50, 0})
    ->Args({50, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// The anchor: fifty writers making the same upsert of the same order texts in SQLite directly, each
// on a connection of its own to a store of the install's layout (WAL, synced at each commit), one
// transaction a save, as the install's writer makes it.
void BM_FiftyWritersUpsertingInSqlite(benchmark::State& state) {
    auto& volume = DemoOnly();
    const auto orders = OrdersToSave(volume, static_cast<int>(state.range(0)));
    const int clients = static_cast<int>(orders.size());
    const bench::BenchFolder folder("sqlite");
    const auto file = (folder / "anchor.sqlite").string();
    std::vector<sqlite3*> connections(static_cast<size_t>(clients));
    std::vector<sqlite3_stmt*> upserts(static_cast<size_t>(clients));
    for (int c = 0; c < clients; ++c) {
        auto*& db = connections[static_cast<size_t>(c)];
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) std::abort();
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;", nullptr, nullptr, nullptr);
        if (c == 0)
            sqlite3_exec(db,
                         "CREATE TABLE IF NOT EXISTS records(kind TEXT NOT NULL, key TEXT NOT NULL, json TEXT "
                         "NOT NULL, PRIMARY KEY(kind, key)) WITHOUT ROWID;",
                         nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT INTO records(kind, key, json) VALUES('order', ?1, ?2) "
                           "ON CONFLICT(kind, key) DO UPDATE SET json = excluded.json",
                           -1, &upserts[static_cast<size_t>(c)], nullptr);
    }
    for (auto _ : state)
        ManyAtOnce(state, clients, [&](int c) {
            auto* db = connections[static_cast<size_t>(c)];
            auto* upsert = upserts[static_cast<size_t>(c)];
            const auto& [ref, json] = orders[static_cast<size_t>(c)];
            const auto failed = [&] { return std::optional<std::string>(sqlite3_errmsg(db)); };
            if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
            sqlite3_bind_text(upsert, 1, ref.c_str(), static_cast<int>(ref.size()), SQLITE_STATIC);
            sqlite3_bind_text(upsert, 2, json.c_str(), static_cast<int>(json.size()), SQLITE_STATIC);
            const bool stored = sqlite3_step(upsert) == SQLITE_DONE;
            sqlite3_reset(upsert);
            if (sqlite3_exec(db, stored ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK || !stored)
                return failed();
            return std::optional<std::string>();
        });
    for (int c = 0; c < clients; ++c) {
        sqlite3_finalize(upserts[static_cast<size_t>(c)]);
        sqlite3_close(connections[static_cast<size_t>(c)]);
    }
}
BENCHMARK(BM_FiftyWritersUpsertingInSqlite)->Arg(50)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// One user's chat projects at volume: 5,000 of them, each with a memory text of a working project and
// two linked folders, in a store of their own (one for the listings in the process, one for the program,
// which adds its own starting projects to the store it starts on, so that each counts what it expects in
// whatever order the benchmarks run).
constexpr int VolumeProjects = 5000;
constexpr const char* ChatUser = "local-user-1";

struct ChatVolume {
    bench::BenchFolder folder;
    InstallStore store{folder / "install.sqlite"};
    explicit ChatVolume(const char* name) : folder(name) {
        using namespace Vantrel::Chat::Storage;
        const auto at = vt::DateTime(2026, 1, 1, vt::DateTimeKind::Utc);
        store.Write([&](InstallStore::Session& session) {
            for (int n = 0; n < VolumeProjects; ++n)
                session.Put(std::string("chat.project@") + ChatUser, Key(n), Project(n, at));
        });
    }

    static std::string Key(int n) { return "project-" + std::to_string(100000 + n); }
    static std::string Project(int n, vt::DateTime at) {
        using namespace Vantrel::Chat::Storage;
        auto project = ChatProjectData::Create(Key(n), "Berth " + std::to_string(n) + " turnaround", at);
        project.Memory = std::string(600, 'm');
        project.Folders = vt::ReadOnlyList<LinkedFolder>{{"/home/dispatch/berth-" + std::to_string(n), false},
                                                         {"/srv/shared/terminals", true}};
        return vt::json::Serialize(project, ChatRelayJsonOptions());
    }
    // Project n as a client's edit saves it again, so that the next listing has a change to take.
    std::string Edited(int n) {
        return Project(n, vt::DateTime(2026, 1, 2, vt::DateTimeKind::Utc) + vt::TimeSpan::FromSeconds(++m_edits));
    }
    // The same edit saved in the process.
    void Touch(int n) {
        const auto project = Edited(n);
        store.Write([&](InstallStore::Session& session) {
            session.Put(std::string("chat.project@") + ChatUser, Key(n), project);
        });
    }

private:
    int m_edits = 0;
};

ChatVolume& ChatProjects() {
    static ChatVolume volume("chat");
    return volume;
}

ChatVolume& ChatProjectsForProgram() {
    static ChatVolume volume("chat-program");
    return volume;
}

const RelayCaller& ChatCaller() {
    static const RelayCaller caller{.Subject = ChatUser, .Username = "dispatch@harbourline.example",
                                    .Roles = {"User"}, .Enforced = true};
    return caller;
}

// The continuation a page reply ends with ("null" after the last page), read from the reply's tail
// alone: the timed listings take the replies as the install sends them and decode none of them.
std::string ContinuationOf(const std::string& reply) {
    constexpr std::string_view Member = "],\"continuation\":";
    const auto at = reply.rfind(Member);
    if (at == std::string::npos) throw std::runtime_error("not a page: " + reply.substr(0, 300));
    const auto from = at + Member.size();
    // The reply closes the page, then (where it left records out) a notice, then the envelope.
    const auto close = reply.find('}', from);
    return reply.substr(from, close - from);
}

// The projects a list or page reply holds, decoded as the client would.
size_t ProjectsIn(const std::string& reply, bool page) {
    using namespace Vantrel::Chat::Storage;
    const auto envelope = vt::json::Parse(reply);
    const auto* value = envelope.TryGetProperty("value");
    if (!value) throw std::runtime_error("no value: " + reply.substr(0, 300));
    return page ? vt::json::Read<ChatPage<ChatProjectData>>(*value, ChatRelayJsonOptions()).Items.size()
                : vt::json::Read<vt::ReadOnlyList<ChatProjectData>>(*value, ChatRelayJsonOptions()).size();
}

// Lists every project, whole (pageSize 0) or a page at a time, through `call(port, method, contract,
// args)`, which gives a reply's text; each reply goes to `reply(text, isPage)`.
template <class Call, class Reply> void ListProjects(Call&& call, int pageSize, Reply&& reply) {
    using namespace Vantrel::Chat::Storage;
    if (pageSize == 0) {
        reply(call("IChatStore", "ListProjectsAsync", ChatStoreRelayClient::Contract::ListProjectsAsync, "{}"), false);
        return;
    }
    std::string continuation = "null";
    do {
        const auto text = call("IChatStorePages", "ListProjectsPageAsync",
                               ChatStorePagesRelayClient::Contract::ListProjectsPageAsync,
                               "{\"pageSize\":" + std::to_string(pageSize) + ",\"continuation\":" + continuation + "}");
        continuation = ContinuationOf(text);
        reply(text, true);
    } while (continuation != "null");
}

// The install's answers to one listing of every project, counted once (decoded, outside the timing).
size_t CountProjects(auto&& call, int pageSize) {
    size_t listed = 0;
    ListProjects(call, pageSize, [&](const std::string& text, bool page) { listed += ProjectsIn(text, page); });
    return listed;
}

// Every one of the 5,000 projects as the install answers them in the process, whole or a page at a
// time (the replies written, not decoded: decoding is the client's). First argument: the page size (0:
// the whole list in one answer). Second: 0 nothing changed since the last listing, 1 one project saved
// before each listing, 2 a freshly started relay each time (every project read and checked from the
// store, as the first listing after the install starts).
void BM_ChatProjectsListing(benchmark::State& state) {
    auto& volume = ChatProjects();
    const auto pageSize = static_cast<int>(state.range(0));
    auto relay = std::make_unique<ChatRelay>(volume.store);
    const auto call = [&](const char* port, const char* method, std::string_view contract, const std::string& args) {
        return *relay->Serve(port, method, contract, vt::json::Parse(args), ChatCaller()).Whole();
    };
    const auto listed = CountProjects(call, pageSize);
    std::vector<double> micros;
    size_t bytes = 0;
    int touched = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (state.range(1) == 1) volume.Touch(touched++ % VolumeProjects);
        if (state.range(1) == 2) relay = std::make_unique<ChatRelay>(volume.store);
        bytes = 0;
        state.ResumeTiming();
        micros.push_back(Micros([&] { ListProjects(call, pageSize, [&](const std::string& text, bool) { bytes += text.size(); }); }));
    }
    if (listed != static_cast<size_t>(VolumeProjects))
        state.SkipWithError(("listed " + std::to_string(listed) + " projects").c_str());
    state.counters["projects"] = static_cast<double>(listed);
    state.counters["reply_MB"] = static_cast<double>(bytes) / 1e6;
    ReportSpread(state, {micros});
}
BENCHMARK(BM_ChatProjectsListing)
    ->ArgNames({"page", "change"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({500, 0})
    ->Args({500, 1})
    ->Args({200, 1})
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChatProjectsListing)
    ->ArgNames({"page", "change"})
    ->Args({0, 2})
    ->Args({500, 2})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// The same against the real program over HTTP, one client on a kept connection, one project saved
// through the program before each listing: the time from the first request to the last reply read
// whole, as a chat client synchronising waits for it.
void BM_ChatProjectsOverHttp(benchmark::State& state) {
    using namespace Vantrel::Chat::Storage;
    auto& volume = ChatProjectsForProgram();
    const auto pageSize = static_cast<int>(state.range(0));
    vt::testing::InstallProcess install(CARROWEN_INSTALL_PROGRAM, volume.folder);
    const auto headers = Bearer(volume.folder);
    httplib::Client http("127.0.0.1", install.Port());
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    http.set_read_timeout(30, 0);
    const auto call = [&](const char* port, const char* method, std::string_view contract, const std::string& args) {
        const auto body = std::string("{\"module\":\"chat\",\"port\":\"") + port + "\",\"method\":\"" + method +
                          "\",\"contract\":\"" + std::string(contract) + "\",\"environment\":\"dev\",\"args\":" + args + "}";
        auto result = http.Post("/data/relay/call", headers, body, "application/json");
        if (!result || result->status != 200 || !result->body.starts_with("{\"value\":"))
            throw std::runtime_error("the call failed: " + (result ? result->body.substr(0, 300) : httplib::to_string(result.error())));
        return std::move(result->body);
    };
    std::vector<double> micros;
    size_t listed = 0, bytes = 0;
    int touched = 0;
    try {
        listed = CountProjects(call, pageSize);
        for (auto _ : state) {
            state.PauseTiming();
            // Saved through the program, which hears of its own writes only.
            call("IChatStore", "SaveProjectAsync", ChatStoreRelayClient::Contract::SaveProjectAsync,
                 "{\"project\":" + volume.Edited(touched++ % VolumeProjects) + "}");
            bytes = 0;
            state.ResumeTiming();
            micros.push_back(Micros([&] { ListProjects(call, pageSize, [&](const std::string& text, bool) { bytes += text.size(); }); }));
        }
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
        return;
    }
    if (listed < static_cast<size_t>(VolumeProjects))
        state.SkipWithError(("listed " + std::to_string(listed) + " projects").c_str());
    state.counters["projects"] = static_cast<double>(listed);
    state.counters["reply_MB"] = static_cast<double>(bytes) / 1e6;
    ReportSpread(state, {micros});
}
BENCHMARK(BM_ChatProjectsOverHttp)->ArgName("page")->Arg(0)->Arg(500)->MinTime(2.0)->UseRealTime()->Unit(benchmark::kMillisecond);

// One user's heavy calls, many at once (a page of 500 places 99,000 rows into the place catalogue, about
// 0.08 s each alone, each caller on a kept connection of its own, asking again as soon as it is
// answered), beside another user's normal calls (the chat projects list, one after another on a kept
// connection): the normal call's median, 99th-percentile and slowest while the heavy ones go on, against
// the real program. The argument is the heavy callers (0: the normal call alone, its anchor). A normal
// call that fails fails the benchmark; a heavy one told to wait (503 with Retry-After) waits as told and
// is counted, any other failure of one fails the benchmark too.
void BM_NormalCallBesideOneUsersHeavyCalls(benchmark::State& state) {
    const int heavy = static_cast<int>(state.range(0));
    const auto seconds = BenchSeconds();
    const bench::BenchFolder folder("fair-share");
    vt::testing::InstallProcess install(CARROWEN_INSTALL_PROGRAM, folder.path);
    const auto priya = Bearer(folder.path, "bench-user-priya", "priya@harbourline.example", R"(["User"])");
    const auto dana = Bearer(folder.path, "bench-user-dana", "dana@harbourline.example", R"(["User"])");
    const auto page = RelayCall("IPlaceQueries", "CatalogueAsync", PlaceQueriesRelayClient::Contract::CatalogueAsync,
                                R"({"text":"","country":null,"kind":)" +
                                    vt::json::Serialize(LocodeKind::All, ZiverurRelayJson().Options()) +
                                    R"(,"skip":99000,"take":500,"firstCountry":null})");
    const std::string projects =
        R"({"module":"chat","port":"IChatStore","method":"ListProjectsAsync","contract":")" +
        std::string(Vantrel::Chat::Storage::ChatStoreRelayClient::Contract::ListProjectsAsync) +
        R"(","environment":"dev","args":{}})";
    const auto answered = [](const httplib::Result& result) {
        return result && result->status == 200 && result->body.starts_with("{\"value\":");
    };
    const auto why = [](const httplib::Result& result) {
        return result ? "status " + std::to_string(result->status) + " " + result->body.substr(0, 200)
                      : httplib::to_string(result.error());
    };
    // Both calls answer before any is timed (the catalogue read in, the first list made).
    {
        httplib::Client http("127.0.0.1", install.Port());
        http.set_read_timeout(60, 0);
        const auto first = http.Post("/data/relay/call", priya, page, "application/json");
        const auto listed = http.Post("/data/relay/call", dana, projects, "application/json");
        if (!answered(first) || !answered(listed)) {
            state.SkipWithError(("a call was not answered: " + why(answered(first) ? listed : first)).c_str());
            return;
        }
    }
    for (auto _ : state) {
        bench::CallTally normal, heavyCalls;
        std::atomic<int64_t> toldToWait{0};
        std::vector<std::vector<double>> micros(1);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        std::vector<std::thread> threads;
        for (int c = 0; c < heavy; ++c)
            threads.emplace_back([&] {
                httplib::Client http("127.0.0.1", install.Port());
                LikeTheClient(http);
                http.set_read_timeout(120, 0);
                while (std::chrono::steady_clock::now() < until) {
                    const auto result = http.Post("/data/relay/call", priya, page, "application/json");
                    if (result && result->status == 503 && result->has_header("Retry-After")) {
                        ++toldToWait;
                        std::this_thread::sleep_for(std::chrono::seconds(1));
                        continue;
                    }
                    heavyCalls.Count(answered(result), [&] { return why(result); });
                }
            });
        threads.emplace_back([&] {
            httplib::Client http("127.0.0.1", install.Port());
            LikeTheClient(http);
            http.set_read_timeout(120, 0);
            // The heavy callers are under way first.
            std::this_thread::sleep_for(std::chrono::milliseconds(heavy > 0 ? 500 : 0));
            while (std::chrono::steady_clock::now() < until) {
                std::optional<httplib::Result> result;
                micros[0].push_back(
                    Micros([&] { result.emplace(http.Post("/data/relay/call", dana, projects, "application/json")); }));
                normal.Count(answered(*result), [&] { return why(*result); });
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        for (auto& thread : threads)
            thread.join();
        state.counters["heavy_callers"] = heavy;
        state.counters["heavy_per_s"] = static_cast<double>(heavyCalls.Calls()) / seconds;
        state.counters["heavy_told_to_wait"] = static_cast<double>(toldToWait.load());
        state.counters["cores"] = std::thread::hardware_concurrency();
        ReportSpread(state, micros);
        normal.Report(state);
        heavyCalls.Report(state, "heavy calls", "heavy_");
    }
}
BENCHMARK(BM_NormalCallBesideOneUsersHeavyCalls)
    ->Arg(0)
    ->Arg(400)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

} // namespace
