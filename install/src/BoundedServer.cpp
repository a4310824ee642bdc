#include "Install/BoundedServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Vantrel::Install {

namespace {

using Clock = std::chrono::steady_clock;

// One connection's socket, read through a buffer under the current request's deadline and byte
// allowance.
class BoundedStream final : public httplib::Stream {
public:
    BoundedStream(int sock, std::chrono::milliseconds readTimeout, std::chrono::milliseconds writeTimeout)
        : m_sock(sock), m_readTimeout(readTimeout), m_writeTimeout(writeTimeout) {}

    // A request starts: its line and headers are given the time and bytes of the limits.
    void Begin(const RequestLimits& limits) {
        m_limits = limits;
        m_deadline = Clock::now() + std::chrono::seconds(limits.HeaderSeconds);
        m_allowed = limits.HeaderBytes;
        m_taken = 0;
        m_closeAfter = false;
    }
    void AllowBody(size_t bytes) {
        m_allowed = m_taken + m_limits.HeaderBytes + bytes;
        const auto seconds =
            m_limits.HeaderSeconds + bytes / std::max<size_t>(m_limits.BodyBytesPerSecond, 1);
        m_deadline = Clock::now() + std::chrono::seconds(seconds);
    }
    void CloseAfterAnswer() { m_closeAfter = true; }
    bool ClosesAfterAnswer() const { return m_closeAfter; }

    // Waits up to `idle` for the next request to begin, or up to `crowdedIdle` while `crowded` says
    // so; false when none comes or the server stops.
    template <class Crowded>
    bool AwaitRequest(std::chrono::milliseconds idle, std::chrono::milliseconds crowdedIdle,
                      const Crowded& crowded, const std::atomic<socket_t>& listening) {
        if (m_start < m_end) return true;
        const auto started = Clock::now();
        do {
            if (listening == INVALID_SOCKET) return false;
            const auto ready = Wait(POLLIN, std::chrono::milliseconds(100));
            if (ready != 0) return ready > 0;
            if (Clock::now() - started >= crowdedIdle && crowded()) return false;
        } while (Clock::now() - started < idle);
        return false;
    }

    bool is_readable() const override { return m_start < m_end || Wait(POLLIN, m_readTimeout) > 0; }
    bool is_writable() const override { return Wait(POLLOUT, m_writeTimeout) > 0; }

    ssize_t read(char* ptr, size_t size) override {
        if (m_start == m_end) {
            if (m_taken >= m_allowed) return -1;
            const auto left = m_deadline - Clock::now();
            if (left <= Clock::duration::zero()) return -1;
            const auto wait = std::min(m_readTimeout, std::chrono::ceil<std::chrono::milliseconds>(left));
            if (Wait(POLLIN, wait) <= 0) return -1;
            ssize_t n = 0;
            // A signal taken by this thread is no end of the request.
            do {
                n = ::recv(m_sock, m_buffer, std::min(sizeof m_buffer, m_allowed - m_taken), 0);
            } while (n < 0 && errno == EINTR);
            if (n <= 0) return n;
            m_taken += static_cast<size_t>(n);
            m_start = 0;
            m_end = static_cast<size_t>(n);
        }
        const auto n = std::min(size, m_end - m_start);
        std::memcpy(ptr, m_buffer + m_start, n);
        m_start += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (Wait(POLLOUT, m_writeTimeout) <= 0) return -1;
        ssize_t n = 0;
        do {
            n = ::send(m_sock, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        Address(::getpeername, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        Address(::getsockname, ip, port);
    }
    socket_t socket() const override { return m_sock; }

private:
    int Wait(short events, std::chrono::milliseconds timeout) const {
        pollfd one{.fd = m_sock, .events = events, .revents = 0};
        int ready = 0;
        do {
            ready = ::poll(&one, 1, static_cast<int>(timeout.count()));
        } while (ready < 0 && errno == EINTR);
        return ready;
    }

    template <class Name> void Address(Name name, std::string& ip, int& port) const {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        ip.clear();
        port = 0;
        if (name(m_sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
        char text[INET6_ADDRSTRLEN] = {};
        if (address.ss_family == AF_INET) {
            const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
            ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
            port = ntohs(v4.sin_port);
        } else if (address.ss_family == AF_INET6) {
            const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
            ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
            port = ntohs(v6.sin6_port);
        }
        ip = text;
    }

    int m_sock;
    std::chrono::milliseconds m_readTimeout;
    std::chrono::milliseconds m_writeTimeout;
    RequestLimits m_limits;
    Clock::time_point m_deadline{};
    size_t m_allowed = 0;
    size_t m_taken = 0;
    bool m_closeAfter = false;
    char m_buffer[16 * 1024];
    size_t m_start = 0;
    size_t m_end = 0;
};

// The stream of the request the calling worker is handling.
thread_local BoundedStream* t_current = nullptr;

std::chrono::milliseconds Milliseconds(time_t seconds, time_t microseconds) {
    return std::chrono::milliseconds(seconds * 1000 + microseconds / 1000);
}

// While a connection waits for a worker, how long a kept connection waits for its next request, and
// how long one holds its worker before its next answer says it closes: the waiting caller then takes
// the worker, and the one that let go joins the queue behind it with a new connection. Without this a
// client that keeps asking holds its worker for good, and one more client than there are workers
// waits until another stops.
constexpr std::chrono::milliseconds CrowdedIdle{200};
constexpr std::chrono::milliseconds CrowdedHold{200};

// The library's pool of workers, counting the connections that wait for one.
class CountingPool final : public httplib::TaskQueue {
public:
    CountingPool(size_t workers, std::atomic<size_t>& waiting) : m_pool(workers), m_waiting(waiting) {}

    void enqueue(std::function<void()> work) override {
        ++m_waiting;
        m_pool.enqueue([this, work = std::move(work)] {
            --m_waiting;
            work();
        });
    }
    void shutdown() override { m_pool.shutdown(); }

private:
    httplib::ThreadPool m_pool;
    std::atomic<size_t>& m_waiting;
};

// The library's server with its connections read through a BoundedStream. The keep-alive count and
// time and the read and write time-outs stay the library's settings.
class Bounded final : public httplib::Server {
public:
    explicit Bounded(RequestLimits limits) : m_limits(limits) {}

    void ServeWith(size_t workers) {
        new_task_queue = [this, workers] { return new CountingPool(workers, m_waiting); };
    }

private:
    bool process_and_close_socket(socket_t sock) override {
        BoundedStream stream(sock, Milliseconds(read_timeout_sec_, read_timeout_usec_),
                             Milliseconds(write_timeout_sec_, write_timeout_usec_));
        t_current = &stream;
        const auto crowded = [this] { return m_waiting > 0; };
        const auto held = std::chrono::steady_clock::now();
        auto left = keep_alive_max_count_;
        bool answered = false;
        while (left > 0 && stream.AwaitRequest(std::chrono::seconds(keep_alive_timeout_sec_), CrowdedIdle,
                                               crowded, svr_sock_)) {
            stream.Begin(m_limits);
            bool closed = false;
            // The answer says the connection closes, so the client opens another for its next call
            // rather than sending it on one about to go.
            const bool last = left == 1 || (crowded() && std::chrono::steady_clock::now() - held >= CrowdedHold);
            answered = process_request(stream, last, closed, nullptr);
            if (!answered || closed || stream.ClosesAfterAnswer()) break;
            --left;
        }
        t_current = nullptr;
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return answered;
    }

    RequestLimits m_limits;
    // Connections accepted and waiting for a worker of the pool ServeWith set.
    std::atomic<size_t> m_waiting{0};
};

} // namespace

std::unique_ptr<httplib::Server> BoundedServer::Make(RequestLimits limits) {
    return std::make_unique<Bounded>(limits);
}

void BoundedServer::AllowBody(size_t bytes) {
    if (t_current) t_current->AllowBody(bytes);
}

void BoundedServer::CloseAfterAnswer() {
    if (t_current) t_current->CloseAfterAnswer();
}

void BoundedServer::ServeWith(httplib::Server& server, size_t workers) {
    if (auto* bounded = dynamic_cast<Bounded*>(&server)) bounded->ServeWith(workers);
}

} // namespace Vantrel::Install
