// The book at the local install at volume: a month of 100,000 postings, 10,000 more invoices. The
// month's journal and an invoice save of six lines answered by the install's relay (in the process,
// without HTTP), and fifty clients reading the invoices list at once against the real program over
// HTTP, with the latency of every call kept for its percentiles.
//
// The fifty clients run for INSTALL_BENCH_SECONDS seconds (3 unless set).

#include "BenchFolder.h"
#include "CallTally.h"
#include "InstallProcess.h"

#include "Install/AccountingRelay.h"
#include "Install/DemoCompany.h"
#include "Install/InstallStore.h"
#include "Install/StoreUpgrades.h"
#include "Install/TokenKeys.h"
#include "Install/ZiverurRelay.h"

#include "Accounting/Application/Dashboard/Dashboard.h"
#include "Accounting/Application/InvoiceCommandsRelayClient.h"
#include "Accounting/Application/InvoiceQueriesRelayClient.h"
#include "Accounting/Application/JournalQueriesRelayClient.h"

#include "vt/json_reader.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

using namespace Vantrel::Install;

constexpr int VolumePostings = 100000;
constexpr int VolumeInvoices = 10000;

struct Volume {
    bench::BenchFolder folder;
    InstallStore store;
    AccountingRelay accounting{store};
    // The demo's book, and with `volume` its month of 100,000 postings and 10,000 more invoices.
    explicit Volume(bool volume) : folder(volume ? "book" : "demo-book"), store(folder / "install.sqlite") {
        DemoCompany::FillIfEmpty(store, accounting.Today());
        store.RunUpgrades(StoreUpgrades::All());
        if (volume) DemoCompany::AddBookVolume(store, accounting.Today(), VolumePostings, VolumeInvoices);
    }
    std::string Month() const {
        return Vantrel::Accounting::Application::Dashboard::AccountingPeriod::For(accounting.Today()).Label;
    }
};

Volume& Shared() {
    static Volume volume(true);
    return volume;
}

Volume& DemoBook() {
    static Volume volume(false);
    return volume;
}

void BM_JournalMonth100kPostings(benchmark::State& state) {
    auto& volume = Shared();
    const auto args = vt::json::Parse("{\"month\":\"" + volume.Month() + "\"}");
    size_t bytes = 0;
    for (auto _ : state) {
        const auto reply = volume.accounting.Reply(
            "IJournalQueries", "MonthAsync",
            Vantrel::Accounting::Application::JournalQueriesRelayClient::Contract::MonthAsync, args);
        if (!bench::ReplyHasValue(state, *reply)) break;
        bytes = reply->size();
    }
    state.counters["reply_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_JournalMonth100kPostings)->Unit(benchmark::kMillisecond);

std::string SixLines() {
    std::string lines = "[";
    for (int n = 1; n <= 6; ++n)
        lines += std::string(n > 1 ? "," : "") + "{\"id\":\"L" + std::to_string(n) +
                 "\",\"description\":\"Drayage\",\"quantity\":" + std::to_string(n) +
                 ",\"unitPrice\":125.50,\"amount\":0,\"chargeCodeId\":null,\"accountCode\":\"4-4100\"}";
    return lines + "]";
}

// 0: a new draft of six lines; 1: the same draft saved again.
void BM_InvoiceSaveSixLines(benchmark::State& state) {
    auto& volume = Shared();
    const auto issued = volume.accounting.Today();
    const auto day = std::to_string(issued.Year()) + "-" + (issued.Month() < 10 ? "0" : "") +
                     std::to_string(issued.Month()) + "-" + (issued.Day() < 10 ? "0" : "") +
                     std::to_string(issued.Day());
    const auto create = vt::json::Parse("{\"customerId\":\"org-cust-sunridge\",\"issued\":\"" + day +
                                        "\",\"lines\":" + SixLines() + ",\"due\":null}");
    const auto first = volume.accounting.Call(
        "IInvoiceCommands", "CreateDraftAsync",
        Vantrel::Accounting::Application::InvoiceCommandsRelayClient::Contract::CreateDraftAsync, create);
    const auto number = vt::json::Parse(first)
                            .GetProperty("value")
                            .GetProperty("created")
                            .GetProperty("summary")
                            .GetProperty("number")
                            .GetString();
    const auto update =
        vt::json::Parse("{\"number\":\"" + number + "\",\"customerId\":\"org-cust-sunridge\",\"issued\":\"" +
                        day + "\",\"lines\":" + SixLines() + ",\"due\":null}");
    for (auto _ : state) {
        const auto reply =
            state.range(0) == 0
                ? volume.accounting.Call("IInvoiceCommands", "CreateDraftAsync",
                                         Vantrel::Accounting::Application::InvoiceCommandsRelayClient::
                                             Contract::CreateDraftAsync,
                                         create)
                : volume.accounting.Call("IInvoiceCommands", "UpdateDraftAsync",
                                         Vantrel::Accounting::Application::InvoiceCommandsRelayClient::
                                             Contract::UpdateDraftAsync,
                                         update);
        if (reply.find("\"refusal\":null") == std::string::npos) {
            state.SkipWithError(("the save was refused: " + reply.substr(0, 200)).c_str());
            break;
        }
    }
}
BENCHMARK(BM_InvoiceSaveSixLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The invoices list of 10,000 and more: 0 unchanged since the last answer, 1 after a draft was raised.
void BM_InvoiceRoster10k(benchmark::State& state) {
    auto& volume = Shared();
    const auto today = volume.accounting.Today();
    const auto day = std::to_string(today.Year()) + "-" + (today.Month() < 10 ? "0" : "") +
                     std::to_string(today.Month()) + "-" + (today.Day() < 10 ? "0" : "") +
                     std::to_string(today.Day());
    const auto args = vt::json::Parse("{\"filter\":0,\"query\":\"\",\"today\":\"" + day + "\"}");
    const auto draft = vt::json::Parse("{\"customerId\":\"org-cust-mesa\",\"issued\":\"" + day +
                                       "\",\"lines\":" + SixLines() + ",\"due\":null}");
    size_t bytes = 0;
    for (auto _ : state) {
        if (state.range(0) == 1) {
            state.PauseTiming();
            const auto raised = volume.accounting.Call(
                "IInvoiceCommands", "CreateDraftAsync",
                Vantrel::Accounting::Application::InvoiceCommandsRelayClient::Contract::CreateDraftAsync,
                draft);
            if (raised.find("\"refusal\":null") == std::string::npos) {
                state.SkipWithError(("the draft was refused: " + raised.substr(0, 200)).c_str());
                break;
            }
            state.ResumeTiming();
        }
        const auto reply = volume.accounting.Reply(
            "IInvoiceQueries", "RosterAsync",
            Vantrel::Accounting::Application::InvoiceQueriesRelayClient::Contract::RosterAsync, args);
        if (!bench::ReplyHasValue(state, *reply)) break;
        bytes = reply->size();
    }
    state.counters["reply_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_InvoiceRoster10k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int BenchSeconds() {
    const char* text = std::getenv("INSTALL_BENCH_SECONDS");
    const int seconds = text ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : 3;
}

// Fifty clients, each on its own kept-alive connection, read the invoices list again and again against
// the real program, while one more raises a draft every half second so that the list is made again as
// they go: 0 over the demo's book (about 300 invoices), 1 over the book at volume (10,000 more).
void BM_FiftyClientsReadingInvoices(benchmark::State& state) {
    auto& volume = state.range(1) == 1 ? Shared() : DemoBook();
    const int clients = static_cast<int>(state.range(0));
    const auto seconds = BenchSeconds();
    vt::testing::InstallProcess install(CARROWEN_INSTALL_PROGRAM, volume.folder);
    // As the install signs its first account in: a token without its roles is refused every call.
    const auto token = TokenKeys(volume.folder)
                           .Sign(R"({"aud":"api://carrowen-local","exp":9999999999,"oid":"local-user-1",)"
                                 R"("preferred_username":"dispatch@harbourline.example","roles":["User","Admin"]})");
    const httplib::Headers headers{{"Authorization", "Bearer " + token}};
    const auto today = volume.accounting.Today();
    const auto day = std::to_string(today.Year()) + "-" + (today.Month() < 10 ? "0" : "") +
                     std::to_string(today.Month()) + "-" + (today.Day() < 10 ? "0" : "") +
                     std::to_string(today.Day());
    auto call = [](const char* port, const char* method, std::string_view contract, const std::string& args) {
        return std::string("{\"module\":\"accounting\",\"port\":\"") + port + "\",\"method\":\"" + method +
               "\",\"contract\":\"" + std::string(contract) + "\",\"environment\":\"dev\",\"args\":" + args + "}";
    };
    const auto roster =
        call("IInvoiceQueries", "RosterAsync",
             Vantrel::Accounting::Application::InvoiceQueriesRelayClient::Contract::RosterAsync,
             "{\"filter\":0,\"query\":\"\",\"today\":\"" + day + "\"}");
    const auto draft =
        call("IInvoiceCommands", "CreateDraftAsync",
             Vantrel::Accounting::Application::InvoiceCommandsRelayClient::Contract::CreateDraftAsync,
             "{\"customerId\":\"org-cust-mesa\",\"issued\":\"" + day + "\",\"lines\":" + SixLines() +
                 ",\"due\":null}");
    // Why a call did not answer with what was asked for.
    const auto why = [](const httplib::Result& result) {
        return result ? std::to_string(result->status) + " " + result->body.substr(0, 200)
                      : httplib::to_string(result.error());
    };
    for (auto _ : state) {
        bench::CallTally reads, writes;
        std::atomic<int64_t> bytes{0};
        std::mutex gate;
        std::vector<double> millis;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c)
            threads.emplace_back([&] {
                httplib::Client http("127.0.0.1", install.Port());
                http.set_keep_alive(true);
                // As the program's own client does: without it each request waits out the peer's
                // delayed acknowledgement, and every call measures 40 ms of that.
                http.set_tcp_nodelay(true);
                http.set_read_timeout(30, 0);
                std::vector<double> mine;
                while (std::chrono::steady_clock::now() < until) {
                    const auto started = std::chrono::steady_clock::now();
                    auto result = http.Post("/data/relay/call", headers, roster, "application/json");
                    mine.push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                            .count());
                    if (reads.Count(result && result->status == 200 && result->body.starts_with("{\"value\":["),
                                    [&] { return why(result); }))
                        bytes += static_cast<int64_t>(result->body.size());
                }
                std::scoped_lock lock(gate);
                millis.insert(millis.end(), mine.begin(), mine.end());
            });
        threads.emplace_back([&] {
            httplib::Client http("127.0.0.1", install.Port());
            while (std::chrono::steady_clock::now() < until) {
                auto result = http.Post("/data/relay/call", headers, draft, "application/json");
                writes.Count(result && result->status == 200 && result->body.find("\"refusal\":null") != std::string::npos,
                             [&] { return "draft: " + why(result); });
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
        });
        for (auto& thread : threads)
            thread.join();
        std::ranges::sort(millis);
        auto at = [&](double q) {
            return millis.empty() ? 0.0
                                  : millis[static_cast<size_t>(q * static_cast<double>(millis.size() - 1))];
        };
        state.counters["clients"] = clients;
        state.counters["p50_ms"] = at(0.50);
        state.counters["p99_ms"] = at(0.99);
        state.counters["max_ms"] = at(1.0);
        state.counters["reply_MB"] =
            millis.empty() ? 0.0
                           : static_cast<double>(bytes.load()) / static_cast<double>(millis.size()) / 1e6;
        // A figure with refused or failed calls in it measures the refusal: the benchmark fails.
        reads.Report(state, "reads of the invoices list");
        writes.Report(state, "drafts", "draft_");
    }
}
BENCHMARK(BM_FiftyClientsReadingInvoices)
    ->Args({50, 0})
    ->Args({50, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

} // namespace
