// One relay call through the whole client (arguments built, envelope posted to a fake install on
// 127.0.0.1, reply parsed and bound) next to a bare curl easy handle posting the same bytes to the same
// server. Both reuse their connection, so the difference is the relay client's own cost.

#include "Vantrel/Application/Relay/HttpRelayTransport.h"
#include "Vantrel/Application/Relay/RelayArgs.h"
#include "Vantrel/Application/Relay/RelayClient.h"
#include "Vantrel/Application/Relay/RelayEnvelopeJson.h"

#include "vt/json_bind.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Vantrel::Application::Relay;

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
    static const BenchJsonContext context(vt::json::Profiles::Strict());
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

// A fake install on 127.0.0.1: keep-alive HTTP/1.1 without Nagle's delay, answering every relay call
// with the same reply, so that the server's own cost is small and the same for both clients.
class TinyInstall {
public:
    TinyInstall() : m_reply(MakeReply()) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(m_listener, 64) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        m_port = ntohs(address.sin_port);
        std::thread([this] { Accept(); }).detach();
    }

    std::string BaseAddress() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

private:
    static std::string MakeReply() {
        auto body = ReplyBody();
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    }

    void Accept() {
        while (true) {
            int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection < 0) return;
            int one = 1;
            ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
            std::thread([this, connection] { Serve(connection); }).detach();
        }
    }

    void Serve(int connection) const {
        std::string pending;
        char buffer[8192];
        while (true) {
            ssize_t received = ::recv(connection, buffer, sizeof(buffer), 0);
            if (received <= 0) break;
            pending.append(buffer, static_cast<size_t>(received));
            while (true) {
                size_t end = pending.find("\r\n\r\n");
                if (end == std::string::npos) break;
                size_t bodyLength = 0;
                auto lower = pending.substr(0, end);
                std::transform(lower.begin(), lower.end(), lower.begin(),
                               [](unsigned char c) { return std::tolower(c); });
                if (auto at = lower.find("content-length:"); at != std::string::npos)
                    bodyLength = std::stoul(lower.substr(at + 15));
                if (pending.size() < end + 4 + bodyLength) break;
                pending.erase(0, end + 4 + bodyLength);
                if (::send(connection, m_reply.data(), m_reply.size(), MSG_NOSIGNAL) < 0) break;
            }
        }
        ::close(connection);
    }

    std::string m_reply;
    int m_listener = -1;
    int m_port = 0;
};

TinyInstall& Install() {
    // Lives until the process ends; its threads are detached.
    static TinyInstall* install = new TinyInstall();
    return *install;
}

void ReportPercentiles(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

void BM_RelayClientCall(benchmark::State& state) {
    auto http = std::make_shared<vt::http::HttpClient>();
    http->SetBaseAddress(vt::Uri(Install().BaseAddress() + "data/"));
    RelayClient client(std::make_shared<HttpRelayTransport>(http, "relay/"), "bench");
    auto rowsType = RelayJsonTypes::Require<std::vector<OrderRow>>(BenchJson());
    auto textType = RelayJsonTypes::Require<std::string>(BenchJson());
    auto numberType = RelayJsonTypes::Require<int32_t>(BenchJson());
    std::vector<double> micros;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        RelayArgs args;
        args.Add("terminalId", std::string("T4"), textType).Add("page", 1, numberType);
        auto rows = client
                        .InvokeAsync("ziverur", "IOrderQueries", "ListAsync", "abdf779e820f839c",
                                     args.Build(), rowsType, {})
                        .GetResult();
        benchmark::DoNotOptimize(rows);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    ReportPercentiles(state, micros);
}
BENCHMARK(BM_RelayClientCall)->UseRealTime()->MinTime(1.0);

// The same bytes through the HTTP client alone: separates the relay layer's cost from the HTTP stack's.
void BM_HttpClientPost(benchmark::State& state) {
    RelayCall call{.Module = "ziverur",
                   .Port = "IOrderQueries",
                   .Method = "ListAsync",
                   .Environment = "bench",
                   .Args = vt::json::Parse(R"({"terminalId":"T4","page":1})"),
                   .Contract = "abdf779e820f839c"};
    std::string body = vt::json::Serialize(call, RelayEnvelopeJson());
    vt::http::HttpClient http;
    http.SetBaseAddress(vt::Uri(Install().BaseAddress() + "data/"));
    std::vector<double> micros;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto content = std::make_shared<vt::http::ByteArrayContent>(body);
        content->Headers().SetContentType(vt::http::MediaTypeHeaderValue{"application/json", std::nullopt});
        auto response = http.PostAsync("relay/call", content).GetResult();
        auto bytes = response->Content()->ReadAsByteArrayAsync().GetResult();
        benchmark::DoNotOptimize(bytes);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    ReportPercentiles(state, micros);
}
BENCHMARK(BM_HttpClientPost)->UseRealTime()->MinTime(1.0);

size_t Collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

void BM_BareCurlPost(benchmark::State& state) {
    // The same bytes the relay client posts.
    RelayCall call{.Module = "ziverur",
                   .Port = "IOrderQueries",
                   .Method = "ListAsync",
                   .Environment = "bench",
                   .Args = vt::json::Parse(R"({"terminalId":"T4","page":1})"),
                   .Contract = "abdf779e820f839c"};
    std::string body = vt::json::Serialize(call, RelayEnvelopeJson());
    std::string url = Install().BaseAddress() + "data/relay/call";
    CURL* curl = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    std::string response;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    std::vector<double> micros;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        response.clear();
        if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("curl failed");
        benchmark::DoNotOptimize(response);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    ReportPercentiles(state, micros);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}
BENCHMARK(BM_BareCurlPost)->UseRealTime()->MinTime(1.0);

} // namespace
