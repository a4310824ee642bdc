#pragma once

// The HTTP server the install listens with: the library's server, with each request's reading bounded.
// A request must arrive whole within a time from its first byte and within a number of bytes; the
// body's allowance is given only once its headers have been judged (a caller with no right to be
// heard is answered before a byte of its body is read, and its connection closed). Without this one
// slow caller holds a worker for as long as it keeps dripping bytes, and a body is read whole before
// anything looks at it.

#include <cstddef>
#include <memory>

namespace httplib {
class Server;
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
};

class BoundedServer {
public:
    // A server whose connections are read under the limits. Every request is given no body until
    // AllowBody is called for it (a request whose body is not allowed fails when it is read).
    static std::unique_ptr<httplib::Server> Make(RequestLimits limits);

    // From a pre-routing handler: lets the request being handled (the calling worker's) bring a body of
    // at most `bytes`, with time for it.
    static void AllowBody(size_t bytes);
    // From a pre-routing handler: the connection is closed once the answer is written, so nothing
    // the caller sent after its headers is read.
    static void CloseAfterAnswer();

    // Serves the connections of a server Make made on `workers` threads, one connection each. A kept
    // connection waits for its next request for the server's keep-alive time; while another connection
    // waits for a worker, one idle for a moment lets its worker go, and one that has held its worker
    // for a moment closes with its next answer, so that a waiting caller is served within moments
    // rather than after the keep-alive time or when another client stops.
    static void ServeWith(httplib::Server& server, size_t workers);
};

} // namespace Vantrel::Install
