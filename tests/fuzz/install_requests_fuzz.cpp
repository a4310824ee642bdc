// Sends arbitrary requests to the local install over its loopback port, as any program on the machine
// may: relay calls whose envelope is arbitrary (with a good token, and with an arbitrary Authorization
// header), the sign-in's token endpoint with an arbitrary form, its authorize endpoint with an
// arbitrary query, and bytes that are no request at all. Whatever comes, the install goes on serving
// and answers each request it can read with a status and, for a refusal, a body that says why.
//
// Input: byte 0 picks the road, the rest is what the road sends.

#include "FuzzSupport.h"

#include "Install/InstallServer.h"

#include "vt/crypto.h"
#include "vt/encoding.h"

#include <httplib.h>

#include <poll.h>
#include <unistd.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace {

// One install with the demo company for the whole run, signed in to once; removed at exit.
struct Install {
    Install() {
        Server = std::make_unique<Vantrel::Install::InstallServer>(
            Vantrel::Install::InstallOptions{.DataFolder = Folder / "data", .ApproveAtOnce = true});
        httplib::Client http("127.0.0.1", Server->Port());
        const std::string redirect = "http://127.0.0.1:1/cb";
        // The verifier's S256 challenge, worked out beforehand.
        const std::string verifier = "fuzz-verifier-fuzz-verifier-fuzz-verifier-0123";
        auto authorized = http.Get(
            "/local/oauth2/v2.0/authorize?client_id=carrowen-desktop&response_type=code"
            "&redirect_uri=" +
            httplib::detail::encode_query_param(redirect) + "&code_challenge=" + Challenge(verifier) +
            "&code_challenge_method=S256&state=s&nonce=n");
        fuzz::Check(authorized && authorized->status == 302, "no sign-in approval");
        const auto location = authorized->get_header_value("Location");
        const auto at = location.find("code=") + 5;
        const auto code = location.substr(at, location.find('&', at) - at);
        auto token =
            http.Post("/local/oauth2/v2.0/token", httplib::Params{{"grant_type", "authorization_code"},
                                                                  {"client_id", "carrowen-desktop"},
                                                                  {"code", code},
                                                                  {"code_verifier", verifier},
                                                                  {"redirect_uri", redirect}});
        fuzz::Check(token && token->status == 200, "no token");
        const auto begin = token->body.find("\"access_token\":\"") + 16;
        Access = token->body.substr(begin, token->body.find('"', begin) - begin);
    }
    ~Install() { Server.reset(); }
    static std::string Challenge(const std::string& verifier);

    fuzz::Folder Here;
    const std::filesystem::path& Folder = Here.Path();
    std::unique_ptr<Vantrel::Install::InstallServer> Server;
    std::string Access;
};

// The last error a read of an answer ended with, for the report of a failed check.
int g_lastError = 0;

// What the install answers the bytes with, read until it closes or goes quiet for a while.
std::string Exchange(int port, std::string_view request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Each connection comes from another loopback address. The install closes first, so its side of
    // every connection waits out its time; from one address, tens of thousands of connections a minute
    // would come back round to a port whose old connection still waits there, and be dropped at once.
    static uint32_t next = 0;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl((127u << 24) | (1u << 16) | (next++ % 0xFFFFu));
    ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    fuzz::Check(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0,
                "the install stopped listening");
    // Closed with a reset once read: two connections a run, tens of thousands a minute, would otherwise
    // leave this side's closed connections waiting until the machine's local ports run out.
    const linger reset{.l_onoff = 1, .l_linger = 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    std::string answer;
    for (;;) {
        // The fuzzer's own timer interrupts waits and reads now and then (EINTR): that is no answer.
        pollfd one{.fd = fd, .events = POLLIN, .revents = 0};
        int ready = 0;
        do {
            ready = ::poll(&one, 1, 15000);
        } while (ready < 0 && errno == EINTR);
        if (ready <= 0) break;
        char buffer[8192];
        ssize_t n = 0;
        do {
            n = ::recv(fd, buffer, sizeof buffer, 0);
        } while (n < 0 && errno == EINTR);
        if (n < 0) g_lastError = errno;
        if (n <= 0) break;
        answer.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return answer;
}

std::string Post(std::string_view path, std::string_view headers, std::string_view body) {
    return "POST " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
           std::string(headers) + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           std::string(body);
}

// Header text without line breaks, so that it stays one header.
std::string OneLine(std::string_view text) {
    std::string line(text);
    for (auto& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    return line;
}

// Whether the address's host and port name this machine only.
bool OnThisMachine(std::string authority) {
    for (auto& c : authority)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view host : {"127.0.0.1", "[::1]", "localhost"}) {
        if (!authority.starts_with(host)) continue;
        const auto port = std::string_view(authority).substr(host.size());
        if (port.empty()) return true;
        return port.size() > 1 && port[0] == ':' &&
               port.substr(1).find_first_not_of("0123456789") == std::string_view::npos;
    }
    return false;
}

} // namespace

std::string Install::Challenge(const std::string& verifier) {
    return vt::Base64Url::Encode(vt::crypto::Sha256(verifier));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Install install;
    if (size < 1) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const int port = install.Server->Port();
    std::string request;
    switch (data[0] % 5) {
    case 0:
        request = Post("/data/relay/call", "Authorization: Bearer " + install.Access + "\r\n", rest);
        break;
    case 1: {
        const auto cut = rest.find('\n');
        request = Post("/data/relay/call", "Authorization: " + OneLine(rest.substr(0, cut)) + "\r\n",
                       cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1));
        break;
    }
    case 2:
        request =
            Post("/local/oauth2/v2.0/token", "Content-Type: application/x-www-form-urlencoded\r\n", rest);
        break;
    case 3:
        request = "GET /local/oauth2/v2.0/authorize?" + OneLine(rest) +
                  " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        break;
    default:
        request = std::string(rest);
        break;
    }
    const auto answer = Exchange(port, request);
    if (data[0] % 5 != 4) {
        fuzz::Check(answer.starts_with("HTTP/1.1 "), "a request the install could read went unanswered");
        const int status = std::atoi(answer.c_str() + 9);
        const auto body = answer.find("\r\n\r\n");
        // A refusal says why; a redirect goes only to this machine.
        if (status >= 400)
            fuzz::Check(body != std::string::npos && body + 4 < answer.size(), "a refusal without a body");
        if (status == 302) {
            // A scheme is read without regard to case ("Http://" is http).
            std::string folded = answer;
            for (auto& c : folded)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const auto location = folded.find("\r\nlocation: http://");
            fuzz::Check(location != std::string::npos, "a redirect without an address");
            const auto from = location + 19;
            fuzz::Check(OnThisMachine(answer.substr(from, answer.find_first_of("/?#\r", from) - from)),
                        "a redirect off this machine");
        }
    }
    // Still serving. What it said instead, and after how long, is printed before the run stops: the
    // state behind such a failure is the whole run's, and one input seldom shows it again.
    const auto asked = std::chrono::steady_clock::now();
    const auto still =
        Exchange(port, "GET /install.json HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    if (!still.starts_with("HTTP/1.1 200")) {
        std::fprintf(stderr, "the install's answer after %lld ms (read error %d): %.200s\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now() - asked)
                                                .count()),
                     g_lastError, still.c_str());
        const auto again =
            Exchange(port, "GET /install.json HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        std::fprintf(stderr, "asked again: %.40s\n", again.c_str());
    }
    fuzz::Check(still.starts_with("HTTP/1.1 200"), "the install stopped answering");
    return 0;
}
