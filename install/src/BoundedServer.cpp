#include "Install/BoundedServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Vantrel::Install {

namespace {

using Clock = std::chrono::steady_clock;

// Every connection is a descriptor: the soft limit is raised to the hard one, so that hundreds of
// idle connections do not leave the store and the server's own files without any.
size_t RaiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    return limit.rlim_cur == RLIM_INFINITY ? size_t(1) << 20 : static_cast<size_t>(limit.rlim_cur);
}

// The descriptors kept back from connections, for the store, the logs and what the handlers open.
constexpr size_t KeptDescriptors = 256;

// The bytes of bodies read and not yet answered, across the server.
class Budget {
public:
    explicit Budget(size_t limit) : m_limit(limit) {}
    bool Take(size_t bytes) {
        auto held = m_held.load();
        do {
            if (m_limit != 0 && (bytes > m_limit || held > m_limit - bytes)) return false;
        } while (!m_held.compare_exchange_weak(held, held + bytes));
        return true;
    }
    void Give(size_t bytes) { m_held -= bytes; }

private:
    const size_t m_limit;
    std::atomic<size_t> m_held{0};
};

std::string_view ReasonOf(int status) {
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return status < 400 ? "OK" : "Error";
    }
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

class Front;

// One connection as the front holds it: the request it is sending, read into memory, and what follows
// it on the connection.
struct Connection {
    enum class Stage {
        // Between requests: nothing of the next one has come.
        Waiting,
        // The request's line and headers are coming.
        Head,
        // Its body is coming.
        Body,
        // A worker answers it; the front does not touch the connection until it is given back.
        Answering,
        // Its answer is going out as the caller reads it: the front waits for the socket to take more,
        // and reads nothing further of the connection until the answer is out.
        Writing,
        // Refused: what the caller still sends is read and thrown away until it stops or time runs out,
        // so that it reads the answer rather than a reset.
        Draining,
    };

    Connection(Front& front, int fd) : Owner(front), Fd(fd) {}
    ~Connection() {
        if (Releaser) Releaser(false);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Front& Owner;
    int Fd;
    Stage Now = Stage::Waiting;
    Clock::time_point Deadline{};
    // When the connection last began waiting (for the choice of one to let go when too many are held).
    Clock::time_point Since{};
    // Bytes read and not yet parsed: the head as it comes, a chunked body's raw bytes, and whatever
    // a caller sent after the request.
    std::string In;
    // How far In has been searched for the end of the head.
    size_t Searched = 0;
    // The request as it goes to the worker: its head rewritten with the body's length, and the body.
    std::string Head;
    std::string Body;
    // The body's framing and allowance.
    bool Chunked = false;
    size_t Declared = 0;
    size_t Allowed = 0;
    size_t Reserved = 0;
    bool CloseAfter = false;
    bool BodyTaken = false;
    size_t Answered = 0;
    // A chunked body's reading: where it is, and the bytes left of the current chunk.
    enum class Chunk { Size, Data, DataEnd, Trailer } Reading = Chunk::Size;
    size_t ChunkLeft = 0;
    size_t TrailerBytes = 0;
    // The answer as it goes out: the bytes of Out from OutAt on are made and not yet taken by the
    // socket; the body from ProviderAt to ProviderEnd is still to come from the handler's provider.
    std::string Out;
    size_t OutAt = 0;
    httplib::ContentProvider Provider;
    httplib::ContentProviderResourceReleaser Releaser;
    size_t ProviderAt = 0;
    size_t ProviderEnd = 0;
    // Whether the connection is kept for another request once its answer is out.
    bool Keep = false;
    // What of Out is counted against the server's bound on answers held.
    size_t Held = 0;
    // What the front waits on the connection for; 0 while it does not watch it.
    uint32_t Events = 0;
};

// What a connection's socket did with the answer's bytes it was offered.
enum class Sent { All, Blocked, Failed };

// Sends what the socket takes of the answer's made bytes, without waiting.
Sent Flush(Connection& c) {
    while (c.OutAt < c.Out.size()) {
        const auto n = ::send(c.Fd, c.Out.data() + c.OutAt, c.Out.size() - c.OutAt, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            c.OutAt += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Sent::Blocked;
        return Sent::Failed;
    }
    c.Out.clear();
    c.OutAt = 0;
    return Sent::All;
}

// Waits up to `timeout` for the socket to take more.
bool Writable(int fd, std::chrono::milliseconds timeout) {
    pollfd one{.fd = fd, .events = POLLOUT, .revents = 0};
    int ready = 0;
    do {
        ready = ::poll(&one, 1, static_cast<int>(timeout.count()));
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (one.revents & POLLOUT) != 0;
}

// The bytes of a body a provider is asked for at a time: what one connection holds of its answer
// beyond what the socket has taken.
constexpr size_t Piece = size_t(256) << 10;

// Takes the next piece of the provider's body into Out; false when the provider fails or gives nothing.
bool Pull(Connection& c) {
    httplib::DataSink sink;
    bool gave = false;
    sink.write = [&](const char* data, size_t length) {
        const auto taken = std::min(length, c.ProviderEnd - c.ProviderAt);
        // Nothing waits before it: what the socket takes at once is not copied.
        size_t sent = 0;
        while (c.OutAt == c.Out.size() && sent < taken) {
            const auto n = ::send(c.Fd, data + sent, taken - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0)
                sent += static_cast<size_t>(n);
            else if (n < 0 && errno == EINTR)
                continue;
            else
                break;
        }
        c.Out.append(data + sent, taken - sent);
        c.ProviderAt += taken;
        gave = gave || taken > 0;
        return true;
    };
    sink.is_writable = [] { return true; };
    sink.done = [] {};
    try {
        return c.Provider(c.ProviderAt, std::min(Piece, c.ProviderEnd - c.ProviderAt), sink) && gave;
    } catch (...) {
        return false;
    }
}

// From the library, once a handler's answer is made and before its head is written: a body that comes
// from a provider of known length is taken over by the connection, so that it is made a piece at a time
// as the caller reads it, by whichever thread writes then, rather than all at once by the worker.
void TakeProvider(Connection& c, const httplib::Request& q, httplib::Response& r) {
    if (!r.content_provider_ || r.is_chunked_content_provider_ || r.content_length_ == 0 || !r.body.empty() ||
        !q.ranges.empty() || q.method == "HEAD" || !r.has_header("Content-Length"))
        return;
    c.Provider = std::move(r.content_provider_);
    c.Releaser = std::move(r.content_provider_resource_releaser_);
    r.content_provider_ = nullptr;
    r.content_provider_resource_releaser_ = nullptr;
    c.ProviderAt = 0;
    c.ProviderEnd = r.content_length_;
}

// The connection whose request the calling thread judges or answers.
thread_local Connection* t_current = nullptr;

// An answer a worker writes whole (a body not from a provider) that is larger than this waits a short
// while for the socket to take it, rather than be held in memory.
constexpr size_t HeldAnswerBytes = size_t(4) << 20;
constexpr auto HeldAnswerPatience = std::chrono::seconds(2);

// A request held in memory as a stream: the worker's reads come from the head and body the front
// read; its writes are held in the connection's answer, which goes out as the socket takes it.
class HeldStream final : public httplib::Stream {
public:
    explicit HeldStream(Connection& connection) : m_connection(connection) {}

    bool is_readable() const override { return Left() > 0; }
    bool is_writable() const override { return true; }

    ssize_t read(char* ptr, size_t size) override {
        auto& c = m_connection;
        if (m_offset < c.Head.size()) {
            const auto n = std::min(size, c.Head.size() - m_offset);
            std::memcpy(ptr, c.Head.data() + m_offset, n);
            m_offset += n;
            return static_cast<ssize_t>(n);
        }
        const auto at = m_offset - c.Head.size();
        if (c.BodyTaken || at >= c.Body.size()) return 0;
        const auto n = std::min(size, c.Body.size() - at);
        std::memcpy(ptr, c.Body.data() + at, n);
        m_offset += n;
        // Read whole into the request: the front's copy goes before the handler runs.
        if (m_offset - c.Head.size() == c.Body.size()) std::string().swap(c.Body);
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        auto& c = m_connection;
        if (c.OutAt > 0) {
            c.Out.erase(0, c.OutAt);
            c.OutAt = 0;
        }
        c.Out.append(ptr, size);
        while (c.Out.size() - c.OutAt > HeldAnswerBytes) {
            const auto sent = Flush(c);
            if (sent == Sent::Failed) return -1;
            if (sent == Sent::Blocked && !Writable(c.Fd, HeldAnswerPatience)) return -1;
        }
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { Address(::getsockname, ip, port); }
    socket_t socket() const override { return m_connection.Fd; }

private:
    size_t Left() const {
        const auto& c = m_connection;
        const auto total = c.Head.size() + (c.BodyTaken ? 0 : c.Body.size());
        return m_offset < total ? total - m_offset : 0;
    }

    template <class Name> void Address(Name name, std::string& ip, int& port) const {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        ip.clear();
        port = 0;
        if (name(m_connection.Fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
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

    Connection& m_connection;
    size_t m_offset = 0;
};

// What the front needs of the server: its settings, its judge and its answering of a request.
class Served {
public:
    virtual ~Served() = default;
    virtual bool Answer(httplib::Stream& stream, bool closeAfter, bool& closed) = 0;
    virtual bool Judge(const httplib::Request& q, httplib::Response& r) = 0;
    virtual std::chrono::seconds KeepAlive() const = 0;
    virtual size_t KeepAliveCount() const = 0;
    virtual std::chrono::milliseconds WriteTimeout() const = 0;
    virtual bool Stopping() const = 0;
    virtual const RequestLimits& Limits() const = 0;
    virtual Budget& Bodies() = 0;
};

// What became of a connection's answer on a worker: all sent, waiting for the socket to take the rest,
// or not to be sent (the connection closes).
enum class Outcome { Written, Writing, Failed };

// How long a worker waits for a socket that has stopped taking an answer before it leaves the rest to
// the front: a moment for a caller that reads to catch up without the answer changing threads, short
// enough that callers that never read do not hold the workers.
constexpr auto WorkerPatience = std::chrono::milliseconds(2);

// The thread that waits on every connection, reads each request whole under its deadlines, hands it
// to a worker, and sends what of the answer the socket did not take at once as the caller reads it.
class Front {
public:
    Front(Served& server, size_t workers)
        : m_server(server), m_workers(workers), m_cap(RaiseOpenFileLimit()),
          m_epoll(::epoll_create1(EPOLL_CLOEXEC)), m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        m_cap = m_cap > 2 * KeptDescriptors ? m_cap - KeptDescriptors : m_cap / 2;
        epoll_event event{.events = EPOLLIN, .data = {.ptr = nullptr}};
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &event);
        m_thread = std::thread([this] { Loop(); });
    }
    ~Front() { Stop(); }
    Front(const Front&) = delete;
    Front& operator=(const Front&) = delete;

    // From the accepting thread: a new connection to wait on.
    void Adopt(int fd) {
        {
            std::lock_guard lock(m_mutex);
            if (!m_stopped) {
                m_adopted.push_back(fd);
                fd = -1;
            }
        }
        if (fd >= 0) ::close(fd);
        Wake();
    }

    // Closes every connection once the workers have answered what they hold.
    void Stop() {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopped) return;
            m_stopped = true;
        }
        Wake();
        m_thread.join();
        m_workers.shutdown();
        for (auto& [fd, connection] : m_connections) {
            Release(*connection);
            ::close(fd);
        }
        m_connections.clear();
        for (const int fd : m_adopted)
            ::close(fd);
        ::close(m_wake);
        ::close(m_epoll);
    }

    bool Allow(Connection& c, size_t bytes) {
        c.Allowed = bytes;
        const auto needed = c.Chunked ? bytes : c.Declared;
        if (!c.Chunked && c.Declared > bytes) return true; // refused as too large, unread
        if (needed > c.Reserved) {
            if (!m_server.Bodies().Take(needed - c.Reserved)) return false;
            c.Reserved = needed;
        }
        const auto& limits = m_server.Limits();
        c.Deadline = Clock::now() + std::chrono::seconds(limits.HeaderSeconds) +
                     std::chrono::seconds(bytes / std::max<size_t>(limits.BodyBytesPerSecond, 1));
        return true;
    }

private:
    void Wake() {
        const uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write(m_wake, &one, sizeof one);
    }

    void Loop() {
        std::vector<epoll_event> events(256);
        auto swept = Clock::now();
        for (;;) {
            const int ready = ::epoll_wait(m_epoll, events.data(), static_cast<int>(events.size()), 100);
            for (int i = 0; i < ready; ++i) {
                auto* c = static_cast<Connection*>(events[size_t(i)].data.ptr);
                if (!c) {
                    uint64_t count = 0;
                    [[maybe_unused]] const auto n = ::read(m_wake, &count, sizeof count);
                    continue;
                }
                if (c->Now == Connection::Stage::Writing)
                    Write(*c);
                else
                    Readable(*c);
            }
            std::vector<int> adopted;
            std::vector<std::pair<Connection*, Outcome>> returned;
            {
                std::lock_guard lock(m_mutex);
                if (m_stopped) return;
                adopted.swap(m_adopted);
                returned.swap(m_returned);
            }
            for (auto [c, outcome] : returned)
                Returned(*c, outcome);
            for (const int fd : adopted)
                Welcome(fd);
            if (const auto now = Clock::now(); now - swept >= std::chrono::milliseconds(100)) {
                swept = now;
                Sweep(now);
            }
        }
    }

    void Welcome(int fd) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        if (m_connections.size() >= m_cap && !LetOneGo()) {
            ::close(fd);
            return;
        }
        auto connection = std::make_unique<Connection>(*this, fd);
        auto& c = *connection;
        m_connections.emplace(fd, std::move(connection));
        Await(c);
        Watch(c, Reading);
    }

    // Too many connections held: the one that has waited longest without sending a request whole goes.
    bool LetOneGo() {
        Connection* oldest = nullptr;
        for (auto& [fd, c] : m_connections) {
            if (c->Now != Connection::Stage::Waiting && c->Now != Connection::Stage::Head &&
                c->Now != Connection::Stage::Draining)
                continue;
            if (!oldest || c->Since < oldest->Since) oldest = c.get();
        }
        if (!oldest) return false;
        Close(*oldest);
        return true;
    }

    void Await(Connection& c) {
        c.Now = Connection::Stage::Waiting;
        c.Since = Clock::now();
        c.Deadline = c.Since + m_server.KeepAlive();
    }

    static constexpr uint32_t Reading = EPOLLIN | EPOLLRDHUP;

    void Watch(Connection& c, uint32_t events) {
        epoll_event event{.events = events, .data = {.ptr = &c}};
        ::epoll_ctl(m_epoll, c.Events ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, c.Fd, &event);
        c.Events = events;
    }

    void Unwatch(Connection& c) {
        if (c.Events) ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, c.Fd, nullptr);
        c.Events = 0;
    }

    void Release(Connection& c) {
        if (c.Reserved) m_server.Bodies().Give(c.Reserved);
        c.Reserved = 0;
    }

    void Close(Connection& c) {
        Release(c);
        Unwatch(c);
        m_held -= std::exchange(c.Held, 0);
        const int fd = c.Fd;
        ::close(fd);
        m_connections.erase(fd);
    }

    void Sweep(Clock::time_point now) {
        std::vector<Connection*> late;
        for (auto& [fd, c] : m_connections)
            if (c->Now != Connection::Stage::Answering && c->Deadline <= now) late.push_back(c.get());
        for (auto* c : late)
            Close(*c);
    }

    // A worker is done with the connection: its request's body is gone, and its answer is out, or
    // waits for the socket to take it, or could not be made or sent.
    void Returned(Connection& c, Outcome outcome) {
        Release(c);
        std::string().swap(c.Head);
        std::string().swap(c.Body);
        c.BodyTaken = false;
        if (outcome == Outcome::Failed || m_server.Stopping()) return Close(c);
        if (outcome == Outcome::Written) return Finished(c);
        c.Now = Connection::Stage::Writing;
        c.Deadline = Clock::now() + m_server.WriteTimeout();
        Watch(c, EPOLLOUT);
        Hold(c);
    }

    // Counts what a connection in Writing holds of its answer against the server's bound.
    void Count(Connection& c) {
        const auto pending = c.Now == Connection::Stage::Writing ? c.Out.size() - c.OutAt : 0;
        m_held = m_held - c.Held + pending;
        c.Held = pending;
    }

    // The same for a connection whose answer has just been left to the front, letting go of the callers
    // that have taken nothing for longest while the answers held pass the bound (only here, between
    // the front's rounds of events, so that no event of this round names a connection gone).
    void Hold(Connection& c) {
        Count(c);
        const auto limit = m_server.Limits().AnswerBytesHeld;
        while (limit != 0 && m_held > limit) {
            Connection* stalled = nullptr;
            for (auto& [fd, other] : m_connections)
                if (other->Now == Connection::Stage::Writing && other->Held > 0 &&
                    (!stalled || other->Deadline < stalled->Deadline))
                    stalled = other.get();
            if (!stalled) break;
            Close(*stalled);
        }
    }

    // The socket takes more of an answer: the front sends what is made, and a worker makes the next
    // piece once it is all out. A caller that takes nothing for the write time-out is let go.
    void Write(Connection& c) {
        const auto before = c.OutAt;
        const auto sent = Flush(c);
        if (sent == Sent::Failed) return Close(c);
        if (sent == Sent::All || c.OutAt > before) c.Deadline = Clock::now() + m_server.WriteTimeout();
        if (sent == Sent::Blocked) return Count(c);
        m_held -= std::exchange(c.Held, 0);
        if (c.ProviderAt < c.ProviderEnd) return Make(c);
        Finished(c);
    }

    // The answer is out: the connection waits for its next request, which may have come already.
    void Finished(Connection& c) {
        std::string().swap(c.Out);
        c.OutAt = 0;
        c.Provider = nullptr;
        if (auto releaser = std::exchange(c.Releaser, nullptr)) releaser(true);
        c.ProviderAt = c.ProviderEnd = 0;
        if (!c.Keep || m_server.Stopping()) return Close(c);
        Await(c);
        Watch(c, Reading);
        // What the caller sent after the request may be the next one, whole.
        if (!c.In.empty()) Parse(c);
    }

    // The bytes the connection may bring now: what is left of its head's allowance, of its declared
    // body, or a slice of a chunked body.
    size_t Room(const Connection& c) const {
        constexpr size_t Slice = size_t(256) << 10;
        switch (c.Now) {
        case Connection::Stage::Waiting:
        case Connection::Stage::Head: {
            const auto allowed = m_server.Limits().HeaderBytes;
            return c.In.size() < allowed ? std::min(Slice, allowed - c.In.size()) : 0;
        }
        case Connection::Stage::Body:
            return c.Chunked ? Slice : std::min(Slice, c.Declared - c.Body.size());
        default:
            return 0;
        }
    }

    void Readable(Connection& c) {
        if (c.Now == Connection::Stage::Draining) return Drain(c);
        char buffer[64 * 1024];
        // A few slices at a time, so that one busy caller does not hold up the others.
        for (int round = 0; round < 16; ++round) {
            const auto room = Room(c);
            if (room == 0) {
                // A head larger than its allowance.
                if (c.Now != Connection::Stage::Body) return Close(c);
                break;
            }
            const auto n = ::recv(c.Fd, buffer, std::min(room, sizeof buffer), 0);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            if (n <= 0) return Close(c);
            if (c.Now == Connection::Stage::Waiting) {
                c.Now = Connection::Stage::Head;
                c.Deadline = Clock::now() + std::chrono::seconds(m_server.Limits().HeaderSeconds);
            }
            if (c.Now == Connection::Stage::Body && !c.Chunked)
                c.Body.append(buffer, static_cast<size_t>(n));
            else
                c.In.append(buffer, static_cast<size_t>(n));
            if (!Parse(c)) return;
            if (c.Now == Connection::Stage::Answering || c.Now == Connection::Stage::Draining) return;
        }
    }

    void Drain(Connection& c) {
        for (int round = 0; round < 16; ++round) {
            const auto n = ::recv(c.Fd, nullptr, size_t(1) << 20, MSG_TRUNC | MSG_DONTWAIT);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            if (n <= 0) return Close(c);
        }
    }

    // Takes what has come as far as it goes; false when the connection was closed.
    bool Parse(Connection& c) {
        if (c.Now == Connection::Stage::Waiting || c.Now == Connection::Stage::Head) {
            if (c.Now == Connection::Stage::Waiting) {
                c.Now = Connection::Stage::Head;
                c.Deadline = Clock::now() + std::chrono::seconds(m_server.Limits().HeaderSeconds);
            }
            const auto end = c.In.find("\r\n\r\n", c.Searched);
            if (end == std::string::npos) {
                c.Searched = c.In.size() < 3 ? 0 : c.In.size() - 3;
                if (c.In.size() >= m_server.Limits().HeaderBytes) {
                    Close(c);
                    return false;
                }
                return true;
            }
            return Judged(c, end + 4);
        }
        if (c.Now == Connection::Stage::Body) return c.Chunked ? Unchunk(c) : Complete(c);
        return true;
    }

    // The head has come whole (its first `length` bytes of In): it is read, judged and its body framed.
    bool Judged(Connection& c, size_t length) {
        c.Searched = 0;
        c.Chunked = false;
        c.Declared = 0;
        const std::string_view head(c.In.data(), length - 2);
        httplib::Request q;
        std::string rewritten;
        bool lengthSeen = false;
        size_t at = head.find("\r\n");
        const auto line = head.substr(0, at);
        {
            const auto first = line.find(' ');
            const auto second = first == std::string_view::npos ? first : line.find(' ', first + 1);
            if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos)
                return Refuse(c, 400, false);
            q.method = std::string(line.substr(0, first));
            q.target = std::string(line.substr(first + 1, second - first - 1));
            q.version = std::string(line.substr(second + 1));
            if (!q.version.starts_with("HTTP/1.")) return Refuse(c, 400, false);
            const auto query = q.target.find('?');
            q.path = httplib::detail::decode_url(q.target.substr(0, query), false);
        }
        rewritten.append(line).append("\r\n");
        while (at + 2 < head.size()) {
            const auto from = at + 2;
            at = head.find("\r\n", from);
            const auto field = head.substr(from, (at == std::string_view::npos ? head.size() : at) - from);
            if (at == std::string_view::npos) at = head.size();
            const auto colon = field.find(':');
            if (colon == std::string_view::npos || colon == 0 || field.front() == ' ' || field.front() == '\t')
                return Refuse(c, 400, false);
            const auto name = field.substr(0, colon);
            const auto value = Trimmed(field.substr(colon + 1));
            q.headers.emplace(std::string(name), std::string(value));
            if (SameName(name, "Content-Length")) {
                size_t declared = 0;
                const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), declared);
                if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
                    (lengthSeen && declared != c.Declared))
                    c.Declared = std::numeric_limits<size_t>::max();
                else
                    c.Declared = declared;
                lengthSeen = true;
                continue;
            }
            if (SameName(name, "Transfer-Encoding")) {
                std::string lowered(value);
                std::ranges::transform(lowered, lowered.begin(), [](unsigned char ch) { return std::tolower(ch); });
                if (lowered.find("chunked") == std::string::npos) return Refuse(c, 400, false);
                c.Chunked = true;
                continue;
            }
            // The body is read here, so the worker has no continuation to send.
            if (SameName(name, "Expect")) continue;
            // Every answer goes out whole: a range of one would be written by the worker at once
            // rather than made a piece at a time as the caller reads it.
            if (SameName(name, "Range")) continue;
            rewritten.append(field).append("\r\n");
        }
        if (c.Chunked && lengthSeen) return Refuse(c, 400, false);
        const bool proceed = [&] {
            for (const auto& [name, value] : q.headers)
                if (SameName(name, "Expect")) return SameName(value, "100-continue");
            return false;
        }();
        c.In.erase(0, length);
        c.Head = std::move(rewritten);
        c.Allowed = 0;
        c.CloseAfter = false;

        httplib::Response r;
        t_current = &c;
        bool handled = false;
        try {
            handled = m_server.Judge(q, r);
        } catch (const std::exception&) {
            r = httplib::Response();
            r.status = 500;
            handled = true;
        }
        t_current = nullptr;
        if (handled) return Answer(c, r);
        if (c.Declared == std::numeric_limits<size_t>::max()) return Refuse(c, 400, true);
        if (!c.Chunked && c.Declared > c.Allowed) return Refuse(c, 413, true);
        if (c.Chunked && c.Reserved < c.Allowed && !Allow(c, c.Allowed)) return Refuse(c, 503, true);
        if (!c.Chunked && c.Declared > c.Reserved && !Allow(c, c.Allowed)) return Refuse(c, 503, true);
        c.Now = Connection::Stage::Body;
        c.Reading = Connection::Chunk::Size;
        c.TrailerBytes = 0;
        if (!c.Chunked) {
            c.Body.reserve(c.Declared);
            const auto taken = std::min(c.Declared, c.In.size());
            c.Body.append(c.In, 0, taken);
            c.In.erase(0, taken);
        }
        if (proceed && (c.Chunked || c.Body.size() < c.Declared)) {
            static constexpr std::string_view Continue = "HTTP/1.1 100 Continue\r\n\r\n";
            [[maybe_unused]] const auto n = ::send(c.Fd, Continue.data(), Continue.size(), MSG_NOSIGNAL);
        }
        return c.Chunked ? Unchunk(c) : Complete(c);
    }

    bool Complete(Connection& c) {
        if (c.Body.size() < c.Declared) return true;
        if (!c.Body.empty()) c.Head += "Content-Length: " + std::to_string(c.Body.size()) + "\r\n";
        c.Head += "\r\n";
        // The bytes held beyond the body are what the reservation no longer covers.
        if (c.Reserved > c.Body.size()) {
            m_server.Bodies().Give(c.Reserved - c.Body.size());
            c.Reserved = c.Body.size();
        }
        Hand(c);
        return true;
    }

    // Reads a chunked body out of In into Body as far as it has come.
    bool Unchunk(Connection& c) {
        size_t at = 0;
        auto fail = [&](int status) {
            c.In.erase(0, at);
            return Refuse(c, status, true);
        };
        for (;;) {
            if (c.Reading == Connection::Chunk::Size || c.Reading == Connection::Chunk::Trailer) {
                const auto end = c.In.find("\r\n", at);
                if (end == std::string::npos) {
                    if (c.In.size() - at > 1024) return fail(400);
                    break;
                }
                const std::string_view line(c.In.data() + at, end - at);
                at = end + 2;
                if (c.Reading == Connection::Chunk::Trailer) {
                    if (line.empty()) {
                        c.In.erase(0, at);
                        c.Declared = c.Body.size();
                        return Complete(c);
                    }
                    if ((c.TrailerBytes += line.size()) > m_server.Limits().HeaderBytes) return fail(400);
                    continue;
                }
                const auto size = Trimmed(line.substr(0, line.find(';')));
                size_t bytes = 0;
                const auto [stop, error] = std::from_chars(size.data(), size.data() + size.size(), bytes, 16);
                if (size.empty() || error != std::errc() || stop != size.data() + size.size()) return fail(400);
                if (bytes > c.Allowed - c.Body.size()) return fail(413);
                c.ChunkLeft = bytes;
                c.Reading = bytes == 0 ? Connection::Chunk::Trailer : Connection::Chunk::Data;
                continue;
            }
            if (c.Reading == Connection::Chunk::Data) {
                const auto taken = std::min(c.ChunkLeft, c.In.size() - at);
                c.Body.append(c.In, at, taken);
                at += taken;
                c.ChunkLeft -= taken;
                if (c.ChunkLeft > 0) break;
                c.Reading = Connection::Chunk::DataEnd;
                continue;
            }
            if (c.In.size() - at < 2) break;
            if (c.In.compare(at, 2, "\r\n") != 0) return fail(400);
            at += 2;
            c.Reading = Connection::Chunk::Size;
        }
        c.In.erase(0, at);
        return true;
    }

    void Hand(Connection& c) {
        c.Now = Connection::Stage::Answering;
        Unwatch(c);
        m_workers.enqueue([this, &c] { Serve(c); });
    }

    // The next piece of an answer's body is made on a worker, not on the front that every connection
    // waits on.
    void Make(Connection& c) {
        c.Now = Connection::Stage::Answering;
        Unwatch(c);
        m_workers.enqueue([this, &c] { Back(c, Deliver(c)); });
    }

    // On a worker: answers the request the front read, and gives the connection back.
    void Serve(Connection& c) {
        HeldStream stream(c);
        const bool last = m_server.Stopping() || ++c.Answered >= m_server.KeepAliveCount();
        bool closed = false;
        t_current = &c;
        const bool answered = m_server.Answer(stream, last, closed);
        t_current = nullptr;
        c.Keep = answered && !closed && !last && !c.CloseAfter;
        Back(c, answered ? Deliver(c) : Outcome::Failed);
    }

    // On a worker: sends the answer as far as the socket takes it, making its body's pieces as they
    // are needed. A socket that takes nothing for a moment is left to the front to wait on, so that a
    // caller that does not read holds no worker.
    Outcome Deliver(Connection& c) {
        for (;;) {
            const auto sent = Flush(c);
            if (sent == Sent::Failed || m_server.Stopping()) return Outcome::Failed;
            if (sent == Sent::Blocked) {
                if (Writable(c.Fd, WorkerPatience)) continue;
                return Outcome::Writing;
            }
            if (c.ProviderAt >= c.ProviderEnd) return Outcome::Written;
            if (!Pull(c)) return Outcome::Failed;
        }
    }

    void Back(Connection& c, Outcome outcome) {
        {
            std::lock_guard lock(m_mutex);
            if (!m_stopped) {
                m_returned.emplace_back(&c, outcome);
                Wake();
                return;
            }
        }
        // Stopping: the front has gone, and the connection closes when Stop lets go of them all.
        std::string().swap(c.Body);
        std::string().swap(c.Out);
    }

    // Refuses the request with a status and no words of the judge's, and lets the connection go.
    bool Refuse(Connection& c, int status, bool body) {
        httplib::Response r;
        r.status = status;
        if (status == 503) r.set_header("Retry-After", "1");
        r.set_content(BoundedServer::RefusalOf(status), "application/json");
        if (!body) {
            Send(c, r);
            Close(c);
            return false;
        }
        return Answer(c, r);
    }

    // Writes an answer the front made itself and closes the connection once the caller stops sending.
    bool Answer(Connection& c, const httplib::Response& r) {
        Release(c);
        Send(c, r);
        ::shutdown(c.Fd, SHUT_WR);
        c.Now = Connection::Stage::Draining;
        c.Deadline = Clock::now() + std::chrono::seconds(m_server.Limits().HeaderSeconds);
        c.In.clear();
        std::string().swap(c.Body);
        Drain(c);
        return false;
    }

    static void Send(Connection& c, const httplib::Response& r) {
        std::string text = "HTTP/1.1 " + std::to_string(r.status) + " " + std::string(ReasonOf(r.status)) + "\r\n";
        for (const auto& [name, value] : r.headers)
            if (!SameName(name, "Content-Length") && !SameName(name, "Connection"))
                text += name + ": " + value + "\r\n";
        text += "Content-Length: " + std::to_string(r.body.size()) + "\r\nConnection: close\r\n\r\n" + r.body;
        // A short answer on a connection that has sent nothing back: it fits the socket's buffer.
        [[maybe_unused]] const auto n = ::send(c.Fd, text.data(), text.size(), MSG_NOSIGNAL);
    }

    Served& m_server;
    httplib::ThreadPool m_workers;
    size_t m_cap;
    int m_epoll;
    int m_wake;
    std::thread m_thread;
    std::mutex m_mutex;
    bool m_stopped = false;
    std::vector<int> m_adopted;
    std::vector<std::pair<Connection*, Outcome>> m_returned;
    // The bytes of answers the connections in Writing hold, not yet taken by their sockets.
    size_t m_held = 0;
    // The front's thread alone touches the map; a connection being answered stays in it.
    std::unordered_map<int, std::unique_ptr<Connection>> m_connections;
};

// The library's task queue, which the accepting loop gives each connection to: the connection goes
// to the front at once, which hands its requests to its own workers.
class FrontQueue final : public httplib::TaskQueue {
public:
    FrontQueue(Served& server, size_t workers, std::atomic<Front*>& current)
        : m_front(server, workers), m_current(current) {
        m_current = &m_front;
    }
    void enqueue(std::function<void()> work) override { work(); }
    void shutdown() override {
        m_current = nullptr;
        m_front.Stop();
    }

private:
    Front m_front;
    std::atomic<Front*>& m_current;
};

std::chrono::milliseconds Milliseconds(time_t seconds, time_t microseconds) {
    return std::chrono::milliseconds(seconds * 1000 + microseconds / 1000);
}

// The library's server with its connections held by a front.
class Bounded final : public httplib::Server, public Served {
public:
    explicit Bounded(RequestLimits limits) : m_limits(limits), m_budget(limits.BodyBytesInFlight) {
        ServeWith(std::max(4u, std::thread::hardware_concurrency()));
        set_post_routing_handler([](const httplib::Request& q, httplib::Response& r) {
            if (t_current) TakeProvider(*t_current, q, r);
        });
    }

    void ServeWith(size_t workers) {
        new_task_queue = [this, workers] { return new FrontQueue(*this, workers, m_front); };
    }
    void JudgeWith(BoundedServer::Judge judge) { m_judge = std::move(judge); }

    bool Answer(httplib::Stream& stream, bool closeAfter, bool& closed) override {
        return process_request(stream, closeAfter, closed, nullptr);
    }
    bool Judge(const httplib::Request& q, httplib::Response& r) override { return m_judge && m_judge(q, r); }
    std::chrono::seconds KeepAlive() const override { return std::chrono::seconds(keep_alive_timeout_sec_); }
    size_t KeepAliveCount() const override { return keep_alive_max_count_; }
    std::chrono::milliseconds WriteTimeout() const override {
        return Milliseconds(write_timeout_sec_, write_timeout_usec_);
    }
    bool Stopping() const override { return svr_sock_ == INVALID_SOCKET; }
    const RequestLimits& Limits() const override { return m_limits; }
    Budget& Bodies() override { return m_budget; }

private:
    bool process_and_close_socket(socket_t sock) override {
        if (auto* front = m_front.load()) {
            front->Adopt(sock);
            return true;
        }
        ::close(sock);
        return false;
    }

    RequestLimits m_limits;
    Budget m_budget;
    BoundedServer::Judge m_judge;
    std::atomic<Front*> m_front{nullptr};
};

} // namespace

std::unique_ptr<httplib::Server> BoundedServer::Make(RequestLimits limits) {
    return std::make_unique<Bounded>(limits);
}

void BoundedServer::JudgeHeadsWith(httplib::Server& server, Judge judge) {
    if (auto* bounded = dynamic_cast<Bounded*>(&server)) bounded->JudgeWith(std::move(judge));
}

bool BoundedServer::AllowBody(size_t bytes) {
    return !t_current || t_current->Owner.Allow(*t_current, bytes);
}

void BoundedServer::CloseAfterAnswer() {
    if (t_current) t_current->CloseAfter = true;
}

std::string BoundedServer::TakeBody() {
    if (!t_current || t_current->BodyTaken) return {};
    t_current->BodyTaken = true;
    return std::move(t_current->Body);
}

std::string BoundedServer::RefusalOf(int status) {
    std::string_view sentence;
    switch (status) {
    case 400: sentence = "The install could not read this request."; break;
    case 404: sentence = "The install has nothing at this address."; break;
    case 405: sentence = "The install takes no request of this method at this address."; break;
    case 413: sentence = "The request is larger than the install takes at this address."; break;
    case 414: sentence = "The request's address is longer than the install takes."; break;
    case 503: sentence = "The install is answering as many requests as it can; try again in a moment."; break;
    default: sentence = "The install refused this request."; break;
    }
    const std::string_view code = status == 404 ? "not_found" : status == 503 ? "temporarily_unavailable" : "invalid_request";
    return "{\"error\":\"" + std::string(code) + "\",\"error_description\":\"" + std::string(sentence) + "\"}";
}

void BoundedServer::ServeWith(httplib::Server& server, size_t workers) {
    if (auto* bounded = dynamic_cast<Bounded*>(&server)) bounded->ServeWith(workers);
}

} // namespace Vantrel::Install
