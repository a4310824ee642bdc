// Loopback round trips: the HTTP client through a chain of delegating handlers, next to a bare curl
// easy handle asking the same server the same thing. Both reuse their connection, so the difference is
// the client's own cost (handler chain, engine thread, task completions). The one-at-a-time pair runs
// on a quiet machine and with 24 threads of other work beside it (the argument "busy"); scripts/run-bench
// repeats them interleaved and prints the client's ratio to bare curl with its spread.

#include "BusyThreads.h"
#include "CallTimes.h"
#include "LoopbackServer.h"

#include "vt/clock.h"
#include "vt/http.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every request is answered with "hello".
std::string Url() {
    static bench::LoopbackServer server("text/plain", "hello");
    return server.BaseAddress() + "small";
}

class PassThrough : public vt::http::DelegatingHandler {
public:
    using DelegatingHandler::DelegatingHandler;
};

void BareCurlEasy(benchmark::State& state) {
    std::string url = Url();
    bench::BusyThreads busy(state.range(0));
    CURL* easy = curl_easy_init();
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &bench::AppendToString);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    bench::MeasureCalls(state, [&] {
        body.clear();
        if (curl_easy_perform(easy) != CURLE_OK || body != "hello") state.SkipWithError("request failed");
        benchmark::DoNotOptimize(body);
    });
    curl_easy_cleanup(easy);
}
BENCHMARK(BareCurlEasy)->ArgName("busy")->Arg(0)->Arg(24)->UseRealTime();

void HttpClientThroughTwoDelegatingHandlers(benchmark::State& state) {
    std::string url = Url();
    bench::BusyThreads busy(state.range(0));
    auto chain = std::make_shared<PassThrough>(
        std::make_shared<PassThrough>(std::make_shared<vt::http::CurlHandler>()));
    vt::http::HttpClient client(chain);
    bench::MeasureCalls(state, [&] {
        std::string body = client.GetStringAsync(url).GetResult();
        if (body != "hello") state.SkipWithError("request failed");
        benchmark::DoNotOptimize(body);
    });
}
BENCHMARK(HttpClientThroughTwoDelegatingHandlers)->ArgName("busy")->Arg(0)->Arg(24)->UseRealTime();

constexpr int AtOnce = 100;

// A hundred requests in flight at once over curl's own multi interface: the ceiling for the client's
// engine, which drives the same kind of handle.
void BareCurlMultiHundredAtOnce(benchmark::State& state) {
    std::string url = Url();
    CURLM* multi = curl_multi_init();
    std::vector<CURL*> easies(AtOnce);
    std::vector<std::string> bodies(AtOnce);
    for (int i = 0; i < AtOnce; ++i) {
        easies[i] = curl_easy_init();
        curl_easy_setopt(easies[i], CURLOPT_URL, url.c_str());
        curl_easy_setopt(easies[i], CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easies[i], CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
        curl_easy_setopt(easies[i], CURLOPT_WRITEFUNCTION, &bench::AppendToString);
        curl_easy_setopt(easies[i], CURLOPT_WRITEDATA, &bodies[i]);
    }
    for (auto _ : state) {
        for (int i = 0; i < AtOnce; ++i) {
            bodies[i].clear();
            curl_multi_add_handle(multi, easies[i]);
        }
        int running = AtOnce;
        while (running > 0) {
            curl_multi_perform(multi, &running);
            if (running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        for (int i = 0; i < AtOnce; ++i) {
            curl_multi_remove_handle(multi, easies[i]);
            if (bodies[i] != "hello") state.SkipWithError("request failed");
        }
    }
    for (CURL* easy : easies)
        curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    state.SetItemsProcessed(state.iterations() * AtOnce);
}
BENCHMARK(BareCurlMultiHundredAtOnce)->UseRealTime();

// A hundred requests in flight through the client; timer_queue is how many system timers wait to fall
// due once the requests are done (each request's time-out must leave with it).
void HttpClientHundredAtOnce(benchmark::State& state) {
    std::string url = Url();
    vt::http::HttpClient client;
    for (auto _ : state) {
        std::vector<vt::Task<std::string>> sent;
        sent.reserve(AtOnce);
        for (int i = 0; i < AtOnce; ++i)
            sent.push_back(client.GetStringAsync(url));
        for (auto& task : sent)
            if (task.GetResult() != "hello") state.SkipWithError("request failed");
    }
    state.SetItemsProcessed(state.iterations() * AtOnce);
    state.counters["timer_queue"] = double(vt::detail::ScheduledSystemTimerCount());
}
BENCHMARK(HttpClientHundredAtOnce)->UseRealTime();

// Ten thousand requests one after another, then the size of the system timer queue.
void TimerQueueAfterTenThousandRequests(benchmark::State& state) {
    std::string url = Url();
    vt::http::HttpClient client;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            if (client.GetStringAsync(url).GetResult() != "hello") state.SkipWithError("request failed");
    }
    state.counters["timer_queue"] = double(vt::detail::ScheduledSystemTimerCount());
}
BENCHMARK(TimerQueueAfterTenThousandRequests)->UseRealTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
