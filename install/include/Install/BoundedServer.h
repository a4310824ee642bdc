#pragma once

// The HTTP server the install listens with: the library's server behind a front that reads every
// request whole before a worker sees it. One thread waits on all connections at once (epoll): a
// connection waiting for its next request, or still sending one, holds no worker. A request must
// arrive whole within a time from its first byte and within a number of bytes; its headers are judged
// before its body is read (a caller with no right to be heard is answered before a byte of its body is
// read, and its connection closed), and the bodies read and not yet answered share one budget of bytes
// across the server. Only then is the request handed to a worker, which answers it from memory.
// The worker sends what the socket takes of the answer and, when the caller stops reading, leaves the
// rest to the front, which sends it as the caller reads and closes a connection that takes nothing for
// the server's write time-out: a caller that never reads its answers holds no worker. A connection has
// one request answered at a time, and nothing more of it is read until that answer is out. A body from
// a content provider of known length is made a piece at a time as it goes out (after the handler's
// request has gone: the provider holds what it reads).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace Vantrel::Install {

struct RequestLimits {
    // Seconds from a request's first byte until its headers must all have come.
    int HeaderSeconds = 10;
    // Bytes a request line and its headers may take.
    size_t HeaderBytes = size_t(64) << 10;
    // Bytes a second the body is given on top of HeaderSeconds (a body of many megabytes over a
    // loopback takes well under a second; a busy machine is allowed for).
    size_t BodyBytesPerSecond = size_t(4) << 20;
    // Bytes of request bodies read and not yet answered, across all connections; 0 for no budget.
    size_t BodyBytesInFlight = 0;
    // Bytes of answers made and not yet taken by callers that have stopped reading, across all
    // connections (each holds at most a piece of its answer); past them, the callers that have taken
    // nothing for longest are let go. 0 for no bound.
    size_t AnswerBytesHeld = size_t(256) << 20;
    // Bytes of chat records (sessions with their transcripts, projects, agents, runners, schedules,
    // workflows, runs, tombstones and settings together) one user may keep in the store: a year of a
    // heavy user's chats (ten sessions a working day of 200 KiB each) fits. A save past it is refused.
    size_t ChatBytesPerUser = size_t(512) << 20;
};

class BoundedServer {
public:
    // A server whose connections are read under the limits. Every request is given no body until
    // AllowBody is called for it from the judge of heads (a request whose body is not allowed is
    // answered 413 unread).
    static std::unique_ptr<httplib::Server> Make(RequestLimits limits);

    // What every request meets once its line and headers have come, before its body is read: Handled
    // when the judge answered it itself (the answer goes out and the connection closes). The request
    // holds the method, the decoded path and the headers; the answer may hold a status, headers and a
    // short body.
    using Judge = std::function<bool(const httplib::Request&, httplib::Response&)>;
    static void JudgeHeadsWith(httplib::Server& server, Judge judge);

    // From the judge: lets the request being judged bring a body of at most `bytes`, with time for it.
    // False when the bodies already in flight leave no room for this one's (its declared length, or
    // `bytes` for one sent in chunks): the judge then answers it.
    static bool AllowBody(size_t bytes);
    // From the judge or a handler: the connection is closed once the answer is written, so nothing
    // the caller sent after its headers is read.
    static void CloseAfterAnswer();
    // From a handler: the body of the request being answered, moved out rather than copied (a handler
    // that takes a content reader, so that the library has not read the body itself).
    static std::string TakeBody();

    // What a refusal made before any handler ran says, as the install's refusals do: a JSON object
    // with "error" and an "error_description" sentence for the status.
    static std::string RefusalOf(int status);

    // Answers the requests of a server Make made on `workers` threads, one request each.
    static void ServeWith(httplib::Server& server, size_t workers);
};

} // namespace Vantrel::Install
