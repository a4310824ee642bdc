// The install beside callers that hold connections without finishing a request, beside callers that
// ask and never read the answers, and beside callers that send more body at once than it holds: a normal
// call is still answered, bodies past the budget are refused with a sentence, and the install's memory
// stays bounded.

#include "TestSupport/InstallSession.h"
#include "ProcessMemory.h"
#include "TempDirectory.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace vt::testing::install;
using Clock = std::chrono::steady_clock;

// A connection to the install on the loopback that does not wait as it sends, or -1; with
// `receiveBuffer`, the bytes its side holds unread.
int Connect(int port, int receiveBuffer = 0) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

// Connections that never finish a request, re-opened as the install lets them go: a third send nothing,
// a third drip a request's head a byte at a time, and a third send a sign-in form's head and drip its
// body.
class SlowCrowd {
public:
    SlowCrowd(int port, size_t connections) : m_port(port), m_fds(connections, -1) {
        for (size_t i = 0; i < m_fds.size(); ++i)
            Open(i);
        m_thread = std::thread([this] { Keep(); });
    }
    ~SlowCrowd() {
        m_stop = true;
        m_thread.join();
        for (const int fd : m_fds)
            if (fd >= 0) ::close(fd);
    }
    size_t Reopened() const { return m_reopened; }

private:
    void Open(size_t i) {
        const int fd = Connect(m_port);
        m_fds[i] = fd;
        if (fd < 0) return;
        if (i % 3 == 2) {
            const std::string head = "POST /local/oauth2/v2.0/token HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                     "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 60000\r\n\r\n";
            ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
        }
    }

    void Keep() {
        static constexpr std::string_view Head = "GET /api/me HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
        std::vector<size_t> sent(m_fds.size(), 0);
        while (!m_stop) {
            for (size_t i = 0; i < m_fds.size() && !m_stop; ++i) {
                if (m_fds[i] < 0) {
                    Open(i);
                    sent[i] = 0;
                    ++m_reopened;
                    continue;
                }
                char buffer[4096];
                const auto n = ::recv(m_fds[i], buffer, sizeof buffer, MSG_DONTWAIT);
                bool gone = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
                if (!gone && i % 3 != 0) {
                    const char byte = i % 3 == 1 ? (sent[i] < Head.size() ? Head[sent[i]] : 'x') : 'a';
                    gone = ::send(m_fds[i], &byte, 1, MSG_NOSIGNAL) != 1;
                    ++sent[i];
                }
                if (gone) {
                    ::close(m_fds[i]);
                    m_fds[i] = -1;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    }

    int m_port;
    std::vector<int> m_fds;
    std::atomic<bool> m_stop{false};
    std::atomic<size_t> m_reopened{0};
    std::thread m_thread;
};

// Connections that ask for a list again and again without reading an answer, as a caller whose side of
// the connection holds only a few kilobytes: fifty calls at once, then one more a second.
class DeafCrowd {
public:
    DeafCrowd(int port, size_t connections, const std::string& token) {
        const std::string call = R"({"environment":"dev","module":"ziverur","port":"IOrderQueries",)"
                                 R"("method":"ListAsync","contract":"c0c3bb51abc8c34e","args":{}})";
        m_request = "POST /data/relay/call HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token +
                    "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(call.size()) +
                    "\r\n\r\n" + call;
        std::string fifty;
        for (int i = 0; i < 50; ++i)
            fifty += m_request;
        for (size_t i = 0; i < connections; ++i) {
            const int fd = Connect(port, 4096);
            if (fd < 0) continue;
            ::send(fd, fifty.data(), fifty.size(), MSG_NOSIGNAL);
            m_fds.push_back(fd);
        }
        m_thread = std::thread([this] {
            while (!m_stop) {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                for (const int fd : m_fds)
                    ::send(fd, m_request.data(), m_request.size(), MSG_NOSIGNAL);
            }
        });
    }
    ~DeafCrowd() {
        m_stop = true;
        m_thread.join();
        for (const int fd : m_fds)
            ::close(fd);
    }
    size_t Connected() const { return m_fds.size(); }

private:
    std::string m_request;
    std::vector<int> m_fds;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class InstallCrowd : public ::testing::Test {
protected:
    vt::testing::TempDirectory temp;

    // Signed-in calls a tenth of a second apart, each on a new connection and each to be answered
    // within 5 seconds: their times in milliseconds, shortest first (fewer when one failed).
    static std::vector<double> TimedCalls(const InstallProcess& install, const Tokens& tokens, int calls) {
        std::vector<double> milliseconds;
        for (int i = 0; i < calls; ++i) {
            httplib::Client http("127.0.0.1", install.Port());
            http.set_connection_timeout(5, 0);
            http.set_read_timeout(5, 0);
            const auto started = Clock::now();
            const auto answer = http.Get("/api/me", {{"Authorization", "Bearer " + tokens.Access}});
            milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
            EXPECT_TRUE(answer) << "call " << i << " was not answered within 5 seconds";
            if (!answer) break;
            EXPECT_EQ(answer->status, 200) << answer->body;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::ranges::sort(milliseconds);
        return milliseconds;
    }
};

TEST_F(InstallCrowd, ASignedInCallIsAnsweredBesideSixHundredSlowConnections) {
    InstallProcess install(temp.Path() / "install");
    const auto tokens = SignIn(install);
    SlowCrowd crowd(install.Port(), 600);
    // Long enough for every slow connection to have reached the install and begun its head or body.
    std::this_thread::sleep_for(std::chrono::seconds(2));

    // The calls go on past the time a request's head or body is given, so that the crowd's slow
    // connections are cut off and opened again meanwhile.
    const auto milliseconds = TimedCalls(install, tokens, 100);
    ASSERT_EQ(milliseconds.size(), 100u);
    std::printf("[ crowd    ] 600 slow connections (%zu re-opened): a signed-in call p50 %.1f ms, p99 %.1f ms, "
                "slowest %.1f ms\n",
                crowd.Reopened(), milliseconds[49], milliseconds[98], milliseconds.back());
    EXPECT_GT(crowd.Reopened(), 0u) << "no slow connection was cut off";
}

// More callers that never read their lists than the install has workers: a signed-in call is still
// answered at once.
TEST_F(InstallCrowd, ASignedInCallIsAnsweredBesideTwoHundredCallersThatNeverRead) {
    InstallProcess install(temp.Path() / "install");
    const auto tokens = SignIn(install);
    DeafCrowd crowd(install.Port(), 200, tokens.Access);
    ASSERT_EQ(crowd.Connected(), 200u);
    // Long enough for every caller's first list to have been made and to have stopped going out.
    std::this_thread::sleep_for(std::chrono::seconds(2));

    const auto milliseconds = TimedCalls(install, tokens, 30);
    ASSERT_EQ(milliseconds.size(), 30u);
    std::printf("[ deaf     ] 200 callers that never read: a signed-in call p50 %.1f ms, slowest %.1f ms\n",
                milliseconds[15], milliseconds.back());
}

TEST_F(InstallCrowd, BodiesPastTheBudgetAreRefusedAndTheInstallsPeakStaysBounded) {
    InstallProcess install(temp.Path() / "install");
    const auto tokens = SignIn(install);
    // A call the install reads whole and then refuses for its argument's length: the body is what
    // costs, not the work.
    const std::string call = R"({"environment":"dev","module":"ziverur","port":"IPlaceQueries",)"
                             R"("method":"CatalogueAsync","contract":"x","args":{"text":")" +
                             std::string(size_t(60) << 20, 'x') + R"("}})";
    const double before = vt::testing::PeakResidentMiB(install.Pid());
    constexpr int Callers = 8;
    std::latch start(Callers);
    std::atomic<int> refused{0}, read{0}, failed{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < Callers; ++i)
        callers.emplace_back([&] {
            httplib::Client http("127.0.0.1", install.Port());
            http.set_read_timeout(60, 0);
            http.set_write_timeout(60, 0);
            start.arrive_and_wait();
            const auto answer = http.Post(
                "/data/relay/call", {{"Authorization", "Bearer " + tokens.Access}}, call.size(),
                [&](size_t offset, size_t length, httplib::DataSink& sink) {
                    return sink.write(call.data() + offset, std::min(length, size_t(1) << 20));
                },
                "application/json");
            if (!answer) {
                ++failed;
            } else if (answer->status == 503) {
                ++refused;
                EXPECT_EQ(answer->get_header_value("Retry-After"), "1");
                EXPECT_NE(answer->body.find("send this one again in a moment"), std::string::npos) << answer->body;
            } else {
                ++read;
                EXPECT_EQ(answer->status, 400) << answer->body.substr(0, 300);
            }
        });
    for (auto& caller : callers)
        caller.join();
    const double after = vt::testing::PeakResidentMiB(install.Pid());
    std::printf("[ budget   ] %d bodies of 60 MiB at once: %d read, %d refused 503, %d failed; "
                "install peak %.0f -> %.0f MiB\n",
                Callers, read.load(), refused.load(), failed.load(), before, after);
    EXPECT_EQ(failed, 0);
    EXPECT_GE(read, 1);
    EXPECT_GE(refused, 1);
    // Two bodies of the budget in flight, each held about twice over as it is parsed: never the eight.
    EXPECT_LT(after - before, 320.0);
    // Once the bodies are answered the budget is free again.
    httplib::Client http("127.0.0.1", install.Port());
    const auto again = http.Post("/data/relay/call", {{"Authorization", "Bearer " + tokens.Access}}, call,
                                 "application/json");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 400) << again->body.substr(0, 300);
}

} // namespace
