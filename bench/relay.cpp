// One relay call through the whole client (arguments built, envelope posted to a fake install on
// 127.0.0.1, reply parsed and bound) next to a bare curl easy handle posting the same bytes to the same
// server. Both reuse their connection, so the difference is the relay client's own cost. The
// one-at-a-time calls run on a quiet machine and with 24 threads of other work beside them (the
// argument "busy").

#include "BusyThreads.h"
#include "CallTimes.h"
#include "LoopbackServer.h"

#include "Application/Relay/HttpRelayTransport.h"
#include "Application/Relay/RelayArgs.h"
#include "Application/Relay/RelayClient.h"
#include "Application/Relay/RelayEnvelopeJson.h"

#include "Ziverur/Application/OrderQueriesRelayClient.h"

#include "vt/json_bind.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vantrel::Application::Relay;

// The order list's contract id, as the calls of its generated client carry it.
const std::string ListContract(Vantrel::Ziverur::Application::OrderQueriesRelayClient::Contract::ListAsync);

struct OrderRow {
    std::string Ref;
    std::string TerminalId;
    std::string ContainerNum;
    int32_t Count = 0;
    bool Urgent = false;
};
VT_RECORD(OrderRow, "Vantrel.Bench.OrderRow", (Ref, TerminalId, ContainerNum, Count, Urgent), ())

using BenchJsonContext = RelayJsonContext<std::vector<OrderRow>, std::string, int32_t>;
const BenchJsonContext& BenchJson() {
    static const BenchJsonContext context("BenchJson", vt::json::Profiles::Strict());
    return context;
}

// Twenty rows: a typical list page's reply.
std::string ReplyBody() {
    std::string rows;
    for (int i = 0; i < 20; ++i) {
        if (i) rows += ',';
        rows += R"({"ref":"A-)" + std::to_string(i) +
                R"(","terminalId":"T4","containerNum":"MSCU1234567","count":)" + std::to_string(i) +
                R"(,"urgent":false})";
    }
    return R"({"value":[)" + rows + "]}";
}

// A fake install on 127.0.0.1 answering every relay call with the same reply, started on first use.
std::string BaseAddress() {
    static bench::LoopbackServer install("application/json", ReplyBody());
    return install.BaseAddress();
}

// The envelope the relay client posts for the list call: the bare clients send the same bytes.
std::string EnvelopeBody() {
    RelayCall call{.Module = "ziverur",
                   .Port = "IOrderQueries",
                   .Method = "ListAsync",
                   .Environment = "bench",
                   .Args = vt::json::Parse(R"({"terminalId":"T4","page":1})"),
                   .Contract = ListContract};
    return vt::json::Serialize(call, RelayEnvelopeJson());
}

void BM_RelayClientCall(benchmark::State& state) {
    bench::BusyThreads busy(state.range(0));
    auto http = std::make_shared<vt::http::HttpClient>();
    http->SetBaseAddress(vt::Uri(BaseAddress() + "data/"));
    RelayClient client(std::make_shared<HttpRelayTransport>(http, "relay/"), "bench");
    auto rowsType = RelayJsonTypes::Require<std::vector<OrderRow>>(BenchJson());
    auto textType = RelayJsonTypes::Require<std::string>(BenchJson());
    auto numberType = RelayJsonTypes::Require<int32_t>(BenchJson());
    bench::MeasureCalls(state, [&] {
        RelayArgs args;
        args.Add("terminalId", std::string("T4"), textType).Add("page", 1, numberType);
        auto rows = client
                        .InvokeAsync("ziverur", "IOrderQueries", "ListAsync", ListContract,
                                     args.Build(), rowsType, {})
                        .GetResult();
        benchmark::DoNotOptimize(rows);
    });
}
BENCHMARK(BM_RelayClientCall)->ArgName("busy")->Arg(0)->Arg(24)->UseRealTime()->MinTime(1.0);

// The same bytes through the HTTP client alone: separates the relay layer's cost from the HTTP stack's.
void BM_HttpClientPost(benchmark::State& state) {
    const std::string body = EnvelopeBody();
    bench::BusyThreads busy(state.range(0));
    vt::http::HttpClient http;
    http.SetBaseAddress(vt::Uri(BaseAddress() + "data/"));
    bench::MeasureCalls(state, [&] {
        auto content = std::make_shared<vt::http::ByteArrayContent>(body);
        content->Headers().SetContentType(vt::http::MediaTypeHeaderValue{"application/json", std::nullopt});
        auto response = http.PostAsync("relay/call", content).GetResult();
        auto bytes = response->Content()->ReadAsByteArrayAsync().GetResult();
        benchmark::DoNotOptimize(bytes);
    });
}
BENCHMARK(BM_HttpClientPost)->ArgName("busy")->Arg(0)->Arg(24)->UseRealTime()->MinTime(1.0);

void BM_BareCurlPost(benchmark::State& state) {
    const std::string body = EnvelopeBody();
    const std::string url = BaseAddress() + "data/relay/call";
    bench::BusyThreads busy(state.range(0));
    CURL* curl = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    std::string response;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &bench::AppendToString);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    bench::MeasureCalls(state, [&] {
        response.clear();
        if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("curl failed");
        benchmark::DoNotOptimize(response);
    });
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}
BENCHMARK(BM_BareCurlPost)->ArgName("busy")->Arg(0)->Arg(24)->UseRealTime()->MinTime(1.0);

constexpr int AtOnce = 100;

// A hundred relay calls in flight at once through one client; items are calls.
void BM_RelayClientHundredAtOnce(benchmark::State& state) {
    auto http = std::make_shared<vt::http::HttpClient>();
    http->SetBaseAddress(vt::Uri(BaseAddress() + "data/"));
    RelayClient client(std::make_shared<HttpRelayTransport>(http, "relay/"), "bench");
    auto rowsType = RelayJsonTypes::Require<std::vector<OrderRow>>(BenchJson());
    auto textType = RelayJsonTypes::Require<std::string>(BenchJson());
    auto numberType = RelayJsonTypes::Require<int32_t>(BenchJson());
    for (auto _ : state) {
        std::vector<vt::Task<std::vector<OrderRow>>> calls;
        calls.reserve(AtOnce);
        for (int i = 0; i < AtOnce; ++i) {
            RelayArgs args;
            args.Add("terminalId", std::string("T4"), textType).Add("page", 1, numberType);
            calls.push_back(client.InvokeAsync("ziverur", "IOrderQueries", "ListAsync", ListContract,
                                               args.Build(), rowsType, {}));
        }
        for (auto& call : calls)
            if (call.GetResult().size() != 20) state.SkipWithError("call failed");
    }
    state.SetItemsProcessed(state.iterations() * AtOnce);
}
BENCHMARK(BM_RelayClientHundredAtOnce)->UseRealTime()->MinTime(1.0);

// The same hundred posts over curl's own multi interface: the ceiling for the relay's road.
void BM_BareCurlMultiPostHundredAtOnce(benchmark::State& state) {
    const std::string body = EnvelopeBody();
    const std::string url = BaseAddress() + "data/relay/call";
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    CURLM* multi = curl_multi_init();
    std::vector<CURL*> easies(AtOnce);
    std::vector<std::string> replies(AtOnce);
    for (int i = 0; i < AtOnce; ++i) {
        CURL* easy = easies[i] = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &bench::AppendToString);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &replies[i]);
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    }
    for (auto _ : state) {
        for (int i = 0; i < AtOnce; ++i) {
            replies[i].clear();
            curl_multi_add_handle(multi, easies[i]);
        }
        int running = AtOnce;
        while (running > 0) {
            curl_multi_perform(multi, &running);
            if (running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        for (int i = 0; i < AtOnce; ++i) {
            curl_multi_remove_handle(multi, easies[i]);
            if (replies[i].empty()) state.SkipWithError("post failed");
        }
    }
    for (CURL* easy : easies)
        curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
    state.SetItemsProcessed(state.iterations() * AtOnce);
}
BENCHMARK(BM_BareCurlMultiPostHundredAtOnce)->UseRealTime()->MinTime(1.0);

} // namespace
