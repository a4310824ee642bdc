#pragma once

// A minimal keep-alive HTTP/1.1 server on 127.0.0.1 for the round-trip benchmarks: Nagle's delay off,
// every request (its body found by Content-Length) answered with the same bytes, or with the body an
// answer function gives for the request's body, so that the server's own cost is small and the same for
// every client measured against it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace bench {

class LoopbackServer {
public:
    // A 200 reply carrying the body.
    LoopbackServer(std::string_view contentType, std::string_view body)
        : m_reply(Reply(contentType, body)) {
        Listen();
    }

    // A 200 reply carrying what `answer` gives for each request's body; called on the connection's
    // own thread, so several at once.
    LoopbackServer(std::string_view contentType, std::function<std::string(std::string_view)> answer)
        : m_contentType(contentType), m_answer(std::move(answer)) {
        Listen();
    }

    ~LoopbackServer() {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_acceptor.join();
        // Connections are closed only here, after their workers end, so no number is reused meanwhile.
        for (int connection : m_connections)
            ::shutdown(connection, SHUT_RDWR);
        for (auto& worker : m_workers)
            worker.join();
        for (int connection : m_connections)
            ::close(connection);
    }

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // "http://127.0.0.1:<port>/".
    std::string BaseAddress() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

private:
    static std::string Reply(std::string_view contentType, std::string_view body) {
        return "HTTP/1.1 200 OK\r\nContent-Type: " + std::string(contentType) +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
    }

    void Listen() {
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

    void Accept() {
        while (true) {
            int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection < 0) return;
            int one = 1;
            ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
            std::scoped_lock lock(m_mutex);
            m_connections.push_back(connection);
            m_workers.emplace_back([this, connection] { Serve(connection); });
        }
    }

    void Serve(int connection) const {
        std::string pending;
        char buffer[8192];
        while (true) {
            ssize_t received = ::recv(connection, buffer, sizeof(buffer), 0);
            if (received <= 0) return;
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
                const std::string reply =
                    m_answer ? Reply(m_contentType, m_answer(std::string_view(pending).substr(end + 4, bodyLength)))
                             : std::string();
                pending.erase(0, end + 4 + bodyLength);
                const std::string& bytes = m_answer ? reply : m_reply;
                if (::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0) return;
            }
        }
    }

    const std::string m_reply;
    const std::string m_contentType;
    const std::function<std::string(std::string_view)> m_answer;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<int> m_connections;
    std::vector<std::thread> m_workers;
};

// A curl write callback appending to the std::string given as its user data.
inline size_t AppendToString(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

} // namespace bench
