#pragma once

// The relay over HTTP: each call is one POST of the envelope to <prefix>call under the client's base
// address, sent once, with no retry at any level, except that a read (a call of a port whose name ends in
// "Queries" or "Reads") goes out once more when its connection closes before any byte of the answer came.

#include "Application/Relay/IRelayTransport.h"

#include "vt/http_client.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Application::Relay {

class HttpRelayTransport final : public IRelayTransport {
public:
    // The client carries the base address (the install's data address, ending in "/"), the time-out
    // and the handler chain. A missing client throws ArgumentNullException; a base address that is
    // neither https nor http to this machine throws ArgumentException.
    HttpRelayTransport(std::shared_ptr<vt::http::HttpClient> client, std::string pathPrefix);

    vt::Task<RelayReply> SendAsync(RelayCall call, vt::CancellationToken cancellation) override;
    // Parses the reply once and hands its value to `readValue` from the parsed tree.
    vt::Task<RelayReply> SendReadingValueAsync(RelayCall call, vt::CancellationToken cancellation,
                                               ValueReader readValue) override;

    // Whether the fault is this transport's time-out: the call went out and no answer came in time, so
    // the install may still have done, or may yet do, what it asked (a save may still arrive).
    static bool TimedOut(const RelayFault& fault);

    // The response header in which the install states its relay version.
    static constexpr std::string_view VersionHeader = "Vantrel-Relay-Version";

private:
    std::shared_ptr<vt::http::HttpClient> m_client;
    // Parsed once: every call goes to it.
    std::optional<vt::Uri> m_endpoint;
};

} // namespace Vantrel::Application::Relay
