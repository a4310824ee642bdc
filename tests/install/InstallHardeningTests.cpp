// The install against callers that are not the program: addresses that would send a sign-in's code
// elsewhere, bodies nobody is allowed to send, requests that never end, a second install on the same
// folder, and key files that are not files.

#include "TestSupport/InstallSession.h"
#include "StoreDamage.h"
#include "TempDirectory.h"
#include "TileImages.h"

#include "Install/Identity/IdentityService.h"
#include "Install/BoundedServer.h"
#include "Install/InstallServer.h"
#include "Install/InstallStore.h"
#include "Install/TokenKeys.h"

#include "Accounting/Application/InvoiceQueriesRelayClient.h"
#include "Chat/Data/Storage/ChatStorePagesRelayClient.h"
#include "Chat/Data/Storage/ChatStoreRelayClient.h"
#include "Ziverur/Application/OrderQueriesRelayClient.h"

#include "Ziverur/Application/ContainerTransitionsRelayClient.h"
#include "Ziverur/Application/QuoteCommandsRelayClient.h"

#include "vt/json_reader.h"

#include "vt/encoding.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Vantrel::Install::Identity::IdentityService;
using namespace vt::testing::install;

using Clock = std::chrono::steady_clock;

// A caller speaking raw HTTP on a loopback port: what it sends is sent as written.
class RawCaller {
public:
    // With `receiveBuffer`, the bytes the caller's side of the connection holds unread.
    explicit RawCaller(int port, int receiveBuffer = 0) : m_fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        if (receiveBuffer > 0) ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("no connection");
    }
    ~RawCaller() { ::close(m_fd); }
    bool Send(std::string_view text) {
        return ::send(m_fd, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
    }
    // What comes back within the time; `closed` tells whether the other end closed the connection.
    std::string Receive(std::chrono::milliseconds within, bool* closed = nullptr) {
        std::string got;
        const auto until = Clock::now() + within;
        if (closed) *closed = false;
        while (Clock::now() < until) {
            pollfd one{.fd = m_fd, .events = POLLIN, .revents = 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (::poll(&one, 1, static_cast<int>(std::max<long>(left.count(), 1))) <= 0) break;
            char buffer[4096];
            const auto n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (closed) *closed = true;
                break;
            }
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }

private:
    int m_fd;
};

// What comes until nothing more does for half a second, or the connection closes.
std::string ReadUntilQuiet(RawCaller& caller, bool* closed = nullptr) {
    std::string got;
    bool ended = false;
    for (const auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until && !ended;) {
        const auto more = caller.Receive(std::chrono::milliseconds(500), &ended);
        if (more.empty() && !ended) break;
        got += more;
    }
    if (closed) *closed = ended;
    return got;
}

// The install program run to its end with the arguments: its exit status and what it wrote.
std::pair<int, std::string> RunInstall(const std::string& arguments) {
    const auto command =
        "timeout -s KILL 20 " + std::string(CARROWEN_INSTALL_PROGRAM) + " " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    std::array<char, 512> buffer{};
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe))
        output += buffer.data();
    const int status = pipe ? ::pclose(pipe) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class InstallHardening : public ::testing::Test {
protected:
    vt::testing::TempDirectory temp;
    std::filesystem::path Data() const { return temp.Path() / "install"; }

    // One relay call to an install in this process, as its first account.
    static httplib::Result Relay(const Vantrel::Install::InstallServer& server, const std::filesystem::path& data,
                                 std::string_view module, std::string_view port, std::string_view method,
                                 std::string_view contract, const std::string& args) {
        const auto token = Vantrel::Install::TokenKeys(data).Sign(
            R"({"aud":"api://carrowen-local","exp":9999999999,"oid":"local-user-1","roles":["User","Admin"]})");
        httplib::Client http("127.0.0.1", server.Port());
        return http.Post("/data/relay/call", {{"Authorization", "Bearer " + token}},
                         R"({"environment":"dev","module":")" + std::string(module) + R"(","port":")" +
                             std::string(port) + R"(","method":")" + std::string(method) + R"(","contract":")" +
                             std::string(contract) + R"(","args":)" + args + "}",
                         "application/json");
    }
};

TEST(SignInRedirect, OnlyAnAddressOnThisMachineIsSentTheCode) {
    for (const char* uri :
         {"http://127.0.0.1:53123/", "http://127.0.0.1/cb", "http://localhost:8400/signed-in",
          "HTTP://LOCALHOST:1/x?y=1", "http://[::1]:6000/cb", "http://127.0.0.1:1", "http://127.0.0.1:65535/"})
        EXPECT_TRUE(IdentityService::SendsBackToThisMachine(uri)) << uri;
    for (const char* uri :
         {"http://127.0.0.1:@evil.example/cb", "http://localhost:@evil.example/",
          "http://[::1]:@evil.example/", "http://127.0.0.1:80@evil.example/", "http://user@127.0.0.1/",
          "http://127.0.0.1.evil.example/", "http://localhost.evil.example:80/", "http://127.0.0.1:80x/",
          "http://127.0.0.1:/", "http://[::1/", "https://127.0.0.1:1/", "http://evil.example/",
          "http://127.0.0.1:1/\r\nX-Evil: 1", "http://127.0.0.1:1/a b", "http://127.0.0.1\\@evil.example/",
          "http://127.0.0.1:123456/", "http://127.0.0.1:99999/", "http://localhost:65536/cb",
          "http://[::1]:0/", "http://127.0.0.1:00000/", "", "http:/127.0.0.1/", "//127.0.0.1:1/",
          "http://127.0.0.1:1/cb#done", "http://127.0.0.1:1#x"})
        EXPECT_FALSE(IdentityService::SendsBackToThisMachine(uri)) << uri;
}

TEST_F(InstallHardening, ASignInForAnotherHostIsRefusedOnAPageNotRedirected) {
    InstallProcess install(Data());
    httplib::Client http("127.0.0.1", install.Port());
    for (const std::string redirect : {"http://127.0.0.1:@evil.example/cb", "http://127.0.0.1:1/cb\r\n"}) {
        auto answer = http.Get("/local/oauth2/v2.0/authorize?client_id=carrowen-desktop&response_type=code"
                               "&redirect_uri=" +
                               httplib::detail::encode_query_param(redirect) +
                               "&code_challenge=abc&code_challenge_method=S256&state=s1&nonce=n1");
        ASSERT_TRUE(answer) << redirect;
        EXPECT_EQ(answer->status, 400) << redirect;
        EXPECT_FALSE(answer->has_header("Location")) << redirect;
        EXPECT_NE(answer->body.find("not from the Carrowen program on this machine"), std::string::npos);
    }
}

TEST_F(InstallHardening, ACallerWithoutATokenIsAnsweredBeforeItsBodyIsRead) {
    InstallProcess install(Data());
    RawCaller caller(install.Port());
    // A gigabyte announced and none of it sent: the answer must not wait for it.
    ASSERT_TRUE(
        caller.Send("POST /data/relay/call HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                    "Content-Length: 1073741824\r\n\r\n{\"module\":"));
    bool closed = false;
    const auto answer = caller.Receive(std::chrono::seconds(3), &closed);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 401")) << answer;
    EXPECT_NE(answer.find("\"unauthorized\""), std::string::npos);
    EXPECT_TRUE(closed);
}

TEST_F(InstallHardening, ARequestTheServerRefusesBeforeAnyHandlerSaysWhy) {
    InstallProcess install(Data());
    // A request line with NUL bytes in it, an address the install has nothing at, and one it takes
    // another method at: refused by the server itself, which used to answer with an empty body.
    const std::string unreadable = std::string("GET /local/oauth2/v2.0/authorize?c\0\0\0nt_id=x HTTP/1.1\r\n") +
                                   "Host: 127.0.0.1\r\nConnection: close\r\n\r\n";
    const std::string nowhere = "GET /nothing/here HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    const std::string otherwise = "PUT /install.json HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    const std::string neither =
        "DELETE /local/oauth2/v2.0/authorize HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    // A 405 names the methods the address takes; no other answer names any.
    for (const auto& [request, status, sentence, allow] :
         {std::tuple{unreadable, "400", "could not read this request", ""},
          std::tuple{nowhere, "404", "has nothing at this address", ""},
          std::tuple{otherwise, "405", "takes no request of this method at this address", "GET, HEAD"},
          std::tuple{neither, "405", "takes no request of this method at this address", "GET, HEAD, POST"}}) {
        SCOPED_TRACE(request.substr(0, 40));
        RawCaller caller(install.Port());
        ASSERT_TRUE(caller.Send(request));
        const auto answer = caller.Receive(std::chrono::seconds(3));
        EXPECT_TRUE(answer.starts_with(std::string("HTTP/1.1 ") + status)) << answer;
        EXPECT_NE(answer.find(sentence), std::string::npos) << answer;
        if (std::string_view(allow).empty()) {
            EXPECT_EQ(answer.find("\r\nAllow:"), std::string::npos) << answer;
        } else {
            EXPECT_NE(answer.find("\r\nAllow: " + std::string(allow) + "\r\n"), std::string::npos) << answer;
        }
    }
}

// The path is routed as it was sent: escaped slashes do not spell the relay's address, so a call sent to
// one is not answered as a relay call.
TEST_F(InstallHardening, APathWithEscapedSlashesIsNotTheRelaysAddress) {
    InstallProcess install(Data());
    const auto tokens = SignIn(install);
    const std::string call = R"({"environment":"dev","module":"nothing","port":"P","method":"M","args":{}})";
    const auto post = [&](const std::string& target) {
        RawCaller caller(install.Port());
        caller.Send("POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + tokens.Access +
                    "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(call.size()) +
                    "\r\nConnection: close\r\n\r\n" + call);
        return caller.Receive(std::chrono::seconds(3));
    };
    for (const std::string target : {"%2fdata%2frelay%2fcall", "/data%2frelay%2fcall", "/data/relay%2Fcall", "/data/relay/%63all"}) {
        SCOPED_TRACE(target);
        const auto answer = post(target);
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 404 ")) << answer.substr(0, 300);
        EXPECT_EQ(answer.find("unknown_method"), std::string::npos) << answer.substr(0, 300);
    }
    const auto relayed = post("/data/relay/call");
    EXPECT_TRUE(relayed.starts_with("HTTP/1.1 200 ")) << relayed.substr(0, 300);
    EXPECT_NE(relayed.find("unknown_method"), std::string::npos) << relayed.substr(0, 300);
}

// What HTTP lets a request say of its host: nothing in HTTP/1.0, and in HTTP/1.1 a name or address with
// an optional port, or nothing at all for a target without one.
TEST_F(InstallHardening, RequestsNamingTheirHostAsHttpAllowsAreAnswered) {
    InstallProcess install(Data());
    for (const std::string& head : std::vector<std::string>{
             "GET /install.json HTTP/1.0\r\n", "GET /install.json HTTP/1.1\r\nHost: 127.0.0.1\r\n",
          "GET /install.json HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(install.Port()) + "\r\n",
          "GET /install.json HTTP/1.1\r\nHost: localhost\r\n", "GET /install.json HTTP/1.1\r\nHost: [::1]:80\r\n",
          "GET /install.json HTTP/1.1\r\nHost:\r\n"}) {
        SCOPED_TRACE(head);
        RawCaller caller(install.Port());
        caller.Send(head + "Connection: close\r\n\r\n");
        const auto answer = caller.Receive(std::chrono::seconds(3));
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 ")) << answer.substr(0, 300);
    }
}

TEST_F(InstallHardening, BodiesLargerThanTheirEndpointTakesAreRefusedUnread) {
    InstallProcess install(Data());
    const auto tokens = SignIn(install);
    struct Case {
        std::string Path, Length, Authorization;
    };
    for (const auto& [path, length, authorization] :
         {Case{"/data/relay/call", std::to_string((size_t(64) << 20) + 1), "Bearer " + tokens.Access},
          Case{"/local/oauth2/v2.0/token", "1048576", ""},
          Case{"/local/oauth2/v2.0/authorize", "1048576", ""}}) {
        RawCaller caller(install.Port());
        ASSERT_TRUE(caller.Send("POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + length +
                                (authorization.empty() ? "" : "\r\nAuthorization: " + authorization) +
                                "\r\n\r\n"));
        const auto answer = caller.Receive(std::chrono::seconds(3));
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 413")) << path << " " << length << ": " << answer;
        EXPECT_NE(answer.find("larger than this install takes"), std::string::npos) << answer;
    }
}

// Requests framed so that two readers of HTTP could take them differently (where one request ends, how
// long its body is, which of two headers counts), and heads past the install's bounds: each is refused
// with a 4xx and a sentence, with no answer to anything smuggled inside it, and the next caller is
// answered as ever.
TEST_F(InstallHardening, RequestsFramedAmissAreRefusedAndTheNextCallerIsAnswered) {
    InstallProcess install(Data());
    const auto tokens = SignIn(install);
    const std::string host = "Host: 127.0.0.1\r\n";
    const std::string get = "GET /install.json HTTP/1.1\r\n" + host;
    const std::string auth = "Authorization: Bearer " + tokens.Access + "\r\n";
    // A relay call the install answers 200 when it reads it (a module it does not have).
    const std::string call = R"({"environment":"dev","module":"nothing","port":"P","method":"M","args":{}})";
    const std::string relay = "POST /data/relay/call HTTP/1.1\r\n" + host + auth + "Content-Type: application/json\r\n";
    const std::string length = "Content-Length: " + std::to_string(call.size()) + "\r\n";
    const auto hex = [](size_t n) {
        char text[32];
        std::snprintf(text, sizeof text, "%zx", n);
        return std::string(text);
    };
    const std::string chunks = hex(call.size()) + "\r\n" + call + "\r\n0\r\n\r\n";
    const std::string smuggled = "GET /install.json HTTP/1.1\r\n" + host + "\r\n";
    std::string lines;
    for (int i = 0; i < 10000; ++i)
        lines += "a:1\r\n";
    using namespace std::string_literals;
    struct Case {
        std::string Shape, Request;
        int Status;
    };
    const std::vector<Case> cases{
        {"a NUL in a header's name", get + "X-A\0b: 1\r\n\r\n"s, 400},
        {"a NUL in a header's value", get + "X-A: a\0b\r\n\r\n"s, 400},
        {"a bare CR in a header's value", get + "X-A: a\rb\r\n\r\n", 400},
        {"a header line ended by a bare CR", get + "X-A: 1\rX-B: 2\r\n\r\n", 400},
        {"a header line ended by a bare LF", get + "X-A: 1\nX-B: 2\r\n\r\n", 400},
        {"a header folded onto the next line", get + "X-A: 1\r\n 2\r\n\r\n", 400},
        {"a header without a colon", get + "X-A\r\n\r\n", 400},
        {"a header without a name", get + ": 1\r\n\r\n", 400},
        {"10,000 header lines", get + lines + "\r\n", 431},
        {"a header of 100 KiB", get + "X-Long: " + std::string(100 << 10, 'x') + "\r\n\r\n", 431},
        {"a request line of 100 KiB", "GET /" + std::string(100 << 10, 'a') + " HTTP/1.1\r\n" + host + "\r\n", 414},
        {"a request line without its version", "GET /install.json\r\n" + host + "\r\n", 400},
        {"a request line of HTTP/2.0", "GET /install.json HTTP/2.0\r\n" + host + "\r\n", 400},
        {"a request line with two spaces", "GET  /install.json HTTP/1.1\r\n" + host + "\r\n", 400},
        {"a NUL in the request line", "GET /install.json?a\0b HTTP/1.1\r\n"s + host + "\r\n", 400},
        {"two Authorization headers", "GET /api/me HTTP/1.1\r\n" + host + auth + "Authorization: Bearer x\r\n\r\n", 400},
        {"two Host headers", get + "Host: elsewhere.example\r\n\r\n", 400},
        {"Transfer-Encoding chunked, gzip", relay + "Transfer-Encoding: chunked, gzip\r\n\r\n" + chunks, 400},
        {"Transfer-Encoding gzip, chunked", relay + "Transfer-Encoding: gzip, chunked\r\n\r\n" + chunks, 501},
        {"Transfer-Encoding xchunkedx", relay + "Transfer-Encoding: xchunkedx\r\n\r\n" + chunks, 400},
        {"Transfer-Encoding gzip", relay + "Transfer-Encoding: gzip\r\n" + length + "\r\n" + call, 400},
        {"Transfer-Encoding chunked on one line, gzip on the next",
         relay + "Transfer-Encoding: chunked\r\nTransfer-Encoding: gzip\r\n\r\n" + chunks, 400},
        {"Transfer-Encoding chunked, chunked", relay + "Transfer-Encoding: chunked, chunked\r\n\r\n" + chunks, 400},
        {"an HTTP/1.1 request with no Host", "GET /install.json HTTP/1.1\r\n\r\n", 400},
        {"a relay call with no Host", "POST /data/relay/call HTTP/1.1\r\n" + auth + length + "\r\n" + call, 400},
        {"a Host with user information and a space", "GET /install.json HTTP/1.1\r\nHost: a@b c\r\n\r\n", 400},
        {"a Host with a path", "GET /install.json HTTP/1.1\r\nHost: 127.0.0.1/x\r\n\r\n", 400},
        {"a Host with a port that is not a number", "GET /install.json HTTP/1.1\r\nHost: 127.0.0.1:8x\r\n\r\n", 400},
        {"Transfer-Encoding chunked twice", relay + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n" + chunks, 400},
        {"a tab before Transfer-Encoding's colon", relay + "Transfer-Encoding\t: chunked\r\n\r\n" + chunks, 400},
        {"a space before Content-Length's colon, a request in the body",
         relay + "Content-Length : " + std::to_string(smuggled.size()) + "\r\n\r\n" + smuggled, 400},
        {"chunks and a length", relay + "Transfer-Encoding: chunked\r\n" + length + "\r\n" + chunks, 400},
        {"a length and chunks", relay + length + "Transfer-Encoding: chunked\r\n\r\n" + chunks, 400},
        {"two lengths that differ", relay + length + "Content-Length: 3\r\n\r\n" + call, 400},
        {"one length twice", relay + length + length + "\r\n" + call, 400},
        {"a length as a list", relay + "Content-Length: " + std::to_string(call.size()) + ", " +
                                   std::to_string(call.size()) + "\r\n\r\n" + call, 400},
        {"a length that is not a number", relay + "Content-Length: 12x\r\n\r\n" + call, 400},
        {"a negative length", relay + "Content-Length: -1\r\n\r\n" + call, 400},
        {"a chunk size that is not hexadecimal", relay + "Transfer-Encoding: chunked\r\n\r\nzz\r\n" + call + "\r\n0\r\n\r\n", 400},
        {"a chunk size past 64 bits", relay + "Transfer-Encoding: chunked\r\n\r\n1ffffffffffffffff\r\n" + call, 400},
        {"a chunk not ended by CRLF", relay + "Transfer-Encoding: chunked\r\n\r\n" + hex(call.size()) + "\r\n" + call + "XX0\r\n\r\n", 400},
        {"a chunk past the endpoint's allowance", relay + "Transfer-Encoding: chunked\r\n\r\n" + hex((size_t(64) << 20) + 1) + "\r\n", 413},
    };
    for (const auto& [shape, request, status] : cases) {
        SCOPED_TRACE(shape);
        {
            RawCaller caller(install.Port());
            caller.Send(request);
            const auto answer = ReadUntilQuiet(caller);
            EXPECT_TRUE(answer.starts_with("HTTP/1.1 " + std::to_string(status) + " ")) << answer.substr(0, 300);
            EXPECT_NE(answer.find("\"error_description\":\"The "), std::string::npos) << answer.substr(0, 300);
            size_t answers = 0;
            for (auto at = answer.find("HTTP/1.1 "); at != std::string::npos; at = answer.find("HTTP/1.1 ", at + 1))
                ++answers;
            EXPECT_EQ(answers, 1u) << "what the request carried was answered too: " << answer.substr(0, 600);
        }
        httplib::Client http("127.0.0.1", install.Port());
        const auto next = http.Get("/install.json");
        ASSERT_TRUE(next);
        EXPECT_EQ(next->status, 200);
    }
    // The same call, framed as HTTP frames it, is answered.
    for (const auto& request : {relay + length + "\r\n" + call, relay + "Transfer-Encoding: chunked\r\n\r\n" + chunks}) {
        RawCaller caller(install.Port());
        caller.Send(request);
        const auto answer = caller.Receive(std::chrono::seconds(3));
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 ")) << answer.substr(0, 300);
        EXPECT_NE(answer.find("unknown_method"), std::string::npos) << answer.substr(0, 300);
    }
}

// A server with the install's bounds, small enough to meet in a test.
class BoundedServing : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<Vantrel::Install::BoundedServer>(
            Vantrel::Install::RequestLimits{.HeaderSeconds = 1, .HeaderBytes = 4096});
        server->JudgeHeadsWith([](const Vantrel::Install::HttpRequest&, Vantrel::Install::HttpAnswer&) {
            Vantrel::Install::BoundedServer::AllowBody(1024);
            return false;
        });
        server->Post("/echo", [](const Vantrel::Install::HttpRequest& q, Vantrel::Install::HttpAnswer& r) {
            r.SetContent(std::to_string(q.Body.size()), "text/plain");
        });
        server->Post("/said", [](const Vantrel::Install::HttpRequest& q, Vantrel::Install::HttpAnswer& r) { r.SetContent(q.Body, "text/plain"); });
        port = server->Bind("127.0.0.1", 0);
        thread = std::thread([this] { server->Listen(); });
        while (!server->Running())
            std::this_thread::yield();
    }
    void TearDown() override {
        server->Stop();
        thread.join();
    }
    std::unique_ptr<Vantrel::Install::BoundedServer> server;
    std::thread thread;
    int port = 0;
};

TEST_F(BoundedServing, ARequestThatDripsIsCutOffAndAWholeOneIsAnswered) {
    RawCaller slow(port);
    const auto started = Clock::now();
    bool closed = false;
    for (int i = 0; i < 40 && !closed; ++i) {
        // A byte every quarter of a second never lets the read time out, only the request's deadline.
        slow.Send("P");
        slow.Receive(std::chrono::milliseconds(250), &closed);
    }
    EXPECT_TRUE(closed);
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));

    httplib::Client http("127.0.0.1", port);
    auto answer = http.Post("/echo", std::string(1000, 'x'), "text/plain");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "1000");
}

TEST_F(BoundedServing, ABodyPastItsAllowanceIsNotReadWhetherSentWholeOrInChunks) {
    httplib::Client http("127.0.0.1", port);
    auto whole = http.Post("/echo", std::string(64 * 1024, 'x'), "text/plain");
    EXPECT_TRUE(!whole || whole->status != 200);
    RawCaller chunked(port);
    std::string request = "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (int i = 0; i < 64; ++i)
        request += "400\r\n" + std::string(1024, 'y') + "\r\n";
    request += "0\r\n\r\n";
    chunked.Send(request);
    const auto answer = chunked.Receive(std::chrono::seconds(3));
    EXPECT_FALSE(answer.starts_with("HTTP/1.1 200")) << answer.substr(0, 200);
}

// What HTTP allows is read as it was sent: chunks with an extension and a trailer, two requests in one
// write answered in turn on the connection, an HTTP/1.0 request answered and closed, and a caller
// waiting for the word to send its body told to.
TEST_F(BoundedServing, WellFramedRequestsAreReadAsTheyWereSent) {
    const std::string head = "POST /said HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    // What comes on a kept connection until it ends as expected (or a while passes).
    auto until = [](RawCaller& caller, std::string_view ending) {
        std::string got;
        for (int i = 0; i < 40 && !got.ends_with(ending); ++i)
            got += caller.Receive(std::chrono::milliseconds(50));
        return got;
    };
    {
        RawCaller caller(port);
        caller.Send(head + "Transfer-Encoding: chunked\r\n\r\n3;name=value\r\nabc\r\n2\r\nde\r\n0\r\nX-After: 1\r\n\r\n");
        const auto answer = until(caller, "abcde");
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 ")) << answer;
        EXPECT_TRUE(answer.ends_with("\r\n\r\nabcde")) << answer;
    }
    {
        RawCaller caller(port);
        caller.Send(head + "Content-Length: 3\r\n\r\none" + head + "Content-Length: 3\r\n\r\ntwo");
        const auto answer = until(caller, "two");
        const auto one = answer.find("\r\n\r\none");
        const auto two = answer.find("\r\n\r\ntwo");
        ASSERT_NE(one, std::string::npos) << answer;
        ASSERT_NE(two, std::string::npos) << answer;
        EXPECT_LT(one, two);
        EXPECT_EQ(answer.find("Connection: close"), std::string::npos) << answer;
    }
    {
        RawCaller caller(port);
        caller.Send("POST /said HTTP/1.0\r\nContent-Length: 2\r\n\r\nhi");
        bool closed = false;
        const auto answer = caller.Receive(std::chrono::seconds(2), &closed);
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 ")) << answer;
        EXPECT_TRUE(answer.ends_with("hi")) << answer;
        EXPECT_TRUE(closed);
    }
    {
        RawCaller caller(port);
        caller.Send(head + "Expect: 100-continue\r\nContent-Length: 4\r\n\r\n");
        EXPECT_EQ(until(caller, "\r\n\r\n"), "HTTP/1.1 100 Continue\r\n\r\n");
        caller.Send("body");
        const auto answer = until(caller, "body");
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 ")) << answer;
        EXPECT_TRUE(answer.ends_with("body")) << answer;
    }
}

TEST_F(InstallHardening, ASecondInstallOnTheSameFolderOrPortIsRefused) {
    InstallProcess install(Data());
    const auto [status, output] = RunInstall("--data " + Data().string() + " --port 0");
    EXPECT_EQ(status, 2);
    EXPECT_NE(output.find("Another install is already running on the data folder"), std::string::npos)
        << output;
    const auto [onPort, said] = RunInstall("--data " + (temp.Path() / "other").string() + " --port " +
                                           std::to_string(install.Port()));
    EXPECT_EQ(onPort, 2) << said;
    EXPECT_NE(said.find("could not listen"), std::string::npos) << said;
    // The first goes on answering.
    EXPECT_NO_THROW(SignIn(install));
}

TEST_F(InstallHardening, AKeyFileThatIsAPipeIsRefusedAtOnce) {
    std::filesystem::create_directories(Data());
    ASSERT_EQ(::mkfifo((Data() / Vantrel::Install::TokenKeys::FileName).c_str(), 0600), 0);
    const auto started = Clock::now();
    const auto [status, output] = RunInstall("--data " + Data().string() + " --no-demo");
    EXPECT_EQ(status, 2) << output;
    EXPECT_NE(output.find("is not a plain file"), std::string::npos) << output;
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(10));
}

TEST_F(InstallHardening, BadCallsAreRefusedWithASentenceAndQuoteNothingLong) {
    InstallProcess install(Data());
    const auto tokens = SignIn(install);
    httplib::Client http("127.0.0.1", install.Port());
    const httplib::Headers bearer{{"Authorization", "Bearer " + tokens.Access}};
    const std::string longText(10 << 20, 'x');
    struct Case {
        std::string Body, Sentence;
    };
    for (
        const auto& [body, sentence] :
        {Case{"[1,2]", "is not a JSON object"}, Case{"\"text\"", "is not a JSON object"},
         Case{R"({"environment":"dev","module":"ziverur","port":"IPlaceQueries","method":"CatalogueAsync",)"
              R"("contract":"x","args":{"text":")" +
                  longText + R"("}})",
              "is longer than this install takes (4 KiB)"},
         Case{
             R"({"environment":"dev","module":"ziverur","port":"IContainerTransitions","method":"TransitionAsync",)"
             R"("contract":")" +
                 std::string(Vantrel::Ziverur::Application::ContainerTransitionsRelayClient::Contract::
                                 TransitionAsync) +
                 R"(","args":{"num":{"n":")" + longText + R"("},"to":1}})",
             "is longer than this install takes (1024 KiB)"}}) {
        auto answer = http.Post("/data/relay/call", bearer, body, "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400) << answer->body.substr(0, 300);
        EXPECT_NE(answer->body.find(sentence), std::string::npos) << answer->body.substr(0, 300);
        EXPECT_LT(answer->body.size(), 1000u);
    }
}

// A save that leaves out its lists, or its quote, is the caller's fault and told so in a sentence.
TEST_F(InstallHardening, ASaveWithoutItsLinesIsRefusedWithASentence) {
    InstallProcess install(Data());
    const auto tokens = SignIn(install);
    httplib::Client http("127.0.0.1", install.Port());
    const httplib::Headers bearer{{"Authorization", "Bearer " + tokens.Access}};
    const std::string call =
        R"({"environment":"dev","module":"ziverur","port":"IQuoteCommands",)"
        R"("method":"SaveAsync","contract":")" +
        std::string(Vantrel::Ziverur::Application::QuoteCommandsRelayClient::Contract::SaveAsync) +
        R"(","args":{"save":)";
    for (const std::string save :
         {R"({"quote":{"ref":"Q-LINELESS","customerRef":"","kind":0,"status":0},"create":true})",
          R"({"create":true})", R"(null)"}) {
        auto answer = http.Post("/data/relay/call", bearer, call + save + "}}", "application/json");
        ASSERT_TRUE(answer);
        EXPECT_LT(answer->status, 500) << save << ": " << answer->body.substr(0, 300);
        EXPECT_NE(answer->body.find(R"("code":"bad_request")"), std::string::npos)
            << save << ": " << answer->body;
    }
}

TEST_F(InstallHardening, AStoreDamagedOnDiskIsRefusedAtStartWithASentence) {
    {
        InstallProcess install(Data());
        SignIn(install);
    }
    const auto store = Data() / "install.sqlite";
    const auto size = std::filesystem::file_size(store);
    ASSERT_GT(size, 8192u);
    {
        // The last pages written over with noise, as a disk that lost them would leave them.
        std::FILE* file = std::fopen(store.c_str(), "r+b");
        ASSERT_TRUE(file);
        std::fseek(file, static_cast<long>(size / 2), SEEK_SET);
        const std::string noise(size - size / 2, '\x5a');
        std::fwrite(noise.data(), 1, noise.size(), file);
        std::fclose(file);
    }
    const auto [status, output] = RunInstall("--data " + Data().string());
    EXPECT_EQ(status, 2) << output;
    EXPECT_NE(output.find("is damaged"), std::string::npos) << output;
}

// The damage is in the first page, which every statement reads first: the check still comes first and
// says the store is damaged, rather than the statement that tripped over it.
TEST_F(InstallHardening, AStoreDamagedInItsFirstPageIsReportedAsDamaged) {
    {
        InstallProcess install(Data());
        SignIn(install);
    }
    const auto store = Data() / "install.sqlite";
    {
        std::FILE* file = std::fopen(store.c_str(), "r+b");
        ASSERT_TRUE(file);
        std::fseek(file, 100, SEEK_SET);
        const std::string noise(4000, '\x5a');
        std::fwrite(noise.data(), 1, noise.size(), file);
        std::fclose(file);
    }
    const auto [status, output] = RunInstall("--data " + Data().string());
    EXPECT_EQ(status, 2) << output;
    EXPECT_NE(output.find("is damaged"), std::string::npos) << output;
    EXPECT_NE(output.find("restore it from a copy"), std::string::npos) << output;
    EXPECT_EQ(output.find("could not run 'PRAGMA"), std::string::npos) << output;
}

// Damage that appears while the install runs: from the first call that meets it on, every call is
// answered 503 with the store's sentence (saves and lists kept in memory too), and the log says so once.
TEST_F(InstallHardening, DamageThatAppearsWhileRunningStopsEveryAnswer) {
    const auto file = Data() / "install.sqlite";
    std::filesystem::create_directories(Data());
    {
        Vantrel::Install::InstallStore store(file);
        store.Write([](Vantrel::Install::InstallStore::Session& s) {
            for (int i = 0; i < 4000; ++i)
                s.Put("filler", std::to_string(10000 + i), std::string(1000, 'x'));
        });
    }
    ::testing::internal::CaptureStderr();
    {
        Vantrel::Install::InstallServer server({.DataFolder = Data(), .DemoData = false});
        using namespace Vantrel;
        const auto list = [&] {
            return Relay(server, Data(), "ziverur", "IOrderQueries", "ListAsync",
                         Ziverur::Application::OrderQueriesRelayClient::Contract::ListAsync, "{}");
        };
        const auto listed = list();
        ASSERT_TRUE(listed);
        EXPECT_EQ(listed->status, 200) << listed->body.substr(0, 300);
        vt::testing::OverwritePagesPastTheSecond(file);
        const std::string session =
            R"({"session":{"id":"s1","title":"After","model":"m","createdUtc":"2026-03-01T00:00:00Z",)"
            R"("updatedUtc":"2026-03-01T00:00:00Z","messages":[]}})";
        const auto save = [&] {
            return Relay(server, Data(), "chat", "IChatStore", "SaveSessionAsync",
                         Chat::Storage::ChatStoreRelayClient::Contract::SaveSessionAsync, session);
        };
        // What is kept in memory would still answer; the save meets the damage, and from then on
        // nothing answers.
        for (const auto& answer :
             {save(),
              Relay(server, Data(), "accounting", "IInvoiceQueries", "TotalsAsync",
                    Accounting::Application::InvoiceQueriesRelayClient::Contract::TotalsAsync, "{}"),
              list(), save()}) {
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->status, 503) << answer->body.substr(0, 300);
            EXPECT_NE(answer->body.find("is damaged (database disk image is malformed)"), std::string::npos)
                << answer->body.substr(0, 300);
            EXPECT_NE(answer->body.find("restore it from a copy"), std::string::npos)
                << answer->body.substr(0, 300);
        }
    }
    const auto log = ::testing::internal::GetCapturedStderr();
    size_t said = 0;
    for (auto at = log.find("is damaged"); at != std::string::npos; at = log.find("is damaged", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << log;
}

// Every id is held to the one length an id argument is held to, on save as on load, so that nothing is
// kept that could not be opened again.
TEST_F(InstallHardening, AnIdLongerThanTheInstallTakesIsRefusedOnSave) {
    Vantrel::Install::InstallServer server({.DataFolder = Data(), .DemoData = false});
    using Contract = Vantrel::Chat::Storage::ChatStoreRelayClient::Contract;
    const auto save = [&](const char* method, std::string_view contract, const std::string& args) {
        return Relay(server, Data(), "chat", "IChatStore", method, contract, args);
    };
    const auto sessionOf = [](const std::string& id) {
        return R"({"session":{"id":")" + id +
               R"(","title":"t","model":"m","createdUtc":"2026-03-01T00:00:00Z","updatedUtc":"2026-03-01T00:00:00Z","messages":[]}})";
    };
    for (const auto& [method, contract, args] :
         {std::tuple{"SaveSessionAsync", Contract::SaveSessionAsync, sessionOf(std::string(900000, 's'))},
          std::tuple{"SaveProjectAsync", Contract::SaveProjectAsync,
                     R"({"project":{"id":")" + std::string(100000, 'p') + R"(","name":"P"}})"},
          std::tuple{"SaveTombstoneAsync", Contract::SaveTombstoneAsync,
                     R"({"tombstone":{"kind":"agent","id":")" + std::string(5000, 't') +
                         R"(","deletedUtc":"2026-03-01T00:00:00Z"}})"}}) {
        const auto answer = save(method, contract, args);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400) << method << ": " << answer->body.substr(0, 300);
        EXPECT_NE(answer->body.find("holds an id longer than this install takes (4 KiB)"), std::string::npos)
            << method << ": " << answer->body.substr(0, 300);
        EXPECT_LT(answer->body.size(), 1000u);
    }
    const auto saved = save("SaveSessionAsync", Contract::SaveSessionAsync, sessionOf(std::string(4096, 's')));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->status, 200) << saved->body.substr(0, 300);
    const auto listed = save("ListSessionsAsync", Contract::ListSessionsAsync, "{}");
    ASSERT_TRUE(listed);
    EXPECT_NE(listed->body.find(std::string(4096, 's')), std::string::npos);
}

// A page's continuation is the last key it sent, and a tombstone's key is its kind and its id: one for
// an id as long as the install takes is longer than an id, and still goes back to the install.
TEST_F(InstallHardening, TheTombstonesOfTheLongestIdsAreListedPageByPage) {
    Vantrel::Install::InstallServer server({.DataFolder = Data(), .DemoData = false});
    using Contract = Vantrel::Chat::Storage::ChatStoreRelayClient::Contract;
    using Pages = Vantrel::Chat::Storage::ChatStorePagesRelayClient::Contract;
    const std::vector<std::string> ids{std::string(4096, 'a'), std::string(4096, 'b')};
    for (const auto& id : ids) {
        const auto saved = Relay(server, Data(), "chat", "IChatStore", "SaveSessionAsync", Contract::SaveSessionAsync,
                                 R"({"session":{"id":")" + id +
                                     R"(","title":"t","model":"m","createdUtc":"2026-03-01T00:00:00Z",)"
                                     R"("updatedUtc":"2026-03-01T00:00:00Z","messages":[]}})");
        ASSERT_TRUE(saved);
        ASSERT_EQ(saved->status, 200) << saved->body.substr(0, 300);
        const auto deleted = Relay(server, Data(), "chat", "IChatStore", "DeleteSessionAsync",
                                   Contract::DeleteSessionAsync, R"({"id":")" + id + R"("})");
        ASSERT_TRUE(deleted);
        ASSERT_EQ(deleted->status, 200) << deleted->body.substr(0, 300);
    }
    std::vector<std::string> listed;
    std::string continuation = "null";
    for (int page = 0; page < 3; ++page) {
        const auto answer = Relay(server, Data(), "chat", "IChatStorePages", "ListTombstonesPageAsync",
                                  Pages::ListTombstonesPageAsync,
                                  R"({"pageSize":1,"continuation":)" + continuation + "}");
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 200) << "page " << page << ": " << answer->body.substr(0, 300);
        const auto value = vt::json::Parse(answer->body).GetProperty("value");
        for (const auto& item : value.GetProperty("items").EnumerateArray())
            listed.push_back(item.GetProperty("id").GetString());
        const auto& next = value.GetProperty("continuation");
        if (next.IsNull()) break;
        continuation = next.GetRawText();
    }
    EXPECT_EQ(listed, ids);
}

TEST_F(InstallHardening, AStoreMadeByANewerBuildIsLeftAsItIs) {
    {
        InstallProcess install(Data());
        SignIn(install);
    }
    const auto store = Data() / "install.sqlite";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 999", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const auto [status, output] = RunInstall("--data " + Data().string());
    EXPECT_EQ(status, 2) << output;
    EXPECT_NE(output.find("made by a newer build"), std::string::npos) << output;
    db = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* version = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(version), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(version, 0), 999);
    sqlite3_finalize(version);
    sqlite3_close(db);
}

// Under a file-size limit the save that would pass it is refused with a sentence and HTTP 507, and the
// install goes on answering: it neither dies of the signal nor keeps part of the save.
TEST_F(InstallHardening, ASavePastTheFileSizeLimitIsRefusedAndTheInstallGoesOn) {
    {
        InstallProcess install(Data());
        SignIn(install);
    }
    // The store was left whole at the stop, so the install starts without writing past its first
    // megabyte; the saves' log then grows past it.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit limited = before;
    limited.rlim_cur = static_cast<rlim_t>(1 << 20);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::unique_ptr<InstallProcess> install;
    try {
        install = std::make_unique<InstallProcess>(Data());
    } catch (...) {
    }
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
    ASSERT_TRUE(install);
    const auto tokens = SignIn(*install);
    httplib::Client http("127.0.0.1", install->Port());
    const httplib::Headers bearer{{"Authorization", "Bearer " + tokens.Access}};
    auto tile = [&](const std::string& method, const std::string& key, const std::string& bytes) {
        return http.Post("/data/relay/call", bearer,
                         R"({"environment":"dev","module":"carrowen","port":"ITileStore","method":")" + method +
                             R"(","args":{"key":")" + key + R"(","bytes":")" + bytes + R"("}})",
                         "application/json");
    };
    // Half a megabyte of tile (the store keeps whole images alone): noise, which does not compress.
    const std::string bytes = vt::testing::Base64(vt::testing::NoisePng(320));
    int refusedAt = -1;
    for (int i = 0; i < 40 && refusedAt < 0; ++i) {
        const auto answer = tile("PutAsync", "t" + std::to_string(i), bytes);
        ASSERT_TRUE(answer) << "the install ended at save " << i;
        if (answer->status == 200) continue;
        EXPECT_EQ(answer->status, 507) << answer->body.substr(0, 300);
        EXPECT_NE(answer->body.find("could not answer"), std::string::npos) << answer->body.substr(0, 300);
        refusedAt = i;
    }
    ASSERT_GT(refusedAt, 0);
    const auto kept = tile("GetAsync", "t0", "");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->status, 200);
    EXPECT_NE(kept->body.find(bytes.substr(0, 1000)), std::string::npos);
    const auto refused = tile("GetAsync", "t" + std::to_string(refusedAt), "");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->body, "{}") << "nothing of the refused save is kept";
}

// The install keeps a client's connection across a pause of seconds, so the first call after one does
// not open a new connection; and while every worker holds a connection, an idle one lets its worker go
// to a caller that waits, well before the keep-alive time is over.
TEST_F(InstallHardening, TheInstallKeepsAConnectionAcrossAPauseOfSeconds) {
    InstallProcess install(Data());
    const std::string request = "GET /install.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    RawCaller caller(install.Port());
    ASSERT_TRUE(caller.Send(request));
    EXPECT_TRUE(caller.Receive(std::chrono::milliseconds(500)).starts_with("HTTP/1.1 200"));
    // Longer than the second connections were once kept for.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    ASSERT_TRUE(caller.Send(request));
    bool closed = false;
    EXPECT_TRUE(caller.Receive(std::chrono::milliseconds(500), &closed).starts_with("HTTP/1.1 200"));
    EXPECT_FALSE(closed);
}

// A server on four workers whose callers name themselves (X-Caller), with one address that holds the
// requests of the caller "heavy" until they are let go, and counts how many of each caller's it answers
// at once.
class SharedWorkers {
public:
    explicit SharedWorkers(size_t perCaller, size_t waiting)
        : m_server(std::make_unique<Vantrel::Install::BoundedServer>(
              Vantrel::Install::RequestLimits{.CallsPerUser = perCaller, .CallsWaitingPerUser = waiting})) {
        m_server->SetWorkers(4);
        m_server->JudgeHeadsWith([](const Vantrel::Install::HttpRequest& q, Vantrel::Install::HttpAnswer&) {
            Vantrel::Install::BoundedServer::ShareAs(q.Header("X-Caller"));
            return false;
        });
        m_server->Get("/work", [this](const Vantrel::Install::HttpRequest& q, Vantrel::Install::HttpAnswer& r) {
            const auto who = q.Header("X-Caller");
            std::unique_lock lock(m_gate);
            ++Served[who];
            Most[who] = std::max(Most[who], ++Running[who]);
            m_changed.notify_all();
            if (who == "heavy") m_changed.wait(lock, [this] { return m_released; });
            --Running[who];
            r.SetContent("done", "text/plain");
        });
        Port = m_server->Bind("127.0.0.1", 0);
        m_thread = std::thread([this] { m_server->Listen(); });
        while (!m_server->Running())
            std::this_thread::yield();
    }
    ~SharedWorkers() {
        Release();
        m_server->Stop();
        m_thread.join();
    }
    static std::string Request(const std::string& caller) {
        return "GET /work HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Caller: " + caller + "\r\nConnection: close\r\n\r\n";
    }
    // Waits (a while at most) until the caller has this many requests being answered.
    bool Answering(const std::string& caller, int count) {
        std::unique_lock lock(m_gate);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return Running[caller] == count; });
    }
    int Now(const std::string& caller) {
        std::lock_guard lock(m_gate);
        return Running[caller];
    }
    std::mutex& Gate() { return m_gate; }
    void Release() {
        {
            std::lock_guard lock(m_gate);
            m_released = true;
        }
        m_changed.notify_all();
    }

    int Port = 0;
    std::map<std::string, int> Running, Most, Served;

private:
    std::unique_ptr<Vantrel::Install::BoundedServer> m_server;
    std::thread m_thread;
    std::mutex m_gate;
    std::condition_variable m_changed;
    bool m_released = false;
};

// One caller's many requests that take long are answered two at a time, in its own share of the four
// workers: the rest wait their turn, another caller is answered meanwhile, and once let go every one of
// them is answered, never more than two at once.
TEST(BoundedServerWorkers, OneCallersManyRequestsLeaveWorkersToAnother) {
    SharedWorkers server(2, 1024);
    std::vector<std::unique_ptr<RawCaller>> heavy;
    for (int i = 0; i < 12; ++i) {
        heavy.push_back(std::make_unique<RawCaller>(server.Port));
        ASSERT_TRUE(heavy.back()->Send(SharedWorkers::Request("heavy")));
    }
    ASSERT_TRUE(server.Answering("heavy", 2));
    RawCaller light(server.Port);
    ASSERT_TRUE(light.Send(SharedWorkers::Request("light")));
    // Without the share, the heavy caller's requests hold all four workers and this one waits for them.
    const auto answer = light.Receive(std::chrono::seconds(20));
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 ")) << answer;
    EXPECT_EQ(server.Now("heavy"), 2);
    server.Release();
    for (auto& caller : heavy) {
        const auto done = caller->Receive(std::chrono::seconds(20));
        EXPECT_TRUE(done.starts_with("HTTP/1.1 200 ")) << done;
    }
    EXPECT_EQ(server.Most["heavy"], 2);
}

// Past the requests one caller may have waiting, the next is refused with a sentence and a time to try
// again; another caller's is answered all the same, and the ones that waited are answered in turn.
TEST(BoundedServerWorkers, ACallerPastItsWaitingRequestsIsToldToTryAgain) {
    SharedWorkers server(1, 2);
    std::vector<std::unique_ptr<RawCaller>> heavy;
    heavy.push_back(std::make_unique<RawCaller>(server.Port));
    ASSERT_TRUE(heavy.back()->Send(SharedWorkers::Request("heavy")));
    ASSERT_TRUE(server.Answering("heavy", 1));
    // One answered and three more: two wait, whichever came last is refused.
    for (int i = 0; i < 3; ++i) {
        heavy.push_back(std::make_unique<RawCaller>(server.Port));
        ASSERT_TRUE(heavy.back()->Send(SharedWorkers::Request("heavy")));
    }
    // The refused one hears so while the others still wait.
    std::string refusal;
    size_t refused = 0;
    for (const auto until = Clock::now() + std::chrono::seconds(20); refusal.empty() && Clock::now() < until;)
        for (size_t i = 1; i < heavy.size() && refusal.empty(); ++i)
            if (auto got = heavy[i]->Receive(std::chrono::milliseconds(20)); !got.empty()) {
                refusal = std::move(got);
                refused = i;
            }
    EXPECT_TRUE(refusal.starts_with("HTTP/1.1 503 ")) << refusal;
    EXPECT_NE(refusal.find("\r\nRetry-After: 1\r\n"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("\"error_description\":\"The install is answering as many of your calls"), std::string::npos)
        << refusal;
    RawCaller light(server.Port);
    ASSERT_TRUE(light.Send(SharedWorkers::Request("light")));
    EXPECT_TRUE(light.Receive(std::chrono::seconds(20)).starts_with("HTTP/1.1 200 "));
    server.Release();
    for (size_t i = 0; i < heavy.size(); ++i)
        if (i != refused) {
            EXPECT_TRUE(heavy[i]->Receive(std::chrono::seconds(20)).starts_with("HTTP/1.1 200 ")) << i;
        }
    EXPECT_EQ(server.Most["heavy"], 1);
}

// Requests whose callers gave up while they waited their turn are not worked on: nobody would read the
// answers, and the caller's next request would wait behind them all.
TEST(BoundedServerWorkers, RequestsWhoseCallersLeftWhileTheyWaitedAreNotWorkedOn) {
    SharedWorkers server(1, 1024);
    RawCaller first(server.Port);
    ASSERT_TRUE(first.Send(SharedWorkers::Request("heavy")));
    ASSERT_TRUE(server.Answering("heavy", 1));
    {
        std::vector<std::unique_ptr<RawCaller>> gone;
        for (int i = 0; i < 6; ++i) {
            gone.push_back(std::make_unique<RawCaller>(server.Port));
            ASSERT_TRUE(gone.back()->Send(SharedWorkers::Request("heavy")));
        }
        // They come whole before their callers close (or the front finds them gone while reading).
        for (auto& caller : gone)
            EXPECT_TRUE(caller->Receive(std::chrono::milliseconds(50)).empty());
    }
    RawCaller next(server.Port);
    ASSERT_TRUE(next.Send(SharedWorkers::Request("heavy")));
    server.Release();
    EXPECT_TRUE(first.Receive(std::chrono::seconds(20)).starts_with("HTTP/1.1 200 "));
    EXPECT_TRUE(next.Receive(std::chrono::seconds(20)).starts_with("HTTP/1.1 200 "));
    std::lock_guard lock(server.Gate());
    EXPECT_EQ(server.Served["heavy"], 2);
}

// The answers as HTTP frames them, whatever their shape: a body set whole past the piece a connection
// holds comes whole and in order, a HEAD's answer names the length with no body after it, an answer
// that carries no body names no length, and an HTTP/1.0 caller that asks to keep its connection is told
// it may and asked again on it.
TEST(BoundedServerWorkers, AnswersOfEveryShapeAreFramedAsHttpFramesThem) {
    auto server = std::make_unique<Vantrel::Install::BoundedServer>();
    server->KeepConnections(std::chrono::seconds(60));
    std::string whole(size_t(3) << 20, '\0');
    for (size_t i = 0; i < whole.size(); ++i)
        whole[i] = static_cast<char>('a' + (i * 7 + i / 1000) % 26);
    server->Get("/whole", [&](const Vantrel::Install::HttpRequest&, Vantrel::Install::HttpAnswer& r) {
        r.SetContent(whole, "application/octet-stream");
    });
    server->Get("/nothing", [](const Vantrel::Install::HttpRequest&, Vantrel::Install::HttpAnswer& r) {
        r.Status = 204;
        r.SetHeader("X-Said", "nothing");
    });
    const int port = server->Bind("127.0.0.1", 0);
    std::thread serving([&] { server->Listen(); });
    while (!server->Running())
        std::this_thread::yield();

    httplib::Client http("127.0.0.1", port);
    const auto got = http.Get("/whole");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_TRUE(got->body == whole) << "the body came as " << got->body.size() << " bytes, not whole or in order";

    RawCaller head(port);
    ASSERT_TRUE(head.Send("HEAD /whole HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
    const auto headAnswer = ReadUntilQuiet(head);
    EXPECT_TRUE(headAnswer.starts_with("HTTP/1.1 200 ")) << headAnswer;
    EXPECT_NE(headAnswer.find("\r\nContent-Length: " + std::to_string(whole.size()) + "\r\n"), std::string::npos)
        << headAnswer;
    EXPECT_TRUE(headAnswer.ends_with("\r\n\r\n")) << "a body followed the head: " << headAnswer.size() << " bytes";

    RawCaller kept(port);
    ASSERT_TRUE(kept.Send("GET /nothing HTTP/1.0\r\nConnection: keep-alive\r\n\r\n"));
    const auto first = kept.Receive(std::chrono::seconds(5));
    EXPECT_TRUE(first.starts_with("HTTP/1.1 204 ")) << first;
    EXPECT_NE(first.find("\r\nX-Said: nothing\r\n"), std::string::npos) << first;
    EXPECT_EQ(first.find("Content-Length"), std::string::npos) << first;
    EXPECT_NE(first.find("\r\nConnection: keep-alive\r\n"), std::string::npos) << first;
    ASSERT_TRUE(kept.Send("GET /nothing HTTP/1.0\r\n\r\n"));
    bool closed = false;
    const auto second = ReadUntilQuiet(kept, &closed);
    EXPECT_TRUE(second.starts_with("HTTP/1.1 204 ")) << second;
    EXPECT_NE(second.find("\r\nConnection: close\r\n"), std::string::npos) << second;
    EXPECT_TRUE(closed);

    server->Stop();
    serving.join();
}

TEST(BoundedServerWorkers, AKeptConnectionLetsItsWorkerGoToACallerThatWaits) {
    auto server = std::make_unique<Vantrel::Install::BoundedServer>();
    server->KeepConnections(std::chrono::seconds(60), 5);
    server->SetWorkers(1);
    server->Get("/hello", [](const Vantrel::Install::HttpRequest&, Vantrel::Install::HttpAnswer& r) { r.SetContent("hello", "text/plain"); });
    const int port = server->Bind("127.0.0.1", 0);
    std::thread serving([&] { server->Listen(); });
    while (!server->Running())
        std::this_thread::yield();

    RawCaller first(port);
    ASSERT_TRUE(first.Send("GET /hello HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    EXPECT_TRUE(first.Receive(std::chrono::milliseconds(500)).starts_with("HTTP/1.1 200"));
    // The one worker holds the first connection, idle now; the second caller is answered once it lets go.
    httplib::Client second("127.0.0.1", port);
    second.set_read_timeout(20, 0);
    auto answer = second.Get("/hello");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "hello");

    // A client that keeps asking on its kept connection is told, with an answer, that it closes, and
    // asks again on a new one behind the caller that waited; neither sees a call fail.
    std::atomic<bool> stop{false};
    std::atomic<int> failed{0}, asked{0};
    std::thread busy([&] {
        httplib::Client http("127.0.0.1", port);
        http.set_keep_alive(true);
        http.set_read_timeout(20, 0);
        while (!stop) {
            auto got = http.Get("/hello");
            ++asked;
            if (!got || got->body != "hello") ++failed;
        }
    });
    while (asked < 5)
        std::this_thread::yield();
    httplib::Client waiting("127.0.0.1", port);
    waiting.set_read_timeout(2, 0);
    auto served = waiting.Get("/hello");
    stop = true;
    busy.join();
    ASSERT_TRUE(served);
    EXPECT_EQ(served->body, "hello");
    EXPECT_EQ(failed, 0);

    server->Stop();
    serving.join();
}

// A server of the install's kind on one worker, with an answer of megabytes made by a provider (each
// byte telling its offset, so that a piece sent twice or left out shows) and a short one.
class LargeAnswers {
public:
    static constexpr size_t Size = size_t(3) << 20;

    explicit LargeAnswers(time_t writeTimeout, Vantrel::Install::RequestLimits limits = {})
        : m_server(std::make_unique<Vantrel::Install::BoundedServer>(limits)) {
        m_server->KeepConnections(std::chrono::seconds(60));
        m_server->SetWriteTimeout(std::chrono::seconds(writeTimeout));
        m_server->SetWorkers(1);
        m_server->Get("/large", [this](const Vantrel::Install::HttpRequest&, Vantrel::Install::HttpAnswer& r) {
            ++Made;
            r.SetContentProvider(Size, "application/octet-stream",
                                 [](size_t offset, size_t length, const Vantrel::Install::HttpAnswer::Sink& sink) {
                                     std::string piece(std::min(length, size_t(1) << 20), '\0');
                                     for (size_t i = 0; i < piece.size(); ++i)
                                         piece[i] = ByteAt(offset + i);
                                     return sink(piece);
                                 });
        });
        m_server->Get("/hello", [](const Vantrel::Install::HttpRequest&, Vantrel::Install::HttpAnswer& r) { r.SetContent("hello", "text/plain"); });
        Port = m_server->Bind("127.0.0.1", 0);
        m_thread = std::thread([this] { m_server->Listen(); });
        while (!m_server->Running())
            std::this_thread::yield();
    }
    ~LargeAnswers() {
        m_server->Stop();
        m_thread.join();
    }
    static char ByteAt(size_t offset) { return static_cast<char>('a' + (offset * 7 + offset / 1000) % 26); }

    int Port = 0;
    // How many large answers a handler has begun.
    std::atomic<int> Made{0};

private:
    std::unique_ptr<Vantrel::Install::BoundedServer> m_server;
    std::thread m_thread;
};

// Callers that ask for large answers and never read them: each has one answer under way and no more of
// its requests read, the one worker goes on to other callers, and a caller that reads at last gets every
// answer it asked for whole.
TEST(BoundedServerWorkers, CallersThatNeverReadTheirAnswersHoldNoWorker) {
    LargeAnswers server(60);
    const std::string large = "GET /large HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    std::vector<std::unique_ptr<RawCaller>> stalled;
    for (int i = 0; i < 4; ++i) {
        stalled.push_back(std::make_unique<RawCaller>(server.Port, 4096));
        ASSERT_TRUE(stalled.back()->Send(large + large + large));
    }
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (server.Made < 4 && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server.Made, 4) << "a caller that does not read its answer holds the worker";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(server.Made, 4) << "a connection had more than one answer under way";

    httplib::Client http("127.0.0.1", server.Port);
    http.set_read_timeout(5, 0);
    const auto hello = http.Get("/hello");
    ASSERT_TRUE(hello) << "a call beside callers that do not read was not answered";
    EXPECT_EQ(hello->body, "hello");

    // The first caller reads now: its three answers come whole, one after the other.
    const auto got = ReadUntilQuiet(*stalled.front());
    size_t at = 0;
    for (int answer = 0; answer < 3; ++answer) {
        ASSERT_EQ(got.compare(at, 15, "HTTP/1.1 200 OK"), 0) << "answer " << answer;
        const auto body = got.find("\r\n\r\n", at);
        ASSERT_NE(body, std::string::npos);
        at = body + 4;
        ASSERT_GE(got.size() - at, LargeAnswers::Size) << "answer " << answer << " is cut short";
        size_t wrong = 0;
        for (size_t i = 0; i < LargeAnswers::Size; ++i)
            wrong += got[at + i] != LargeAnswers::ByteAt(i);
        EXPECT_EQ(wrong, 0u) << "answer " << answer;
        at += LargeAnswers::Size;
    }
    EXPECT_EQ(at, got.size());
}

// A caller that takes nothing of its answer for the write time-out is let go.
TEST(BoundedServerWorkers, ACallerThatTakesNothingOfItsAnswerIsLetGo) {
    LargeAnswers server(1);
    RawCaller stalled(server.Port, 4096);
    ASSERT_TRUE(stalled.Send("GET /large HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    bool closed = false;
    const auto got = stalled.Receive(std::chrono::seconds(5), &closed);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(got.starts_with("HTTP/1.1 200")) << got.substr(0, 100);
    EXPECT_LT(got.size(), LargeAnswers::Size);
}

// Past the bytes of answers the server holds for callers that have stopped reading, the callers that
// have taken nothing for longest are let go, and the others' answers still come whole.
TEST(BoundedServerWorkers, PastTheAnswersHeldTheLongestStalledCallersAreLetGo) {
    LargeAnswers server(60, {.AnswerBytesHeld = 300000});
    std::vector<std::unique_ptr<RawCaller>> stalled;
    for (int i = 0; i < 6; ++i) {
        stalled.push_back(std::make_unique<RawCaller>(server.Port, 4096));
        ASSERT_TRUE(stalled.back()->Send("GET /large HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
        // One after the other, so that each has stalled before the next asks.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::vector<bool> letGo;
    for (auto& caller : stalled) {
        bool closed = false;
        const auto got = ReadUntilQuiet(*caller, &closed);
        letGo.push_back(closed && got.size() < LargeAnswers::Size);
        if (!letGo.back()) { EXPECT_GT(got.size(), LargeAnswers::Size); }
    }
    // Each holds what its socket did not take of its piece of a quarter of a megabyte, far more than
    // a sixth of the bound (how much more depends on what the kernel's buffers took at the time): the
    // oldest stalled caller goes first, the newest never.
    EXPECT_GE(std::ranges::count(letGo, true), 1);
    EXPECT_TRUE(letGo.front());
    EXPECT_FALSE(letGo.back());
}

} // namespace
