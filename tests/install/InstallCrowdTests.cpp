// The install beside callers that hold connections without finishing a request, and beside callers
// that send more body at once than it holds: a normal call is still answered, bodies past the budget are
// refused with a sentence, and the install's memory stays bounded.

#include "TestSupport/InstallSession.h"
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
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(m_port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            m_fds[i] = -1;
            return;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        m_fds[i] = fd;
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

// The peak resident size the process has reached, in MiB.
double PeakMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

class InstallCrowd : public ::testing::Test {
protected:
    vt::testing::TempDirectory temp;
};

TEST_F(InstallCrowd, ASignedInCallIsAnsweredBesideSixHundredSlowConnections) {
    InstallProcess install(temp.Path() / "install");
    const auto tokens = SignIn(install);
    SlowCrowd crowd(install.Port(), 600);
    // Long enough for every slow connection to have reached the install and begun its head or body.
    std::this_thread::sleep_for(std::chrono::seconds(2));

    std::vector<double> milliseconds;
    for (int i = 0; i < 100; ++i) {
        httplib::Client http("127.0.0.1", install.Port());
        http.set_connection_timeout(5, 0);
        http.set_read_timeout(5, 0);
        const auto started = Clock::now();
        const auto answer = http.Get("/api/me", {{"Authorization", "Bearer " + tokens.Access}});
        milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        ASSERT_TRUE(answer) << "call " << i << " was not answered within 5 seconds";
        EXPECT_EQ(answer->status, 200) << answer->body;
        // The calls go on past the time a request's head or body is given, so that the crowd's slow
        // connections are cut off and opened again meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::ranges::sort(milliseconds);
    std::printf("[ crowd    ] 600 slow connections (%zu re-opened): a signed-in call p50 %.1f ms, p99 %.1f ms, "
                "slowest %.1f ms\n",
                crowd.Reopened(), milliseconds[49], milliseconds[98], milliseconds.back());
    EXPECT_GT(crowd.Reopened(), 0u) << "no slow connection was cut off";
}

TEST_F(InstallCrowd, BodiesPastTheBudgetAreRefusedAndTheInstallsPeakStaysBounded) {
    InstallProcess install(temp.Path() / "install");
    const auto tokens = SignIn(install);
    // A call the install reads whole and then refuses for its argument's length: the body is what
    // costs, not the work.
    const std::string call = R"({"environment":"dev","module":"ziverur","port":"IPlaceQueries",)"
                             R"("method":"CatalogueAsync","contract":"x","args":{"text":")" +
                             std::string(size_t(60) << 20, 'x') + R"("}})";
    const double before = PeakMiB(install.Pid());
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
    const double after = PeakMiB(install.Pid());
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
