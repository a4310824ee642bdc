// Loopback round trips: the HTTP client through a chain of delegating handlers, next to a bare curl
// easy handle asking the same server the same thing. Both reuse their connection, so the difference is
// the client's own cost (handler chain, engine thread, task completions).

#include "vt/http.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A minimal keep-alive HTTP/1.1 server answering every request with "hello".
class TinyServer {
public:
    TinyServer() {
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
        m_acceptor = std::thread([this] { Accept(); });
    }

    ~TinyServer() {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_acceptor.join();
        std::scoped_lock lock(m_mutex);
        for (int connection : m_connections)
            ::shutdown(connection, SHUT_RDWR);
        for (auto& worker : m_workers)
            worker.join();
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/small"; }

private:
    void Accept() {
        while (true) {
            int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection < 0) return;
            int one = 1;
            ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
            std::scoped_lock lock(m_mutex);
            m_connections.push_back(connection);
            m_workers.emplace_back([connection] { Serve(connection); });
        }
    }

    static void Serve(int connection) {
        static constexpr std::string_view Reply =
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nhello";
        std::string pending;
        char buffer[4096];
        while (true) {
            ssize_t received = ::recv(connection, buffer, sizeof(buffer), 0);
            if (received <= 0) break;
            pending.append(buffer, static_cast<size_t>(received));
            size_t end;
            while ((end = pending.find("\r\n\r\n")) != std::string::npos) {
                pending.erase(0, end + 4);
                if (::send(connection, Reply.data(), Reply.size(), MSG_NOSIGNAL) < 0) break;
            }
        }
        ::close(connection);
    }

    int m_listener = -1;
    int m_port = 0;
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<int> m_connections;
    std::vector<std::thread> m_workers;
};

TinyServer& Server() {
    static TinyServer server;
    return server;
}

class PassThrough : public vt::http::DelegatingHandler {
public:
    using DelegatingHandler::DelegatingHandler;
};

size_t Collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

void BareCurlEasy(benchmark::State& state) {
    std::string url = Server().Url();
    CURL* easy = curl_easy_init();
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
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
    std::string url = Server().Url();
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
