/*
 * Wraps cpp-httplib in a test server that answers from a table of handlers, and makes the
 * certificates its HTTPS form needs. Map fills the table; Start routes requests to one dispatcher,
 * binds a free loopback port and runs the accept loop on a thread; Stop ends the loop and joins
 * the thread. The dispatcher translates between the library's request and response types and the
 * plain ones that handlers see. For HTTPS, a self-signed authority signs a server certificate, and
 * both are written as PEM files.
 */
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT // the packaged library is built with it; HTTPS needs the declarations
#endif
#include "LoopbackHttpServer.h"

#include "vt/text.h"

#include <httplib.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace vt::testing {

namespace {

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("Making the test certificate failed at ") + what + ".");
}

// Builds an extension from OpenSSL's text form of its value. The context names issuer and subject
// because a value such as "hash" is worked out from the certificate itself. X509_add_ext adds a
// copy, so the extension made here is still freed here.
void AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Check(extension != nullptr, "X509V3_EXT_conf_nid");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// Frees an OpenSSL object at the end of its scope, also when a later Check throws. A null pointer
// is refused at construction, and copying is deleted because two owners would free the same object
// twice.
template <class T, void (*Free)(T*)> struct Owned {
    T* pointer;
    explicit Owned(T* p) : pointer(p) { Check(p != nullptr, "allocation"); }
    ~Owned() { Free(pointer); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
};
using OwnedKey = Owned<EVP_PKEY, EVP_PKEY_free>;
using OwnedCertificate = Owned<X509, X509_free>;

// Issues a certificate for `name`, signed by the issuer (self-signed when there is none).
CertificateFiles Issue(const std::filesystem::path& directory, const std::string& fileStem, const char* name,
                       bool isAuthority, X509* issuer, EVP_PKEY* issuerKey, OwnedKey& key,
                       OwnedCertificate& certificate) {
    X509* cert = certificate.pointer;
    // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    // Shared by all calls in the process, so serials differ: the first Create gives the authority
    // 1 and the server 2.
    static std::atomic<long> serial{1};
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    // Offsets are in seconds from now. Starting in the past lets a client whose clock is a little
    // behind accept the certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert), -24L * 3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24L * 3600);
    X509_set_pubkey(cert, key.pointer);
    X509_NAME* subject = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name), -1,
                               -1, 0);
    // A self-signed certificate names itself as issuer, so its subject has to be filled in before
    // this.
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : subject);
    X509* signer = issuer ? issuer : cert;
    if (isAuthority) {
        AddExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        AddExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(cert, signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
        AddExtension(cert, signer, NID_ext_key_usage, "serverAuth");
    }
    // The identifier is a hash of the public key, so the key must already be set.
    AddExtension(cert, signer, NID_subject_key_identifier, "hash");
    // The signature covers everything set above, so signing comes last. X509_sign returns the
    // signature's size, or 0 on failure.
    Check(X509_sign(cert, issuerKey ? issuerKey : key.pointer, EVP_sha256()) > 0, "X509_sign");

    CertificateFiles files;
    files.CertificateFile = directory / (fileStem + ".crt");
    files.KeyFile = directory / (fileStem + ".key");
    FILE* out = std::fopen(files.CertificateFile.c_str(), "w");
    Check(out != nullptr, "opening the certificate file");
    PEM_write_X509(out, cert);
    std::fclose(out);
    out = std::fopen(files.KeyFile.c_str(), "w");
    Check(out != nullptr, "opening the key file");
    // No cipher is given, so the key is written unencrypted and loads without a passphrase.
    PEM_write_PrivateKey(out, key.pointer, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
    unsigned int length = 0;
    X509_digest(cert, EVP_sha256(), files.Sha256Fingerprint.data(), &length);
    return files;
}

} // namespace

// The authority must be issued first, because issuing the server certificate reads its subject
// name and signs with its key. The file names are fixed, so a second call with the same directory
// overwrites the first call's files.
TestCertificates TestCertificates::Create(const std::filesystem::path& directory) {
    OwnedKey authorityKey(EVP_EC_gen("P-256"));
    OwnedCertificate authority(X509_new());
    OwnedKey serverKey(EVP_EC_gen("P-256"));
    OwnedCertificate server(X509_new());
    TestCertificates result;
    result.Authority = Issue(directory, "authority", "Carrowen Test Authority", true, nullptr, nullptr,
                             authorityKey, authority);
    result.Server = Issue(directory, "server", "localhost", false, authority.pointer, authorityKey.pointer,
                          serverKey, server);
    return result;
}

// An empty result can also mean a header that is present with an empty value; HasHeader tells the
// two apart.
std::string LoopbackRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : Headers)
        if (text::EqualsIgnoreCase(key, name)) return value;
    return {};
}

bool LoopbackRequest::HasHeader(std::string_view name) const {
    for (const auto& [key, value] : Headers)
        if (text::EqualsIgnoreCase(key, name)) return true;
    return false;
}

// Shared by the test's thread and the server's threads. The counter and the flag are atomic, but
// the handler table has no lock, so it must not change once the server runs.
struct LoopbackHttpServer::Impl {
    std::unique_ptr<httplib::Server> server;
    bool secure = false;
    int port = 0;
    std::thread thread;
    std::map<std::pair<std::string, std::string>, Handler> handlers;
    std::atomic<int> requestCount{0};
    std::atomic<bool> listenEnded{false};

    void Dispatch(const httplib::Request& request, httplib::Response& response) {
        // Counted before the lookup, so requests that end in 404 are included.
        ++requestCount;
        // The path comes without its query: a GET of /a?b=1 finds the handler mapped for GET and
        // /a, which can read the query from Target.
        auto found = handlers.find({request.method, request.path});
        if (found == handlers.end()) {
            response.status = 404;
            response.set_content("no handler", "text/plain");
            return;
        }
        LoopbackRequest in{request.method, request.path, request.body, {}, request.target};
        for (const auto& [name, value] : request.headers)
            in.Headers.emplace_back(name, value);
        LoopbackResponse out;
        found->second(in, out);
        response.status = out.Status;
        for (const auto& [name, value] : out.Headers)
            response.set_header(name.c_str(), value);
        if (out.Stream) {
            // The library calls the provider after Dispatch has returned and `out` is gone, so the
            // function is moved out and captured by value.
            auto stream = std::move(out.Stream);
            response.set_chunked_content_provider(out.ContentType, [stream](size_t, httplib::DataSink& sink) {
                stream([&sink](std::string_view chunk) { return sink.write(chunk.data(), chunk.size()); });
                // Ends the chunked body; without it the library would call the provider again for
                // more.
                sink.done();
                return true;
            });
        } else if (!out.Body.empty() || out.Status != 204) {
            // An empty 204 is left without content or content type. Other statuses get both, even
            // when the body is empty.
            response.set_content(out.Body, out.ContentType.c_str());
        }
    }
};

LoopbackHttpServer::LoopbackHttpServer() : m_impl(std::make_unique<Impl>()) {
    m_impl->server = std::make_unique<httplib::Server>();
}

LoopbackHttpServer::LoopbackHttpServer(const CertificateFiles& certificate)
    : m_impl(std::make_unique<Impl>()) {
    auto server = std::make_unique<httplib::SSLServer>(certificate.CertificateFile.c_str(),
                                                       certificate.KeyFile.c_str());
    // The library's constructor does not throw on a bad certificate or key; it shows only here.
    if (!server->is_valid())
        throw std::runtime_error("The HTTPS test server could not load its certificate.");
    m_impl->server = std::move(server);
    m_impl->secure = true;
}

LoopbackHttpServer::~LoopbackHttpServer() {
    Stop();
}

void LoopbackHttpServer::Map(std::string method, std::string path, Handler handler) {
    // Mapping the same method and path again replaces the earlier handler.
    m_impl->handlers[{std::move(method), std::move(path)}] = std::move(handler);
}

void LoopbackHttpServer::Start() {
    auto& server = *m_impl->server;
    auto dispatch = [impl = m_impl.get()](const httplib::Request& request, httplib::Response& response) {
        impl->Dispatch(request, response);
    };
    // The patterns catch every path, so unmapped ones also reach Dispatch and get its counted 404.
    // The lambda's raw pointer stays valid because Stop joins the thread before Impl is destroyed.
    server.Get(".*", dispatch);
    server.Post(".*", dispatch);
    server.Put(".*", dispatch);
    server.Delete(".*", dispatch);
    server.Patch(".*", dispatch);
    server.Options(".*", dispatch);
    // One request a connection: an idle kept connection would hold a server thread, which Stop waits
    // for, and tests gain nothing from pooled ones. The timeout is how long a new connection may take
    // to send its request; at zero, a client slowed by a loaded machine is hung up on before it writes.
    server.set_keep_alive_max_count(1);
    server.set_keep_alive_timeout(5);
    m_impl->port = server.bind_to_any_port("127.0.0.1");
    if (m_impl->port <= 0) throw std::runtime_error("The test server could not bind to 127.0.0.1.");
    // The socket listens from here on, so requests made before the thread runs simply wait in the backlog.
    m_impl->thread = std::thread([&server, impl = m_impl.get()] {
        server.listen_after_bind();
        // Lets the wait in Start end when listening fails at once and the server is never seen
        // running.
        impl->listenEnded = true;
    });
    // A stop before the accept loop runs would be missed and the loop would never end; the wait is for
    // a thread to start, not for time to pass.
    while (!server.is_running() && !m_impl->listenEnded)
        std::this_thread::yield();
}

void LoopbackHttpServer::Stop() {
    // The thread is not joinable before Start or after an earlier Stop, so the destructor can call
    // this in either case.
    if (!m_impl || !m_impl->thread.joinable()) return;
    m_impl->server->stop();
    m_impl->thread.join();
}

int LoopbackHttpServer::Port() const {
    return m_impl->port;
}

std::string LoopbackHttpServer::BaseAddress() const {
    return std::string(m_impl->secure ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_impl->port) +
           "/";
}

int LoopbackHttpServer::RequestCount() const {
    return m_impl->requestCount.load();
}

int LoopbackHttpServer::ClosedPort() {
    int socketHandle = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socketHandle < 0) throw std::runtime_error("No socket for finding a closed port.");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 makes the system choose a free port; getsockname then reads back which one it chose.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(socketHandle, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(socketHandle);
        throw std::runtime_error("Binding a socket to find a closed port failed.");
    }
    ::close(socketHandle);
    // Bound but never listening: connecting to it is refused.
    return ntohs(address.sin_port);
}

} // namespace vt::testing
