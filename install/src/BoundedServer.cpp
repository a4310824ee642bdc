#include "Install/BoundedServer.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/buffer_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/serializer.hpp>
#include <boost/beast/http/status.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <regex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Vantrel::Install {

namespace {

namespace http = boost::beast::http;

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

bool SameName(std::string_view a, std::string_view b) {
    return boost::beast::iequals(a, b);
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A query's or a form's name or value with its escapes undone and its '+' read as a space; an escape
// that is not two hex digits is kept as it came.
std::string Unescaped(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            plain += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && Hex(text[i + 1]) >= 0 && Hex(text[i + 2]) >= 0) {
            plain += static_cast<char>(Hex(text[i + 1]) * 16 + Hex(text[i + 2]));
            i += 2;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

// The parameters of a query or a form body ("a=1&b=two"), each decoded; one with no name is left out.
void ReadParameters(std::string_view text, std::multimap<std::string, std::string>& into) {
    while (!text.empty()) {
        const auto end = text.find('&');
        const auto pair = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const auto equals = pair.find('=');
        const auto name = pair.substr(0, equals);
        if (name.empty()) continue;
        into.emplace(Unescaped(name), equals == std::string_view::npos ? std::string() : Unescaped(pair.substr(equals + 1)));
    }
}

// Whether a Host value is an authority without user information: a name, an IPv4 address or a bracketed
// IPv6 one, then an optional port of digits; empty for a target with no authority.
bool HostIsAnAuthority(std::string_view host) {
    if (host.empty()) return true;
    std::string_view name = host;
    std::string_view port;
    if (host.front() == '[') {
        const auto close = host.find(']');
        if (close == std::string_view::npos) return false;
        const auto literal = host.substr(1, close - 1);
        if (literal.empty() || !std::ranges::all_of(literal, [](char c) {
                return Hex(c) >= 0 || c == ':' || c == '.' || c == 'v' || c == 'V';
            }))
            return false;
        name = {};
        port = host.substr(close + 1);
        if (!port.empty() && port.front() != ':') return false;
    } else if (const auto colon = host.rfind(':'); colon != std::string_view::npos) {
        name = host.substr(0, colon);
        port = host.substr(colon);
    }
    if (!port.empty() && !std::ranges::all_of(port.substr(1), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // A registered name's characters: unreserved, escapes and the sub-delimiters; never '@', a space, a
    // slash or a colon.
    return std::ranges::all_of(name, [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return std::isalnum(u) || std::string_view("-._~%!$&'()*+,;=").find(c) != std::string_view::npos;
    });
}

// Why a request is refused before any handler sees it: its status, and a sentence of its own when the
// status's is not enough.
struct Refusal {
    int Status = 400;
    std::string Sentence;
};

// The headers a request may carry once: a second Authorization, Host or framing would be read one way
// here and another by whatever reads the first.
constexpr http::field OnceOnly[] = {http::field::authorization, http::field::content_length,
                                    http::field::content_type, http::field::host};

// A request as it comes off the connection, read once by Beast's parser: the line and the fields
// go into the request, a field the install refuses stops the reading with its refusal, and the body
// (de-chunked when sent in chunks) is appended to the request's as it comes.
class RequestReader final : public http::basic_parser<true> {
public:
    RequestReader(HttpRequest& request, const RequestLimits& limits) : m_request(request), m_limits(limits) {
        header_limit(static_cast<std::uint32_t>(std::min<size_t>(limits.HeaderBytes, std::numeric_limits<std::uint32_t>::max())));
        // The body's bounds are the front's: its allowance, judged once the headers have come.
        body_limit(boost::none);
    }

    // Gives the reader the bytes from the connection; what it took of them. `ec` is need_more when it
    // waits for more, and another error when the request is refused (Why says why).
    size_t Put(std::string_view bytes, boost::beast::error_code& ec) {
        const bool head = !is_header_done();
        const auto used = put(boost::asio::const_buffer(bytes.data(), bytes.size()), ec);
        if (!head) return used;
        m_headBytes += used;
        // A field folded onto a line of its own (obsolete in HTTP/1.1): the parser joins it, another
        // reader of the same bytes might not. Fields are taken whole, so a fold never straddles two
        // takes; without a bare line feed (refused), a line feed before a space or tab is a fold.
        const auto taken = bytes.substr(0, used);
        if ((!ec || ec == http::error::need_more) &&
            (taken.find("\n ") != std::string_view::npos || taken.find("\n\t") != std::string_view::npos))
            Refuse(ec, 400, "The request folds a header onto a line of its own, which the install does not take.");
        return used;
    }

    // The request's line and headers, counted together against their limit.
    size_t HeadBytes() const { return m_headBytes; }
    // What comes from the judge: the bytes of body the request may bring.
    void Allow(size_t bytes) { m_allowed = bytes; }
    // Whether the caller waits to hear that its body is wanted before it sends it.
    bool AwaitsContinue() const { return m_continue; }

    Refusal Why(const boost::beast::error_code& ec) const {
        if (m_refusal) return *m_refusal;
        if (ec == http::error::header_limit) return TooLarge();
        if (ec == http::error::body_limit) return {413, {}};
        if (ec == http::error::bad_transfer_encoding || ec == http::error::bad_content_length ||
            ec == http::error::multiple_content_length)
            return {400, "The request's body is framed more than one way, or its length is not one number."};
        return {400, {}};
    }
    // The refusal of a head past its bytes: its line when that has not ended.
    Refusal TooLarge() const {
        if (!m_line) return {414, {}};
        return {431, "The request's headers are longer than the install takes (" +
                         std::to_string(m_limits.HeaderBytes >> 10) + " KiB)."};
    }

private:
    void Refuse(boost::beast::error_code& ec, int status, std::string sentence) {
        if (!m_refusal) m_refusal = Refusal{status, std::move(sentence)};
        ec = http::error::bad_value;
    }

    void on_request_impl(http::verb, boost::beast::string_view method, boost::beast::string_view target, int version,
                         boost::beast::error_code&) override {
        m_line = true;
        m_version = version;
        auto& q = m_request;
        q.Method = std::string(method);
        q.Target = std::string(target);
        q.Version = version == 11 ? "HTTP/1.1" : "HTTP/1.0";
        // The path is routed as it was sent: an escaped slash is not a slash.
        const auto query = q.Target.find('?');
        q.Path = q.Target.substr(0, query);
        if (query != std::string::npos) ReadParameters(std::string_view(q.Target).substr(query + 1), q.Params);
    }

    void on_response_impl(int, boost::beast::string_view, int, boost::beast::error_code&) override {}

    void on_field_impl(http::field field, boost::beast::string_view name, boost::beast::string_view value,
                       boost::beast::error_code& ec) override {
        // A trailer of a chunked body: what the front holds of it is bounded, and nothing reads it.
        if (is_header_done()) return;
        if (++m_fields > m_limits.HeaderFields)
            return Refuse(ec, 431, "The request has more header lines than the install takes (" +
                                       std::to_string(m_limits.HeaderFields) + ").");
        if (std::ranges::find(OnceOnly, field) != std::end(OnceOnly) &&
            m_request.HasHeader(http::to_string(field)))
            return Refuse(ec, 400, "The request carries its " + std::string(http::to_string(field)) +
                                       " header more than once.");
        switch (field) {
        case http::field::transfer_encoding:
            // Judged once every line of it has come (the codings of several lines are one list).
            for (auto rest = std::string_view(value); !rest.empty();) {
                const auto comma = rest.find(',');
                auto coding = rest.substr(0, comma);
                rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
                coding = coding.substr(0, coding.find(';'));
                while (!coding.empty() && (coding.front() == ' ' || coding.front() == '\t')) coding.remove_prefix(1);
                while (!coding.empty() && (coding.back() == ' ' || coding.back() == '\t')) coding.remove_suffix(1);
                if (!coding.empty()) m_codings.emplace_back(coding);
            }
            return;
        case http::field::content_length:
            // One number: the parser takes a list of the same number, which another reader may not.
            if (value.empty() || !std::ranges::all_of(value, [](char c) { return c >= '0' && c <= '9'; }))
                return Refuse(ec, 400, "The request's length is not one number.");
            break;
        case http::field::expect:
            // The body is read here, so the handler has no continuation to send.
            m_continue = boost::beast::iequals(value, "100-continue");
            return;
        case http::field::range:
            // Every answer goes out whole.
            return;
        default:
            break;
        }
        m_request.Headers.emplace_back(std::string(name), std::string(value));
    }

    void on_header_impl(boost::beast::error_code& ec) override {
        // HTTP/1.1 names the host it asks (HTTP/1.0 may not), as an authority and nothing else.
        const auto* host = FindHttpField(m_request.Headers, "Host");
        if (!host && m_version >= 11)
            return Refuse(ec, 400, "The request names no Host, which a request must name in HTTP/1.1.");
        if (host && !HostIsAnAuthority(*host))
            return Refuse(ec, 400, "The request's Host is not a host name or address with an optional port.");
        if (m_codings.empty()) return;
        // A body's length is told by chunks coming last; with them anywhere else, or twice, it cannot
        // be told at all. Chunks are the one coding a body is read in.
        const auto chunked = [](const std::string& coding) { return boost::beast::iequals(coding, "chunked"); };
        if (!chunked(m_codings.back()) || std::ranges::count_if(m_codings, chunked) > 1)
            return Refuse(ec, 400, "The request's transfer codings do not end in one chunked, so its length cannot be told.");
        if (m_codings.size() > 1)
            return Refuse(ec, 501, "The install takes a body sent whole or in chunks, in no other transfer coding.");
    }

    void on_body_init_impl(const boost::optional<std::uint64_t>& length, boost::beast::error_code&) override {
        // Only once the judge has allowed it, so within the allowance.
        if (length) m_request.Body.reserve(static_cast<size_t>(*length));
    }

    size_t on_body_impl(boost::beast::string_view body, boost::beast::error_code&) override {
        m_request.Body.append(body.data(), body.size());
        return body.size();
    }

    void on_chunk_header_impl(std::uint64_t size, boost::beast::string_view, boost::beast::error_code& ec) override {
        if (size > m_allowed - std::min(m_allowed, m_request.Body.size())) Refuse(ec, 413, {});
    }

    size_t on_chunk_body_impl(std::uint64_t, boost::beast::string_view body, boost::beast::error_code&) override {
        m_request.Body.append(body.data(), body.size());
        return body.size();
    }

    void on_finish_impl(boost::beast::error_code&) override {}

    HttpRequest& m_request;
    const RequestLimits& m_limits;
    int m_version = 11;
    // The transfer codings the request names, in order.
    std::vector<std::string> m_codings;
    size_t m_headBytes = 0;
    size_t m_fields = 0;
    size_t m_allowed = 0;
    bool m_line = false;
    bool m_continue = false;
    std::optional<Refusal> m_refusal;
};

class Front;

} // namespace

// The server's routes, settings and listening socket.
struct BoundedServer::Impl {
    explicit Impl(RequestLimits limits) : Limits(limits), Bodies(limits.BodyBytesInFlight) {}
    ~Impl() {
        if (ListenFd >= 0) ::close(ListenFd);
        if (WakeFd >= 0) ::close(WakeFd);
    }

    struct Entry {
        std::string Method;
        std::regex Pattern;
        Handler Handle;
    };

    // On a worker: routes the request to its handler, and says why in a sentence when the answer is a
    // refusal with nothing of its own to say.
    void Answer(HttpRequest& q, HttpAnswer& r) const {
        if (q.Header("Content-Type").starts_with("application/x-www-form-urlencoded")) ReadParameters(q.Body, q.Params);
        const std::string_view method = q.Method == "HEAD" ? std::string_view("GET") : std::string_view(q.Method);
        const auto route = std::ranges::find_if(Routes, [&](const Entry& entry) {
            return entry.Method == method && std::regex_match(q.Path, q.Matches, entry.Pattern);
        });
        if (route != Routes.end()) {
            try {
                route->Handle(q, r);
            } catch (...) {
                Failed(q, r, std::current_exception());
            }
        } else if (const auto allowed = MethodsAt(q.Path); !allowed.empty()) {
            // An address that other methods are taken at is told so, and which they are.
            r.Status = 405;
            r.SetHeader("Allow", allowed);
        } else {
            r.Status = 404;
        }
        if (r.Status == 0) r.Status = 200;
        if (!r.Provide) r.ProvidedLength = 0;
        if (r.Status >= 400 && r.Body.empty() && !r.Provide)
            r.SetContent(BoundedServer::RefusalOf(r.Status), "application/json");
    }

    // The methods the routes take at the path ("GET, HEAD, POST"), HEAD wherever GET is; empty for none.
    std::string MethodsAt(const std::string& path) const {
        std::vector<std::string> methods;
        for (const auto& entry : Routes)
            if (std::regex_match(path, entry.Pattern)) {
                methods.push_back(entry.Method);
                if (entry.Method == "GET") methods.emplace_back("HEAD");
            }
        std::sort(methods.begin(), methods.end());
        methods.erase(std::unique(methods.begin(), methods.end()), methods.end());
        std::string list;
        for (const auto& m : methods)
            list += (list.empty() ? "" : ", ") + m;
        return list;
    }

    void Failed(const HttpRequest& q, HttpAnswer& r, std::exception_ptr failure) const {
        r = HttpAnswer();
        r.Status = 500;
        if (!Failing) return;
        try {
            Failing(q, r, std::move(failure));
        } catch (...) {
            r = HttpAnswer();
            r.Status = 500;
        }
    }

    RequestLimits Limits;
    Budget Bodies;
    std::vector<Entry> Routes;
    Judge JudgeHeads;
    Failure Failing;
    std::chrono::seconds KeepAlive{5};
    size_t KeepAliveCount = 5;
    std::chrono::milliseconds WriteTimeout{5000};
    size_t Workers = std::max(4u, std::thread::hardware_concurrency());
    int ListenFd = -1;
    int WakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::atomic<bool> Listening{false};
    std::atomic<bool> Stopped{false};
};

namespace {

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
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Front& Owner;
    int Fd;
    Stage Now = Stage::Waiting;
    Clock::time_point Deadline{};
    // When the connection last began waiting (for the choice of one to let go when too many are held).
    Clock::time_point Since{};
    // Bytes read and not yet taken by the reader: a head or a chunk's line still coming, and whatever
    // a caller sent after the request.
    std::string In;
    // The request, as its reader fills it.
    HttpRequest Request;
    std::optional<RequestReader> Reader;
    // Whose share of the workers the request is answered in (as the judge named them); empty for none.
    std::string Share;
    // The body's framing and allowance.
    bool Chunked = false;
    size_t Declared = 0;
    size_t Allowed = 0;
    size_t Reserved = 0;
    bool CloseAfter = false;
    // Whether the caller asked to keep the connection (HTTP/1.1 unless it said close).
    bool CallerKeeps = false;
    size_t Answered = 0;
    // The answer as it goes out: Beast's message and its serializer, which makes the head and then the
    // body from the pieces it is given. The bytes of Out from OutAt on are made and not yet taken by
    // the socket; the body from ProviderAt to ProviderEnd is still to come from the handler's provider.
    std::optional<http::response<http::buffer_body>> Message;
    std::optional<http::response_serializer<http::buffer_body>> Writer;
    std::string Out;
    size_t OutAt = 0;
    HttpAnswer::Provider Provider;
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

// Whether the caller has closed its side of the connection (or it was reset) and sent nothing more:
// nobody is left to read an answer to it. A caller's bytes still unread (a pipelined request) keep it.
bool CallerHasGone(int fd) {
    pollfd one{.fd = fd, .events = POLLRDHUP, .revents = 0};
    int ready = 0;
    do {
        ready = ::poll(&one, 1, 0);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return false;
    if ((one.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return true;
    if ((one.revents & POLLRDHUP) == 0) return false;
    char next = 0;
    return ::recv(fd, &next, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

// The bytes of a body a provider is asked for at a time: what one connection holds of its answer
// beyond what the socket has taken.
constexpr size_t Piece = size_t(256) << 10;

// Gives the serializer the next bytes of the body (the last when `last`) and sends what it makes of them:
// what the socket takes at once is not copied when nothing waits before it, the rest is kept in Out.
// False when the serializer refuses them.
bool Serialize(Connection& c, std::string_view bytes, bool last) {
    auto& body = c.Message->body();
    body.data = bytes.empty() ? nullptr : const_cast<char*>(bytes.data());
    body.size = bytes.size();
    body.more = !last;
    boost::beast::error_code ec;
    while (!c.Writer->is_done()) {
        c.Writer->next(ec, [&](boost::beast::error_code&, const auto& buffers) {
            size_t made = 0;
            for (const auto buffer : boost::beast::buffers_range_ref(buffers)) {
                const auto* data = static_cast<const char*>(buffer.data());
                size_t sent = 0;
                while (c.OutAt == c.Out.size() && sent < buffer.size()) {
                    const auto n = ::send(c.Fd, data + sent, buffer.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
                    if (n > 0)
                        sent += static_cast<size_t>(n);
                    else if (n < 0 && errno == EINTR)
                        continue;
                    else
                        break;
                }
                c.Out.append(data + sent, buffer.size() - sent);
                made += buffer.size();
            }
            c.Writer->consume(made);
        });
        if (ec == http::error::need_buffer) return true;
        if (ec) return false;
    }
    return true;
}

// Takes the next piece of the provider's body to the socket or into Out; false when the provider fails
// or gives nothing.
bool Pull(Connection& c) {
    bool gave = false;
    bool refused = false;
    const HttpAnswer::Sink sink = [&](std::string_view bytes) {
        const auto taken = std::min(bytes.size(), c.ProviderEnd - c.ProviderAt);
        c.ProviderAt += taken;
        gave = gave || taken > 0;
        if (taken > 0 && !Serialize(c, bytes.substr(0, taken), c.ProviderAt >= c.ProviderEnd)) refused = true;
        return !refused;
    };
    try {
        return c.Provider(c.ProviderAt, std::min(Piece, c.ProviderEnd - c.ProviderAt), sink) && gave && !refused;
    } catch (...) {
        return false;
    }
}

// The connection whose request the calling thread judges or answers.
thread_local Connection* t_current = nullptr;

// Whether an answer of this status carries no body (nor a length).
bool Bodiless(int status) {
    return status < 200 || status == 204 || status == 304;
}

// Makes the answer into Beast's message and writes its head through Beast's serializer into the
// connection's Out, and its body after it: a short body at once, a provider's or a long one a piece at
// a time as the caller takes it, so that no answer is held whole a second time, and what it held goes
// once it is sent. `keepAlive` is how long a kept connection waits for its next request.
void Compose(Connection& c, HttpAnswer& r, std::chrono::seconds keepAlive) {
    const bool head = c.Request.Method == "HEAD";
    const bool bodiless = Bodiless(r.Status);
    const bool provided = static_cast<bool>(r.Provide);
    const size_t length = bodiless ? 0 : provided ? r.ProvidedLength : r.Body.size();
    c.Writer.reset();
    auto& m = c.Message.emplace();
    m.version(11);
    m.result(static_cast<unsigned>(r.Status));
    if (m.result() == http::status::unknown) m.reason(r.Status < 400 ? "OK" : "Error");
    for (const auto& [name, value] : r.Headers)
        if (!SameName(name, "Content-Length") && !SameName(name, "Connection") && !SameName(name, "Keep-Alive") &&
            !SameName(name, "Transfer-Encoding"))
            m.insert(name, value);
    if (length > 0 && !r.HasHeader("Content-Type")) m.set(http::field::content_type, "text/plain");
    if (!bodiless) m.content_length(length);
    if (!c.Keep) {
        m.set(http::field::connection, "close");
    } else {
        // An HTTP/1.0 caller keeps its connection only when told it may.
        if (c.Request.Version == "HTTP/1.0") m.set(http::field::connection, "keep-alive");
        m.set(http::field::keep_alive, "timeout=" + std::to_string(keepAlive.count()));
    }
    auto& writer = c.Writer.emplace(m);
    // The head alone first: a HEAD's answer ends with it.
    writer.split(true);
    c.Out.clear();
    c.OutAt = 0;
    m.body().data = nullptr;
    m.body().more = length > 0 && !head;
    boost::beast::error_code ec;
    while (!writer.is_header_done()) {
        writer.next(ec, [&](boost::beast::error_code&, const auto& buffers) {
            size_t made = 0;
            for (const auto buffer : boost::beast::buffers_range_ref(buffers)) {
                c.Out.append(static_cast<const char*>(buffer.data()), buffer.size());
                made += buffer.size();
            }
            writer.consume(made);
        });
        if (ec) break;
    }
    if (head || length == 0) return;
    if (provided) {
        c.Provider = std::move(r.Provide);
        r.Provide = nullptr;
    } else if (r.Body.size() <= Piece) {
        // Kept in Out after the head, which has not gone yet.
        const auto body = std::move(r.Body);
        Serialize(c, body, true);
        return;
    } else {
        auto body = std::make_shared<std::string>(std::move(r.Body));
        r.Body.clear();
        c.Provider = [body](size_t offset, size_t bytes, const HttpAnswer::Sink& sink) {
            return sink(std::string_view(*body).substr(offset, bytes));
        };
    }
    c.ProviderAt = 0;
    c.ProviderEnd = length;
}

// What became of a connection's answer on a worker: all sent, waiting for the socket to take the rest,
// or not to be sent (the connection closes).
enum class Outcome { Written, Writing, Failed };

// How long a worker waits for a socket that has stopped taking an answer before it leaves the rest to
// the front: a moment for a caller that reads to catch up without the answer changing threads, short
// enough that callers that never read do not hold the workers.
constexpr auto WorkerPatience = std::chrono::milliseconds(2);

// The bytes a connection is read in at a time.
constexpr size_t Slice = size_t(256) << 10;

// The threads that answer requests and make the pieces of answers, each taking the next job given.
class Workers {
public:
    explicit Workers(size_t count) {
        for (size_t n = 0; n < std::max<size_t>(count, 1); ++n)
            m_threads.emplace_back([this] { Run(); });
    }
    ~Workers() { Stop(); }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    void Give(std::function<void()> job) {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_ready.notify_one();
    }

    // Does the jobs given so far, then ends the threads.
    void Stop() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_ready.notify_all();
        for (auto& thread : m_threads)
            if (thread.joinable()) thread.join();
        m_threads.clear();
    }

private:
    void Run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_mutex);
                m_ready.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                if (m_jobs.empty()) return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_threads;
    bool m_stopping = false;
};

// Each caller's share of the workers: at most so many of one caller's requests are answered at once,
// the rest wait their turn in the order they came, so that one caller's many heavy calls leave workers
// to everyone else's. A request the judge named no caller for is answered at once.
class Shares {
public:
    enum class Turn { Now, Waits, Refused };

    Shares(size_t perCaller, size_t waiting) : m_perCaller(perCaller), m_waiting(waiting) {}

    // From the front: whether the connection's request is answered now, waits for its caller's turn
    // (it is answered when Done hands it out), or is refused because too many of its caller's wait.
    Turn Take(Connection& c) {
        if (m_perCaller == 0 || c.Share.empty()) return Turn::Now;
        std::lock_guard lock(m_mutex);
        auto& share = m_callers[c.Share];
        if (share.Answering < m_perCaller) {
            ++share.Answering;
            return Turn::Now;
        }
        if (share.Waiting.size() >= m_waiting) return Turn::Refused;
        share.Waiting.push_back(&c);
        return Turn::Waits;
    }

    // From a worker: one request of the caller is answered; the caller's next that waits, to answer in
    // its place, or none.
    Connection* Done(const std::string& caller) {
        if (m_perCaller == 0 || caller.empty()) return nullptr;
        std::lock_guard lock(m_mutex);
        const auto found = m_callers.find(caller);
        if (found == m_callers.end()) return nullptr;
        auto& share = found->second;
        if (!share.Waiting.empty()) {
            auto* next = share.Waiting.front();
            share.Waiting.pop_front();
            return next;
        }
        if (--share.Answering == 0) m_callers.erase(found);
        return nullptr;
    }

private:
    struct Share {
        size_t Answering = 0;
        std::deque<Connection*> Waiting;
    };

    const size_t m_perCaller;
    const size_t m_waiting;
    std::mutex m_mutex;
    std::unordered_map<std::string, Share> m_callers;
};

// The thread that waits on every connection, reads each request whole under its deadlines, hands it
// to a worker, and sends what of the answer the socket did not take at once as the caller reads it.
class Front {
public:
    explicit Front(BoundedServer::Impl& server)
        : m_server(server), m_shares(server.Limits.CallsPerUser, server.Limits.CallsWaitingPerUser),
          m_workers(server.Workers), m_cap(RaiseOpenFileLimit()),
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
        m_workers.Stop();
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
            if (!m_server.Bodies.Take(needed - c.Reserved)) return false;
            c.Reserved = needed;
        }
        const auto& limits = m_server.Limits;
        c.Deadline = Clock::now() + std::chrono::seconds(limits.HeaderSeconds) +
                     std::chrono::seconds(bytes / std::max<size_t>(limits.BodyBytesPerSecond, 1));
        return true;
    }

private:
    bool Stopping() const { return m_server.Stopped; }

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
        c.Deadline = c.Since + m_server.KeepAlive;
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
        if (c.Reserved) m_server.Bodies.Give(c.Reserved);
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

    // Lets go of the request the connection was sending or has had answered, its body with it.
    static void Forget(Connection& c) {
        c.Reader.reset();
        c.Request = HttpRequest();
    }

    // A worker is done with the connection: its request's body is gone, and its answer is out, or
    // waits for the socket to take it, or could not be made or sent.
    void Returned(Connection& c, Outcome outcome) {
        Release(c);
        Forget(c);
        if (outcome == Outcome::Failed || Stopping()) return Close(c);
        if (outcome == Outcome::Written) return Finished(c);
        c.Now = Connection::Stage::Writing;
        c.Deadline = Clock::now() + m_server.WriteTimeout;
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
        const auto limit = m_server.Limits.AnswerBytesHeld;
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
        if (sent == Sent::All || c.OutAt > before) c.Deadline = Clock::now() + m_server.WriteTimeout;
        if (sent == Sent::Blocked) return Count(c);
        m_held -= std::exchange(c.Held, 0);
        if (c.ProviderAt < c.ProviderEnd) return Make(c);
        Finished(c);
    }

    // The answer is out, and what it held is let go: the connection waits for its next request, which
    // may have come already.
    void Finished(Connection& c) {
        std::string().swap(c.Out);
        c.OutAt = 0;
        c.Provider = nullptr;
        c.Writer.reset();
        c.Message.reset();
        c.ProviderAt = c.ProviderEnd = 0;
        if (!c.Keep || Stopping()) return Close(c);
        Await(c);
        Watch(c, Reading);
        // What the caller sent after the request may be the next one, whole.
        if (!c.In.empty()) Parse(c, {});
    }

    // The bytes the connection may bring now: what is left of its head's allowance, of its declared
    // body, or a slice of a chunked body.
    size_t Room(const Connection& c) const {
        switch (c.Now) {
        case Connection::Stage::Waiting:
        case Connection::Stage::Head: {
            const auto allowed = m_server.Limits.HeaderBytes;
            const auto held = c.In.size() + (c.Reader ? c.Reader->HeadBytes() : 0);
            return held < allowed ? std::min(Slice, allowed - held) : 0;
        }
        case Connection::Stage::Body:
            if (c.Chunked) return Slice;
            return std::min<size_t>(Slice, c.Reader->content_length_remaining().value_or(0));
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
            if (room == 0) break;
            const auto n = ::recv(c.Fd, buffer, std::min(room, sizeof buffer), 0);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            if (n <= 0) return Close(c);
            if (!Parse(c, std::string_view(buffer, static_cast<size_t>(n)))) return;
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

    // Gives the request's reader what has come (the bytes held from before, then `fresh`) as far as
    // the request goes; false when the connection was refused or closed. What the reader does not take
    // yet (a head, a chunk's line or the trailers still coming, the next request) is held.
    bool Parse(Connection& c, std::string_view fresh) {
        const bool direct = c.In.empty();
        if (!direct) c.In.append(fresh);
        std::string_view left = direct ? fresh : std::string_view(c.In);
        auto hold = [&] {
            if (direct)
                c.In.assign(left);
            else
                c.In.erase(0, c.In.size() - left.size());
            if (c.In.empty() && c.In.capacity() > Slice) std::string().swap(c.In);
        };
        const auto& limits = m_server.Limits;
        for (;;) {
            if (c.Now == Connection::Stage::Waiting) {
                if (left.empty()) break;
                c.Now = Connection::Stage::Head;
                c.Deadline = Clock::now() + std::chrono::seconds(limits.HeaderSeconds);
                c.Reader.emplace(c.Request, limits);
            }
            if (c.Now == Connection::Stage::Body && c.Reader->is_done()) {
                hold();
                Complete(c);
                return true;
            }
            if (c.Now != Connection::Stage::Head && c.Now != Connection::Stage::Body) break;
            if (left.empty()) break;
            boost::beast::error_code ec;
            const auto used = c.Reader->Put(left, ec);
            left.remove_prefix(used);
            if (ec && ec != http::error::need_more) return Refused(c, c.Reader->Why(ec));
            if (c.Now == Connection::Stage::Head) {
                if (c.Reader->is_header_done()) {
                    if (!Judged(c, left.size())) return false;
                    continue;
                }
                if (c.Reader->HeadBytes() + left.size() >= limits.HeaderBytes) return Refused(c, c.Reader->TooLarge());
                break;
            }
            // A chunk's line or the trailers, held past any head's bytes.
            if (ec == http::error::need_more && left.size() > limits.HeaderBytes) return Refused(c, Refusal{});
            if (used == 0) break;
        }
        hold();
        return true;
    }

    // The head has come whole and been read: it is judged, and its body allowed for.
    bool Judged(Connection& c, size_t arrived) {
        auto& reader = *c.Reader;
        c.Chunked = reader.chunked();
        c.Declared = static_cast<size_t>(reader.content_length().value_or(0));
        c.CallerKeeps = reader.keep_alive();
        c.Allowed = 0;
        c.CloseAfter = false;
        c.Share.clear();

        HttpAnswer r;
        t_current = &c;
        bool handled = false;
        try {
            handled = m_server.JudgeHeads && m_server.JudgeHeads(c.Request, r);
        } catch (...) {
            r = HttpAnswer();
            r.Status = 500;
            handled = true;
        }
        t_current = nullptr;
        if (handled) {
            if (r.Status == 0) r.Status = 200;
            if (r.Body.empty()) r.SetContent(BoundedServer::RefusalOf(r.Status), "application/json");
            return Answer(c, r);
        }
        if (!c.Chunked && c.Declared > c.Allowed) return Refused(c, {413, {}});
        if (c.Chunked && c.Reserved < c.Allowed && !Allow(c, c.Allowed)) return Refused(c, {503, {}});
        if (!c.Chunked && c.Declared > c.Reserved && !Allow(c, c.Allowed)) return Refused(c, {503, {}});
        reader.Allow(c.Allowed);
        reader.eager(true);
        c.Now = Connection::Stage::Body;
        if (reader.AwaitsContinue() && !reader.is_done() && (c.Chunked || arrived < c.Declared)) {
            static constexpr std::string_view Continue = "HTTP/1.1 100 Continue\r\n\r\n";
            [[maybe_unused]] const auto n = ::send(c.Fd, Continue.data(), Continue.size(), MSG_NOSIGNAL);
        }
        return true;
    }

    // The request has come whole: the bytes held beyond its body are what the reservation no longer
    // covers, and a worker answers it, at once or when its caller's turn comes (refused when too many
    // of that caller's wait already).
    void Complete(Connection& c) {
        const auto body = c.Request.Body.size();
        if (c.Reserved > body) {
            m_server.Bodies.Give(c.Reserved - body);
            c.Reserved = body;
        }
        const auto turn = m_shares.Take(c);
        if (turn == Shares::Turn::Refused) {
            Refused(c, {503, "The install is answering as many of your calls at once as it answers for one "
                             "user; send this one again in a moment."});
            return;
        }
        c.Now = Connection::Stage::Answering;
        Unwatch(c);
        if (turn == Shares::Turn::Now) m_workers.Give([this, &c] { Serve(c); });
    }

    // The next piece of an answer's body is made on a worker, not on the front that every connection
    // waits on.
    void Make(Connection& c) {
        c.Now = Connection::Stage::Answering;
        Unwatch(c);
        m_workers.Give([this, &c] { Back(c, Deliver(c)); });
    }

    // On a worker: answers the request the front read, and gives the connection back. Once the answer
    // is made, the next call of the same caller that waits for its turn is answered.
    void Serve(Connection& c, bool waited = false) {
        // A request whose caller left while it waited for its caller's turn is not worked on: the work
        // would be for nobody, and the caller's later requests would wait behind it. (One answered at
        // once is answered even to a caller that only closed its sending side, as some callers do.)
        if (waited && CallerHasGone(c.Fd)) {
            if (auto* next = m_shares.Done(c.Share); next && !Stopping())
                m_workers.Give([this, next] { Serve(*next, true); });
            Back(c, Outcome::Failed);
            return;
        }
        const bool last = Stopping() || ++c.Answered >= m_server.KeepAliveCount;
        HttpAnswer r;
        t_current = &c;
        m_server.Answer(c.Request, r);
        t_current = nullptr;
        if (auto* next = m_shares.Done(c.Share); next && !Stopping())
            m_workers.Give([this, next] { Serve(*next, true); });
        c.Keep = c.CallerKeeps && !last && !c.CloseAfter;
        Compose(c, r, m_server.KeepAlive);
        Back(c, Deliver(c));
    }

    // On a worker: sends the answer as far as the socket takes it, making its body's pieces as they
    // are needed. A socket that takes nothing for a moment is left to the front to wait on, so that a
    // caller that does not read holds no worker.
    Outcome Deliver(Connection& c) {
        for (;;) {
            const auto sent = Flush(c);
            if (sent == Sent::Failed || Stopping()) return Outcome::Failed;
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
        Forget(c);
        std::string().swap(c.Out);
        c.Writer.reset();
        c.Message.reset();
    }

    // Refuses the request with its status and sentence, and lets the connection go.
    bool Refused(Connection& c, const Refusal& refusal) {
        HttpAnswer r;
        r.Status = refusal.Status;
        if (refusal.Status == 503) r.SetHeader("Retry-After", "1");
        r.SetContent(BoundedServer::RefusalOf(refusal.Status, refusal.Sentence), "application/json");
        return Answer(c, r);
    }

    // Writes an answer the front made itself and closes the connection once the caller stops sending
    // (read and thrown away meanwhile, so that the caller reads the answer rather than a reset).
    bool Answer(Connection& c, HttpAnswer& r) {
        Release(c);
        c.Keep = false;
        Compose(c, r, m_server.KeepAlive);
        // A short answer on a connection that has sent nothing back: it fits the socket's buffer.
        Flush(c);
        std::string().swap(c.Out);
        c.OutAt = 0;
        c.Provider = nullptr;
        c.ProviderAt = c.ProviderEnd = 0;
        c.Writer.reset();
        c.Message.reset();
        ::shutdown(c.Fd, SHUT_WR);
        c.Now = Connection::Stage::Draining;
        c.Deadline = Clock::now() + std::chrono::seconds(m_server.Limits.HeaderSeconds);
        std::string().swap(c.In);
        Forget(c);
        Drain(c);
        return false;
    }

    BoundedServer::Impl& m_server;
    Shares m_shares;
    Workers m_workers;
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

} // namespace

BoundedServer::BoundedServer(RequestLimits limits) : m_impl(std::make_unique<Impl>(limits)) {}

BoundedServer::~BoundedServer() {
    Stop();
}

void BoundedServer::Route(std::string_view method, const std::string& pattern, Handler handler) {
    m_impl->Routes.push_back({std::string(method), std::regex(pattern), std::move(handler)});
}

void BoundedServer::JudgeHeadsWith(Judge judge) {
    m_impl->JudgeHeads = std::move(judge);
}

void BoundedServer::WhenAHandlerFails(Failure failure) {
    m_impl->Failing = std::move(failure);
}

void BoundedServer::KeepConnections(std::chrono::seconds idle, size_t requests) {
    m_impl->KeepAlive = idle;
    m_impl->KeepAliveCount = requests;
}

void BoundedServer::SetWriteTimeout(std::chrono::milliseconds timeout) {
    m_impl->WriteTimeout = timeout;
}

void BoundedServer::SetWorkers(size_t workers) {
    m_impl->Workers = std::max<size_t>(workers, 1);
}

int BoundedServer::Bind(const std::string& host, int port) {
    auto& s = *m_impl;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (s.ListenFd >= 0 || port < 0 || port > 65535 || ::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1)
        return -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    // The port is this server's alone (no SO_REUSEPORT: a second server on it would share its callers),
    // and free again at once after it stops.
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    socklen_t length = sizeof address;
    // Many callers opening their connections at once must not find the queue full and wait a second
    // for their connect to be tried again.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    s.ListenFd = fd;
    return ntohs(address.sin_port);
}

void BoundedServer::Listen() {
    auto& s = *m_impl;
    if (s.ListenFd < 0 || s.Stopped) return;
    Front front(s);
    s.Listening = true;
    while (!s.Stopped) {
        pollfd waits[2] = {{.fd = s.ListenFd, .events = POLLIN, .revents = 0},
                           {.fd = s.WakeFd, .events = POLLIN, .revents = 0}};
        if (::poll(waits, 2, -1) < 0 && errno != EINTR) break;
        if (s.Stopped) break;
        if (!(waits[0].revents & POLLIN)) continue;
        for (;;) {
            const int fd = ::accept4(s.ListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) {
                // Out of descriptors: the front lets go of idle connections as new ones come; a moment
                // rather than a loop that spins.
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                break;
            }
            // Every answer leaves at once rather than waiting on a delayed acknowledgement.
            int yes = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            front.Adopt(fd);
        }
    }
    front.Stop();
    s.Listening = false;
}

bool BoundedServer::Running() const {
    return m_impl->Listening;
}

void BoundedServer::Stop() {
    auto& s = *m_impl;
    if (s.Stopped.exchange(true)) return;
    const uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(s.WakeFd, &one, sizeof one);
}

void BoundedServer::ShareAs(std::string caller) {
    if (t_current) t_current->Share = std::move(caller);
}

bool BoundedServer::AllowBody(size_t bytes) {
    return !t_current || t_current->Owner.Allow(*t_current, bytes);
}

void BoundedServer::CloseAfterAnswer() {
    if (t_current) t_current->CloseAfter = true;
}

std::string BoundedServer::TakeBody() {
    if (!t_current) return {};
    return std::exchange(t_current->Request.Body, std::string());
}

std::string BoundedServer::RefusalOf(int status, std::string_view sentence) {
    if (sentence.empty()) switch (status) {
        case 400: sentence = "The install could not read this request."; break;
        case 404: sentence = "The install has nothing at this address."; break;
        case 405: sentence = "The install takes no request of this method at this address."; break;
        case 413: sentence = "The request is larger than the install takes at this address."; break;
        case 414: sentence = "The request's address is longer than the install takes."; break;
        case 431: sentence = "The request's headers are longer than the install takes."; break;
        case 501: sentence = "The install does not take a request framed this way."; break;
        case 503: sentence = "The install is answering as many requests as it can; try again in a moment."; break;
        default: sentence = "The install refused this request."; break;
        }
    const std::string_view code = status == 404   ? "not_found"
                                  : status == 503 ? "temporarily_unavailable"
                                  : status == 500 ? "server_error"
                                                  : "invalid_request";
    std::string text = "{\"error\":\"" + std::string(code) + "\",\"error_description\":\"";
    // The sentences are the install's own; a quote or a backslash in one is escaped all the same.
    for (const char ch : sentence) {
        if (ch == '"' || ch == '\\') text += '\\';
        text += ch;
    }
    return text + "\"}";
}

} // namespace Vantrel::Install
