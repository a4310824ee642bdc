#pragma once

// The HTTP server the install listens with. One thread waits on all connections at once (epoll): a
// connection waiting for its next request, or still sending one, holds no worker. Every request is
// read once, by Boost.Beast's HTTP parser fed from the connection's bytes as they come, and what the
// parser refuses (a field or value that is not HTTP, a line that does not end in CRLF, a length that is
// not one number, a second or conflicting framing) is answered 400 before any handler sees it; so is a
// header that must come once and comes twice, an HTTP/1.1 request that names no Host or a Host that is
// not an authority, and transfer codings that do not end in one chunked (a body in another coding over
// chunks is answered 501).
// A request must arrive whole within a time from its first byte and within a number of bytes and
// header lines (431 past them); its headers are judged before its body is read (a caller with no right
// to be heard is answered before a byte of its body is read, and its connection closed), and the bodies
// read and not yet answered share one budget of bytes across the server. Only then is the request handed
// to a worker, which routes its path as it was sent (an escaped slash is no slash) to its handler and
// answers it from memory; at most so many requests of one caller (as the judge names them) are answered
// at once, and the rest wait their turn, so that one caller's many heavy calls leave workers to others.
// The worker sends what the socket takes of the answer and, when the caller stops reading, leaves the
// rest to the front, which sends it as the caller reads and closes a connection that takes nothing for
// the server's write time-out: a caller that never reads its answers holds no worker. A connection has
// one request answered at a time, and nothing more of it is read until that answer is out. A large
// body (one from a content provider of known length, or one set whole) is sent a piece at a time as
// it goes out, and what it held is let go once it is sent. Every answer goes out as Beast's message
// through Beast's serializer; an address taken by other methods is answered 405 naming them (Allow).
// Every refusal the server makes itself is a JSON object with "error" and an "error_description"
// sentence, and is followed by the connection's close once the caller has stopped sending.

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Install/Identity/HttpExchange.h"

namespace Vantrel::Install {

struct RequestLimits {
    // Seconds from a request's first byte until its headers must all have come.
    int HeaderSeconds = 10;
    // Bytes a request line and its headers may take.
    size_t HeaderBytes = size_t(64) << 10;
    // Header lines a request may bring (a client of the install sends about ten).
    size_t HeaderFields = 100;
    // Bytes a second the body is given on top of HeaderSeconds (a body of many megabytes over a
    // loopback takes well under a second; a busy machine is allowed for).
    size_t BodyBytesPerSecond = size_t(4) << 20;
    // Bytes of request bodies read and not yet answered, across all connections; 0 for no budget.
    size_t BodyBytesInFlight = 0;
    // Bytes of answers made and not yet taken by callers that have stopped reading, across all
    // connections (each holds at most a piece of its answer); past them, the callers that have taken
    // nothing for longest are let go. 0 for no bound.
    size_t AnswerBytesHeld = size_t(256) << 20;
    // --- The front's workers, shared among callers ---
    // Requests of one caller (as the judge names them) answered at once; the rest wait their turn.
    // Eight leave a heavy user's calls room to run side by side and every other user's calls workers
    // of their own. 0 for no share.
    size_t CallsPerUser = 8;
    // Requests of one caller waiting for their turn; past them a request is answered 503 with
    // Retry-After.
    size_t CallsWaitingPerUser = 1024;
    // --- end of the front's workers ---

    // --- What the relay's answers may hold at once ---
    // Bytes of large answers (1 MiB or more) being made or sent at once, across all callers. Each call is
    // weighed before it is answered, by what its operation answered last and what the store has taken in
    // since (by all the store holds when the operation has not been answered yet); one that finds no room
    // waits its turn, and one larger than the whole budget is answered alone. Making an answer costs about
    // three times what it holds, so a list of every record cannot take the install's memory past a few
    // times this however many ask for it at once. 0 for no budget.
    size_t AnswerBytesAtOnce = size_t(256) << 20;
    // Seconds a call waits for its turn; past them it is answered 503 with Retry-After and a sentence.
    int AnswerWaitSeconds = 30;
    // Bytes of the largest answer one call is sent (a whole list of all the chat records a user may keep
    // fits); a larger one is refused with a sentence saying to narrow it, and, while the store takes in
    // nothing, refused again without being made. 0 for no bound.
    size_t AnswerBytesPerCall = size_t(640) << 20;
    // --- end of the relay's answers ---

    // Bytes of chat records (sessions with their transcripts, projects, agents, runners, schedules,
    // workflows, runs, tombstones and settings together) one user may keep in the store: a year of a
    // heavy user's chats (ten sessions a working day of 200 KiB each) fits. A save past it is refused.
    size_t ChatBytesPerUser = size_t(512) << 20;

    // ---- What users' fault reports may keep in the store ----
    // Bytes of fault occurrences (each already cut to a fault's bounds) one user's programs may have
    // kept, and all users' together: past either, the oldest occurrences (the user's own, or anyone's)
    // go first to make room for the new one. A program that reports a fault a second for a day stays
    // well within a user's share.
    size_t FaultBytesPerUser = size_t(64) << 20;
    size_t FaultBytesInAll = size_t(512) << 20;
};

class BoundedServer {
public:
    // A handler answers a request routed to it. The request holds the method, the target, the path as
    // sent (with the pattern's groups in Matches), the query's and a form body's parameters, decoded,
    // the headers and the body; the answer a status (200 when left at 0), headers and a body, or a
    // provider of a body of known length.
    using Handler = std::function<void(const HttpRequest&, HttpAnswer&)>;
    // What every request meets once its line and headers have come, before its body is read: true
    // when the judge answered it itself (the answer goes out and the connection closes). Every
    // request is given no body until AllowBody is called for it from the judge (a request whose body
    // is not allowed is answered 413 unread).
    using Judge = std::function<bool(const HttpRequest&, HttpAnswer&)>;
    // What a handler that throws answers instead.
    using Failure = std::function<void(const HttpRequest&, HttpAnswer&, std::exception_ptr)>;

    explicit BoundedServer(RequestLimits limits = {});
    ~BoundedServer();
    BoundedServer(const BoundedServer&) = delete;
    BoundedServer& operator=(const BoundedServer&) = delete;

    // Routes requests of a method whose path as sent matches the pattern (a regular expression, the
    // whole path) to the handler; the first route that matches answers. HEAD is answered as GET,
    // without the body. A request no route takes is answered 405 naming the methods taken at its path
    // (Allow), 404 where none is.
    void Route(std::string_view method, const std::string& pattern, Handler handler);
    void Get(const std::string& pattern, Handler handler) { Route("GET", pattern, std::move(handler)); }
    void Post(const std::string& pattern, Handler handler) { Route("POST", pattern, std::move(handler)); }
    void Put(const std::string& pattern, Handler handler) { Route("PUT", pattern, std::move(handler)); }
    void JudgeHeadsWith(Judge judge);
    void WhenAHandlerFails(Failure failure);

    // How long a connection is kept waiting for its next request, and for how many requests.
    void KeepConnections(std::chrono::seconds idle, size_t requests = size_t(-1));
    // How long a caller may take nothing of its answer before it is let go.
    void SetWriteTimeout(std::chrono::milliseconds timeout);
    // The threads that answer requests, one request each.
    void SetWorkers(size_t workers);

    // Listens on the address and port (0: any free one) for this server alone; the port, or -1 when
    // it cannot be had.
    int Bind(const std::string& host, int port);
    // Answers the connections of the bound port until Stop.
    void Listen();
    bool Running() const;
    // Stops listening and closes every connection once the workers have answered what they hold.
    void Stop();

    // From the judge: lets the request being judged bring a body of at most `bytes`, with time for it.
    // False when the bodies already in flight leave no room for this one's (its declared length, or
    // `bytes` for one sent in chunks): the judge then answers it.
    static bool AllowBody(size_t bytes);
    // From the judge: the request is answered in the caller's share of the workers (CallsPerUser at
    // once); a request given no caller is answered as soon as a worker is free.
    static void ShareAs(std::string caller);
    // From the judge or a handler: the connection is closed once the answer is written, so nothing
    // the caller sent after its headers is read.
    static void CloseAfterAnswer();
    // From a handler: the body of the request being answered, moved out rather than copied.
    static std::string TakeBody();

    // What a refusal made before any handler ran says, as the install's refusals do: a JSON object
    // with "error" and an "error_description" sentence, the status's own unless one is given.
    static std::string RefusalOf(int status, std::string_view sentence = {});

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace Vantrel::Install
