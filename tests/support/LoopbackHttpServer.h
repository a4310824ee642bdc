#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vt::testing {

// A certificate and its private key as PEM files.
struct CertificateFiles {
    std::filesystem::path CertificateFile;
    std::filesystem::path KeyFile;
    // SHA-256 of the certificate's DER encoding.
    std::array<uint8_t, 32> Sha256Fingerprint{};
};

// A throw-away certificate authority and a server certificate it issued for 127.0.0.1 and localhost,
// made with OpenSSL into `directory` (valid from a day ago to a day ahead).
struct TestCertificates {
    CertificateFiles Authority;
    CertificateFiles Server;

    static TestCertificates Create(const std::filesystem::path& directory);
};

struct LoopbackRequest {
    std::string Method;
    std::string Path;
    std::string Body;
    std::vector<std::pair<std::string, std::string>> Headers;
    // The path with its query, as the client sent it.
    std::string Target;

    // The first value of a header (names compared without regard to case), empty when absent.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
};

struct LoopbackResponse {
    int Status = 200;
    std::string Body;
    std::string ContentType = "text/plain";
    std::vector<std::pair<std::string, std::string>> Headers;
    // When set, the body is sent in chunks by this function as it calls `write`; `write` answers false
    // once the client has gone. The function runs on the server's thread and may block.
    std::function<void(const std::function<bool(std::string_view)>& write)> Stream;
};

// An HTTP or HTTPS server on 127.0.0.1 and a free port, serving the handlers the test maps, on threads
// of its own. Stopped (and its threads joined) on destruction.
class LoopbackHttpServer {
public:
    using Handler = std::function<void(const LoopbackRequest&, LoopbackResponse&)>;

    // Plain HTTP.
    LoopbackHttpServer();
    // HTTPS with the given certificate.
    explicit LoopbackHttpServer(const CertificateFiles& certificate);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Serves the path (exact match) for the method; map before Start.
    void Map(std::string method, std::string path, Handler handler);
    void Start();
    void Stop();

    int Port() const;
    // "http://127.0.0.1:<port>/" (or https).
    std::string BaseAddress() const;
    // Requests answered so far.
    int RequestCount() const;

    // A port on 127.0.0.1 that nothing listens on (bound, then closed).
    static int ClosedPort();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace vt::testing
