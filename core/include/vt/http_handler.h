#pragma once

// The handler chain a client sends through: delegating handlers that change requests on their way,
// ending in the network handler.

#include "vt/cancellation.h"
#include "vt/exception.h"
#include "vt/http_message.h"
#include "vt/task.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vt::http {

// A server certificate that failed verification (inner exception of the request's failure).
VT_EXCEPTION(AuthenticationException, vt::SystemException,
             "System.Security.Authentication.AuthenticationException")

class HttpMessageHandler {
public:
    virtual ~HttpMessageHandler() = default;
    // Completes with the response headers; the body may still be arriving (see HttpContent).
    virtual vt::Task<std::shared_ptr<HttpResponseMessage>>
    SendAsync(std::shared_ptr<HttpRequestMessage> request, vt::CancellationToken cancellation) = 0;
};

// Passes requests on to its inner handler; derive from it to change requests or responses on the way.
class DelegatingHandler : public HttpMessageHandler {
public:
    DelegatingHandler() = default;
    explicit DelegatingHandler(std::shared_ptr<HttpMessageHandler> innerHandler)
        : m_innerHandler(std::move(innerHandler)) {}

    const std::shared_ptr<HttpMessageHandler>& InnerHandler() const { return m_innerHandler; }
    void SetInnerHandler(std::shared_ptr<HttpMessageHandler> value) { m_innerHandler = std::move(value); }

    // Throws InvalidOperationException when no inner handler was set.
    vt::Task<std::shared_ptr<HttpResponseMessage>> SendAsync(std::shared_ptr<HttpRequestMessage> request,
                                                             vt::CancellationToken cancellation) override;

private:
    std::shared_ptr<HttpMessageHandler> m_innerHandler;
};

// What a certificate check sees: the leaf certificate of the server, after the usual chain and host name
// verification passed.
struct ServerCertificate {
    std::string Host;
    // SHA-256 of the leaf certificate's DER encoding.
    std::array<uint8_t, 32> Sha256Fingerprint{};
};

// The network handler: HTTP/1.1 over libcurl. All requests of the process share one connection pool
// driven by one engine thread; its tasks complete on that thread, so send through an HttpClient, which
// hands the answer on to the caller's context or the pool. A request carrying a transfer time limit
// (HttpClient sets it) fails past its deadline as the client's time-out does. Redirects are followed (at
// most 50, never from https to http, never to an address carrying a user name or password,
// Authorization dropped on every redirect); bodies are not
// decompressed; proxies come from the environment (http_proxy, https_proxy, no_proxy); TLS verification
// is always on. A handler may turn redirects and proxies off and check the address each connection reached.
// A custom certificate check sees the platform's verdict and may overrule it for one known certificate.
class CurlHandler : public HttpMessageHandler {
public:
    CurlHandler() = default;

    // A PEM file of certificate authorities trusted in addition to the system's.
    const std::optional<std::string>& ExtraTrustedCaFile() const { return m_extraTrustedCaFile; }
    void SetExtraTrustedCaFile(std::optional<std::string> path) { m_extraTrustedCaFile = std::move(path); }

    // Requires the leaf certificate's SHA-256 fingerprint to be this one, on top of normal verification.
    const std::optional<std::array<uint8_t, 32>>& PinnedSha256() const { return m_pinnedSha256; }
    void SetPinnedSha256(std::optional<std::array<uint8_t, 32>> fingerprint) { m_pinnedSha256 = fingerprint; }

    // A further check of the server certificate, run before the request is sent on every connection it
    // uses; returning false refuses the server.
    using ServerCertificateValidationCallback = std::function<bool(const ServerCertificate&)>;
    const ServerCertificateValidationCallback& ServerCertificateValidation() const { return m_validation; }
    void SetServerCertificateValidation(ServerCertificateValidationCallback value) {
        m_validation = std::move(value);
    }

    // A check that decides on every server certificate, given the platform's verdict (the chain to a
    // trusted authority and the host name both checked): true lets the connection proceed, false refuses
    // it. It runs in the handshake of every connection; such a handler's connections and TLS sessions are
    // never reused, since a pooled connection could not tell which check accepted it.
    using ServerCertificateCustomValidationCallback =
        std::function<bool(const ServerCertificate& certificate, bool platformAccepted)>;
    const ServerCertificateCustomValidationCallback& ServerCertificateCustomValidation() const {
        return m_customValidation;
    }
    void SetServerCertificateCustomValidation(ServerCertificateCustomValidationCallback value) {
        m_customValidation = std::move(value);
    }

    // A check of the address a connection (new or reused) is about to send on, as curl names it (dotted
    // IPv4 or IPv6 text); returning false aborts the request before anything is sent.
    using PeerAddressValidationCallback = std::function<bool(const std::string& address)>;
    const PeerAddressValidationCallback& PeerAddressValidation() const { return m_peerValidation; }
    void SetPeerAddressValidation(PeerAddressValidationCallback value) {
        m_peerValidation = std::move(value);
    }

    // Off: no proxy is used, whatever the environment names. On by default.
    bool UseProxy() const { return m_useProxy; }
    void SetUseProxy(bool value) { m_useProxy = value; }

    // Off: a redirect is returned as the response itself. On by default.
    bool AllowAutoRedirect() const { return m_allowAutoRedirect; }
    void SetAllowAutoRedirect(bool value) { m_allowAutoRedirect = value; }

    // Redirects followed before the last response is returned as it is.
    static constexpr int32_t MaxAutomaticRedirections = 50;

    vt::Task<std::shared_ptr<HttpResponseMessage>> SendAsync(std::shared_ptr<HttpRequestMessage> request,
                                                             vt::CancellationToken cancellation) override;

private:
    std::optional<std::string> m_extraTrustedCaFile;
    std::optional<std::array<uint8_t, 32>> m_pinnedSha256;
    ServerCertificateValidationCallback m_validation;
    ServerCertificateCustomValidationCallback m_customValidation;
    PeerAddressValidationCallback m_peerValidation;
    bool m_useProxy = true;
    bool m_allowAutoRedirect = true;
};

} // namespace vt::http
