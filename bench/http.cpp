// Loopback round trips: the HTTP client through a chain of delegating handlers, next to a bare curl
// easy handle asking the same server the same thing. Both reuse their connection, so the difference is
// the client's own cost (handler chain, engine thread, task completions).

#include "LoopbackServer.h"

#include "vt/http.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>
#include <string>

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
    CURL* easy = curl_easy_init();
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &bench::AppendToString);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    for (auto _ : state) {
        body.clear();
        if (curl_easy_perform(easy) != CURLE_OK || body != "hello") state.SkipWithError("request failed");
        benchmark::DoNotOptimize(body);
    }
    curl_easy_cleanup(easy);
}
BENCHMARK(BareCurlEasy)->UseRealTime();

void HttpClientThroughTwoDelegatingHandlers(benchmark::State& state) {
    std::string url = Url();
    auto chain = std::make_shared<PassThrough>(
        std::make_shared<PassThrough>(std::make_shared<vt::http::CurlHandler>()));
    vt::http::HttpClient client(chain);
    for (auto _ : state) {
        std::string body = client.GetStringAsync(url).GetResult();
        if (body != "hello") state.SkipWithError("request failed");
        benchmark::DoNotOptimize(body);
    }
}
BENCHMARK(HttpClientThroughTwoDelegatingHandlers)->UseRealTime();

} // namespace
