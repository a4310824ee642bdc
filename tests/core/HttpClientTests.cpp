/*
 * Runs HttpClient over CurlHandler against small servers on the loopback interface, so real
 * connections, redirects and TLS handshakes are involved. Each fixture maps paths to lambdas that
 * echo what arrived, stall, stream or redirect, and the tests compare what the client makes of it.
 * Blocking routes wait on events that the test or TearDown sets, so tests control the order of
 * things and need few pauses. The four fixtures cover plain requests, streamed bodies, redirects
 * and certificates.
 */
#include "LoopbackHttpServer.h"
#include "TempDirectory.h"

#include "vt/clock.h"
#include "vt/http.h"
#include "vt/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace vt::http;
using vt::testing::LoopbackHttpServer;
using vt::testing::LoopbackRequest;
using vt::testing::LoopbackResponse;

// Guards against a hung test only; nothing waits for it to pass.
constexpr std::chrono::seconds Patience{20};

// Runs the action and keeps what it throws, whatever its type, so that a test can look at the same
// failure several times. Null means that nothing was thrown.
template <class F> std::exception_ptr CaptureFailure(F&& action) {
    try {
        action();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Gives a typed view of a captured exception by rethrowing it and catching it by reference, so
// base types match as well. Another type ends in the runtime_error below, which names what was
// really thrown and fails the test.
template <class E> const E& As(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const E& e) {
        return e; // the object lives as long as `error` does
    } catch (...) {
    }
    throw std::runtime_error("The exception is not of the expected type: " + vt::TypeFullNameOf(error));
}

// Gives each test a running server with the common routes, and a client whose base address points
// at it.
class HttpClientTests : public ::testing::Test {
protected:
    void SetUp() override {
        m_server.Map("GET", "/hello",
                     [](const LoopbackRequest&, LoopbackResponse& response) { response.Body = "hello"; });
        // Lists those of the five headers that arrived, in the order of this list and not in that
        // of the request, so tests can compare the whole text.
        m_server.Map("GET", "/echo-headers", [](const LoopbackRequest& request, LoopbackResponse& response) {
            for (const char* name : {"X-Trace", "Authorization", "Accept", "Expect", "User-Agent"})
                if (request.HasHeader(name))
                    response.Body += std::string(name) + "=" + request.Header(name) + "\n";
            // X-Multi comes twice on purpose, and Content-Language describes the body; the header
            // test checks where each of them ends up.
            response.Headers = {{"X-Multi", "a"}, {"X-Multi", "b"}, {"Content-Language", "en"}};
        });
        // Answers with method, content type and body, separated by single spaces. The separators
        // stay when a part is empty: a DELETE without content gives the word followed by two
        // spaces.
        for (const char* method : {"POST", "PUT", "DELETE"}) {
            m_server.Map(method, "/echo-body",
                         [](const LoopbackRequest& request, LoopbackResponse& response) {
                             response.Body =
                                 request.Method + " " + request.Header("Content-Type") + " " + request.Body;
                         });
        }
        m_server.Map("GET", "/block", [this](const LoopbackRequest&, LoopbackResponse& response) {
            // Signals before it blocks, so a test that waits for this knows that its request has
            // reached the server and is still unanswered.
            m_requestArrived.Set();
            m_release.Wait(Patience);
            response.Body = "late";
        });
        m_server.Start();
        m_client.SetBaseAddress(vt::Uri(m_server.BaseAddress()));
    }

    void TearDown() override {
        // Set before the server is stopped, so a route still held in /block can return now instead
        // of sitting out its 20 seconds.
        m_release.Set();
        m_server.Stop();
    }

    LoopbackHttpServer m_server;
    HttpClient m_client{std::make_shared<CurlHandler>()};
    vt::ManualResetEvent m_requestArrived;
    // Stays set once it is set, so a later request to /block in the same test would pass straight
    // through.
    vt::ManualResetEvent m_release;
};

TEST_F(HttpClientTests, ReportsStatusCodesAndReasons) {
    struct Case {
        int status;
        HttpStatusCode code;
        bool success;
        const char* reason;
    };
    // 299 has no name in the enumeration: the number must come through as it is and still count as
    // success, and its reason is not checked.
    const Case cases[] = {
        {200, HttpStatusCode::OK, true, "OK"},
        {201, HttpStatusCode::Created, true, "Created"},
        {204, HttpStatusCode::NoContent, true, "No Content"},
        {299, static_cast<HttpStatusCode>(299), true, ""},
        {401, HttpStatusCode::Unauthorized, false, "Unauthorized"},
        {403, HttpStatusCode::Forbidden, false, "Forbidden"},
        {404, HttpStatusCode::NotFound, false, "Not Found"},
        {500, HttpStatusCode::InternalServerError, false, "Internal Server Error"},
        {503, HttpStatusCode::ServiceUnavailable, false, "Service Unavailable"},
    };
    for (const auto& c : cases) {
        // Called again in every round and once more in TearDown, so stopping a stopped server has
        // to be harmless.
        m_server.Stop();
        LoopbackHttpServer server;
        server.Map("GET", "/status",
                   [&](const LoopbackRequest&, LoopbackResponse& response) { response.Status = c.status; });
        server.Start();
        SCOPED_TRACE(c.status);
        // A full address, because the client's base address still points at the server that was
        // stopped.
        auto response = m_client.GetAsync(server.BaseAddress() + "status").GetResult();
        EXPECT_EQ(response->StatusCode(), c.code);
        EXPECT_EQ(response->IsSuccessStatusCode(), c.success);
        if (*c.reason) {
            EXPECT_EQ(response->ReasonPhrase(), c.reason);
        }
    }
}

TEST_F(HttpClientTests, EnsureSuccessStatusCodeNamesTheStatus) {
    // No route has this path, so the server answers 404. GetAsync hands that back as a normal
    // response; the exception comes only from asking for success.
    auto response = m_client.GetAsync("missing").GetResult();
    auto error = CaptureFailure([&] { response->EnsureSuccessStatusCode(); });
    const auto& e = As<vt::HttpRequestException>(error);
    EXPECT_EQ(e.Message(), "Response status code does not indicate success: 404 (Not Found).");
    EXPECT_EQ(e.StatusCode(), 404);

    // GetStringAsync returns just the text and has no response to show the status on, so it throws
    // by itself, with the same status in the exception.
    auto stringError = CaptureFailure([&] { (void)m_client.GetStringAsync("missing").GetResult(); });
    EXPECT_EQ(As<vt::HttpRequestException>(stringError).StatusCode(), 404);
    // The failures before must not spoil the client for the next request.
    EXPECT_EQ(m_client.GetStringAsync("hello").GetResult(), "hello");
}

TEST_F(HttpClientTests, SendsAndReceivesHeaders) {
    m_client.DefaultRequestHeaders().Add("X-Trace", "default");
    m_client.DefaultRequestHeaders().Add("User-Agent", "carrowen-test");
    auto request = std::make_shared<HttpRequestMessage>(HttpMethod::Get(), "echo-headers");
    request->Headers().Add("x-trace", "mine"); // the request's own value wins over the default
    auto response = m_client.SendAsync(request).GetResult();

    std::string echoed = response->Content()->ReadAsStringAsync().GetResult();
    // Nothing the caller did not ask for: curl's default Accept and Expect stay out.
    EXPECT_EQ(echoed, "X-Trace=mine\nUser-Agent=carrowen-test\n");
    // Both values are kept in the order they came, and names are found whatever their case.
    EXPECT_EQ(response->Headers().GetValues("x-multi"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(response->Headers().GetJoined("X-MULTI"), "a, b");
    // Headers that describe the body are kept with the content and not with the response:
    // Content-Type is absent here and present below, while X-Multi is the reverse case.
    EXPECT_FALSE(response->Headers().Contains("Content-Type"));
    EXPECT_EQ(response->Content()->Headers().GetJoined("content-language"), "en");
    ASSERT_TRUE(response->Content()->Headers().ContentType());
    EXPECT_EQ(response->Content()->Headers().ContentType()->MediaType, "text/plain");
    EXPECT_EQ(response->Content()->Headers().ContentLength(), static_cast<int64_t>(echoed.size()));
    // Asking for the values of an absent header is an error and not an empty list; Contains is the
    // way to test for one.
    EXPECT_THROW((void)response->Headers().GetValues("X-Absent"), vt::InvalidOperationException);
    // A line break would end this header and start another one on the wire, so the value is
    // refused when it is added, before anything is sent.
    EXPECT_THROW(request->Headers().Add("X-Bad", "a\r\nInjected: yes"), vt::ArgumentException);
}

TEST_F(HttpClientTests, SendsBodiesWithTheirMethod) {
    auto post =
        m_client.PostAsync("echo-body", std::make_shared<StringContent>("{\"a\":1}", "application/json"))
            .GetResult();
    EXPECT_EQ(post->Content()->ReadAsStringAsync().GetResult(),
              "POST application/json; charset=utf-8 {\"a\":1}");

    // The zero in the middle shows that the body is passed on by its length and not cut off like a
    // C string.
    std::vector<uint8_t> bytes{'x', 0, 'y'};
    // Byte content brings no content type of its own, which is why two spaces stand in a row in
    // the expected bytes.
    auto put = m_client.PutAsync("echo-body", std::make_shared<ByteArrayContent>(bytes)).GetResult();
    EXPECT_EQ(put->Content()->ReadAsByteArrayAsync().GetResult(),
              (std::vector<uint8_t>{'P', 'U', 'T', ' ', ' ', 'x', 0, 'y'}));

    auto removed = m_client.DeleteAsync("echo-body").GetResult();
    EXPECT_EQ(removed->Content()->ReadAsStringAsync().GetResult(), "DELETE  ");
}

// One request after another reuses the same curl handle: what one request set (its method, body,
// headers, time-out) never carries over into the next.
TEST_F(HttpClientTests, EachRequestSendsOnlyItsOwnMethodBodyAndHeaders) {
    // One request and the complete answer expected for it; timeLimited chooses between two clients
    // that differ in their time-out.
    struct Step {
        const char* method;
        const char* path;
        const char* body; // null: no content
        const char* trace; // null: no X-Trace header
        bool timeLimited;
        const char* expected;
    };
    // Neighbouring steps are chosen so that a leftover would show: a longer body after a shorter
    // one, a GET after a POST, a request without X-Trace after one with it, and a POST without
    // content after a PUT with some.
    const Step steps[] = {
        {"POST", "echo-body", "first", nullptr, true, "POST text/plain; charset=utf-8 first"},
        {"POST", "echo-body", "second, longer", nullptr, true, "POST text/plain; charset=utf-8 second, longer"},
        {"GET", "echo-headers", nullptr, "one", false, "X-Trace=one\n"},
        {"GET", "echo-headers", nullptr, nullptr, true, ""},
        {"GET", "echo-headers", nullptr, "two", true, "X-Trace=two\n"},
        {"PUT", "echo-body", "put", nullptr, false, "PUT text/plain; charset=utf-8 put"},
        {"POST", "echo-body", nullptr, nullptr, true, "POST  "},
        {"DELETE", "echo-body", nullptr, nullptr, false, "DELETE  "},
        {"GET", "hello", nullptr, nullptr, true, "hello"},
        {"POST", "echo-body", "last", "three", false, "POST text/plain; charset=utf-8 last"},
    };
    // Has no time-out at all, so requests with a deadline and without one alternate through the
    // table.
    HttpClient unlimited{std::make_shared<CurlHandler>()};
    unlimited.SetBaseAddress(vt::Uri(m_server.BaseAddress()));
    unlimited.SetTimeout(vt::TimeSpan::InfiniteTimeSpan());
    // The second round puts the first step behind the last one, so that it too is tried after
    // another request.
    for (int round = 0; round < 2; ++round) {
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string(step.method) + " " + step.path + " " + (step.body ? step.body : "-"));
            auto request = std::make_shared<HttpRequestMessage>(HttpMethod(step.method), step.path);
            if (step.body) request->SetContent(std::make_shared<StringContent>(step.body));
            if (step.trace) request->Headers().Add("X-Trace", step.trace);
            auto& client = step.timeLimited ? m_client : unlimited;
            // Each request is finished before the next one starts.
            auto response = client.SendAsync(request).GetResult();
            EXPECT_EQ(response->Content()->ReadAsStringAsync().GetResult(), step.expected);
        }
    }
}

TEST_F(HttpClientTests, ResolvesRelativeUrisAgainstTheBaseAddress) {
    HttpClient bare(std::make_shared<CurlHandler>());
    // Without a base address there is nothing to resolve "hello" against, and the message has to
    // name the property that is missing.
    auto error = CaptureFailure([&] { (void)bare.GetAsync("hello").GetResult(); });
    EXPECT_NE(As<vt::InvalidOperationException>(error).Message().find("BaseAddress"), std::string::npos);

    // Resolving replaces what follows the last slash of the base: with ignored-segment at its end,
    // "hello" still becomes /hello at the root.
    bare.SetBaseAddress(vt::Uri(m_server.BaseAddress() + "ignored-segment"));
    EXPECT_EQ(bare.GetStringAsync("hello").GetResult(), "hello");
    // A full address is used as it stands and the base plays no part.
    EXPECT_EQ(bare.GetStringAsync(m_server.BaseAddress() + "hello").GetResult(), "hello");
}

TEST_F(HttpClientTests, ARelativeAddressFollowsAChangedBaseAddress) {
    LoopbackHttpServer other;
    other.Map("GET", "/hello",
              [](const LoopbackRequest&, LoopbackResponse& response) { response.Body = "other"; });
    other.Start();
    // The same text is resolved three times, with the base changed in between and then changed
    // back. An address remembered for "hello" without its base would bring the body of the wrong
    // server.
    EXPECT_EQ(m_client.GetStringAsync("hello").GetResult(), "hello");
    m_client.SetBaseAddress(vt::Uri(other.BaseAddress()));
    EXPECT_EQ(m_client.GetStringAsync("hello").GetResult(), "other");
    m_client.SetBaseAddress(vt::Uri(m_server.BaseAddress()));
    EXPECT_EQ(m_client.GetStringAsync("hello").GetResult(), "hello");
    other.Stop();
}

TEST_F(HttpClientTests, DecodesTextByTheContentTypeCharset) {
    struct Case {
        const char* contentType;
        std::string body;
        std::string text;
    };
    // Without a charset the body is read as UTF-8. In ISO-8859-1 the single byte E9 becomes the
    // two bytes C3 A9. The byte FF is not valid UTF-8 and turns into the replacement character EF
    // BF BD, and a byte order mark at the start is dropped. The charset may also stand in quotes.
    const Case cases[] = {
        {"text/plain; charset=utf-8", "caf\xC3\xA9", "caf\xC3\xA9"},
        {"text/plain", "caf\xC3\xA9", "caf\xC3\xA9"},
        {"text/plain; charset=ISO-8859-1", "caf\xE9", "caf\xC3\xA9"},
        {"text/plain; charset=\"utf-8\"", "bad\xFF!", "bad\xEF\xBF\xBD!"},
        {"application/json", "\xEF\xBB\xBF{}", "{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contentType);
        m_server.Stop();
        LoopbackHttpServer server;
        server.Map("GET", "/text", [&](const LoopbackRequest&, LoopbackResponse& response) {
            response.ContentType = c.contentType;
            response.Body = c.body;
        });
        server.Start();
        auto response = m_client.GetAsync(server.BaseAddress() + "text").GetResult();
        EXPECT_EQ(response->Content()->ReadAsStringAsync().GetResult(), c.text);
    }
}

TEST_F(HttpClientTests, TimeOutIsACancellationThatIsNotTheCallers) {
    m_client.SetTimeout(vt::TimeSpan::FromMilliseconds(200));
    vt::CancellationTokenSource caller;
    // The route holds its answer until TearDown, so within the test nothing but the time-out can
    // end the request.
    auto error = CaptureFailure([&] { (void)m_client.GetAsync("block", caller.Token()).GetResult(); });
    const auto& canceled = As<vt::TaskCanceledException>(error);
    EXPECT_EQ(canceled.Message(),
              "The request was canceled due to the configured HttpClient.Timeout of 0.2 seconds elapsing.");
    // A time-out and a cancellation by the caller have the same exception type. What tells them
    // apart is the token, which is not the caller's here, and the inner TimeoutException.
    EXPECT_FALSE(canceled.CancellationToken() == caller.Token());
    EXPECT_FALSE(caller.IsCancellationRequested());
    ASSERT_TRUE(canceled.InnerException());
    EXPECT_EQ(vt::TypeFullNameOf(canceled.InnerException()), "System.TimeoutException");
}

TEST_F(HttpClientTests, TimeOutCoversABodyThatStallsAfterItsHeaders) {
    m_server.Map("GET", "/stall", [this](const LoopbackRequest&, LoopbackResponse& response) {
        response.Stream = [this](const std::function<bool(std::string_view)>& write) {
            // Sends the headers and a first piece, then stalls, so the time-out has to strike
            // while the body is being read.
            write("the start");
            m_release.Wait(Patience);
        };
    });
    m_client.SetTimeout(vt::TimeSpan::FromMilliseconds(300));
    // GetStringAsync is complete only with the whole body, so the 300 ms keep running after the
    // headers have arrived.
    auto error = CaptureFailure([&] { (void)m_client.GetStringAsync("stall").GetResult(); });
    const auto& canceled = As<vt::TaskCanceledException>(error);
    EXPECT_EQ(canceled.Message(),
              "The request was canceled due to the configured HttpClient.Timeout of 0.3 seconds elapsing.");
    EXPECT_EQ(vt::TypeFullNameOf(canceled.InnerException()), "System.TimeoutException");
}

// A handler that never answers, for the time-out of a chain that does not end in the network.
class SilentHandler : public HttpMessageHandler {
public:
    vt::Task<std::shared_ptr<HttpResponseMessage>> SendAsync(std::shared_ptr<HttpRequestMessage>,
                                                             vt::CancellationToken cancellation) override {
        // Nothing ever sets a result, so cancellation is the only way for this task to end.
        vt::TaskCompletionSource<std::shared_ptr<HttpResponseMessage>> never;
        // The registration is a local of the coroutine and so stays in force for as long as the
        // wait below lasts. The completion source is captured by copy, and canceling the copy must
        // end the task awaited here.
        auto registration = cancellation.Register([never]() mutable { never.TrySetCanceled(); });
        co_return co_await never.Task();
    }
};

TEST_F(HttpClientTests, TheNetworkKeepsTheTimeOutWithoutATimerAndOtherHandlersGetOne) {
    // Over the network the transfer keeps the deadline: no timer waits for a request in flight.
    const size_t timersBefore = vt::detail::ScheduledSystemTimerCount();
    // Started but not waited for, so the timers can be counted while the request is still open.
    auto sending = m_client.GetAsync("block");
    // Only when the server has the request is it surely in flight; counting sooner could miss a
    // timer that was yet to be set.
    ASSERT_TRUE(m_requestArrived.Wait(Patience));
    EXPECT_EQ(vt::detail::ScheduledSystemTimerCount(), timersBefore);
    m_release.Set();
    EXPECT_EQ(sending.GetResult()->Content()->ReadAsStringAsync().GetResult(), "late");

    HttpClient silent(std::make_shared<SilentHandler>());
    // Needed only to resolve "hello"; SilentHandler sends nothing to that server.
    silent.SetBaseAddress(vt::Uri(m_server.BaseAddress()));
    // This handler knows no deadline, so the client has to cancel it from outside, and the message
    // must read the same as for a network transfer.
    silent.SetTimeout(vt::TimeSpan::FromMilliseconds(100));
    auto error = CaptureFailure([&] { (void)silent.GetAsync("hello").GetResult(); });
    EXPECT_EQ(As<vt::TaskCanceledException>(error).Message(),
              "The request was canceled due to the configured HttpClient.Timeout of 0.1 seconds elapsing.");
}

// The client's own work continues on the network's thread, the caller's never does: a caller that
// waits for another request inside its continuation would otherwise wait for itself.
TEST_F(HttpClientTests, CallersContinueOffTheNetworkThread) {
    vt::ManualResetEvent done;
    std::string bodies;
    // The lambda outlives its coroutine: a coroutine reads its captures through the closure object.
    auto body = [&]() -> vt::Task<> {
        bodies = co_await m_client.GetStringAsync("hello");
        // Blocks on purpose in the code that follows the co_await. The second request can finish
        // only if this is not the thread that moves the transfers.
        bodies += m_client.GetStringAsync("hello").GetResult();
        done.Set();
    };
    auto caller = body();
    // The limited wait comes first, so a deadlock fails here after 20 seconds instead of hanging
    // in the Wait below.
    ASSERT_TRUE(done.Wait(Patience));
    caller.Wait();
    EXPECT_EQ(bodies, "hellohello");
}

// Callers on many threads at once, some answered at once and some after a pause longer than a caller
// waits on its own request: whoever drives the transfers, each caller gets its own answer.
TEST_F(HttpClientTests, CallersOnManyThreadsEachGetTheirOwnAnswer) {
    m_server.Stop();
    LoopbackHttpServer server;
    server.Map("GET", "/echo", [](const LoopbackRequest& request, LoopbackResponse& response) {
        // A fifth of the requests are answered late, so quick and slow ones overlap across the
        // threads.
        if (request.Target.ends_with("slow")) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        response.Body = request.Target;
    });
    server.Start();
    // Counted here and checked on the test's own thread after the joins.
    std::atomic<int> wrong{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 8; ++t)
        callers.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                // No two requests share a target, so an answer given to the wrong caller is
                // noticed. Thread 3 in round 5, for example, asks for /echo?n=305slow.
                const auto target = "/echo?n=" + std::to_string(t * 100 + i) + (i % 5 == 0 ? "slow" : "");
                // The base address already ends in a slash, so the one at the start of the target
                // is cut off.
                if (m_client.GetStringAsync(server.BaseAddress() + target.substr(1)).GetResult() != target)
                    ++wrong;
            }
        });
    for (auto& caller : callers)
        caller.join();
    EXPECT_EQ(wrong, 0);
}

TEST_F(HttpClientTests, DefaultTimeOutIsOneHundredSeconds) {
    EXPECT_EQ(m_client.Timeout(), vt::TimeSpan::FromSeconds(100));
    // Zero is refused and does not mean "no limit"; InfiniteTimeSpan is the value for that.
    EXPECT_THROW(m_client.SetTimeout(vt::TimeSpan::Zero()), vt::ArgumentOutOfRangeException);
    m_client.SetTimeout(vt::TimeSpan::InfiniteTimeSpan());
    EXPECT_EQ(m_client.Timeout(), vt::TimeSpan::InfiniteTimeSpan());
}

TEST_F(HttpClientTests, CallerCancellationCarriesTheCallersToken) {
    vt::CancellationTokenSource caller;
    auto sending = m_client.GetAsync("block", caller.Token());
    // Makes sure that the cancellation meets a request in flight and not one that has yet to
    // start.
    ASSERT_TRUE(m_requestArrived.Wait(Patience));
    caller.Cancel();
    auto error = CaptureFailure([&] { (void)sending.GetResult(); });
    // The token in the exception tells the caller that this was its own cancellation, in contrast
    // to a time-out.
    EXPECT_TRUE(As<vt::TaskCanceledException>(error).CancellationToken() == caller.Token());
    EXPECT_TRUE(sending.IsCanceled());

    vt::CancellationTokenSource already;
    // Canceled before the call: the request must end in the same way, although its route would
    // have answered at once.
    already.Cancel();
    auto early = CaptureFailure([&] { (void)m_client.GetAsync("hello", already.Token()).GetResult(); });
    EXPECT_TRUE(As<vt::TaskCanceledException>(early).CancellationToken() == already.Token());
}

TEST_F(HttpClientTests, RefusedConnectionIsAnHttpRequestException) {
    // A port on which nobody listens, so the connection attempt is refused quickly and needs no
    // time-out.
    int port = LoopbackHttpServer::ClosedPort();
    auto error = CaptureFailure(
        [&] { (void)m_client.GetAsync("http://127.0.0.1:" + std::to_string(port) + "/").GetResult(); });
    const auto& e = As<vt::HttpRequestException>(error);
    EXPECT_EQ(e.Message(), "Connection refused (127.0.0.1:" + std::to_string(port) + ")");
    EXPECT_EQ(e.HttpRequestError(), vt::HttpRequestError::ConnectionError);
    // No answer came, so there is no status to report; the kind of failure is told by
    // HttpRequestError.
    EXPECT_FALSE(e.StatusCode());
}

TEST_F(HttpClientTests, NonHttpSchemesAreNotSupported) {
    // Refused for its scheme, with an exception type that differs from that of a failed
    // connection.
    auto error = CaptureFailure([&] { (void)m_client.GetAsync("ftp://127.0.0.1/x").GetResult(); });
    EXPECT_EQ(As<vt::NotSupportedException>(error).Message(), "The 'ftp' scheme is not supported.");
}

// A delegating handler that signs every request.
class BearerHandler : public DelegatingHandler {
public:
    using DelegatingHandler::DelegatingHandler;
    vt::Task<std::shared_ptr<HttpResponseMessage>> SendAsync(std::shared_ptr<HttpRequestMessage> request,
                                                             vt::CancellationToken cancellation) override {
        // Set on the request itself before it is passed to the inner handler, so that the next
        // handler already sees it.
        request->Headers().SetAuthorization(AuthenticationHeaderValue{"Bearer", "token-1"});
        return DelegatingHandler::SendAsync(std::move(request), std::move(cancellation));
    }
};

TEST_F(HttpClientTests, DelegatingHandlerChangesRequestsOnTheWay) {
    HttpClient client(std::make_shared<BearerHandler>(std::make_shared<CurlHandler>()));
    client.SetBaseAddress(vt::Uri(m_server.BaseAddress()));
    // The exact text shows that the handler added its one header and that nothing else from the
    // list was sent.
    EXPECT_EQ(client.GetStringAsync("echo-headers").GetResult(), "Authorization=Bearer token-1\n");

    // Built without an inner handler, so there is nobody to pass the request to; that must surface
    // as an error.
    HttpClient unchained(std::make_shared<BearerHandler>());
    unchained.SetBaseAddress(vt::Uri(m_server.BaseAddress()));
    EXPECT_THROW((void)unchained.GetStringAsync("hello").GetResult(), vt::InvalidOperationException);
}

// Starts no server in a SetUp: the tests map routes that use their own local variables and then
// start it themselves.
class HttpStreamingTests : public ::testing::Test {
protected:
    void TearDown() override {
        // Frees a streaming route that still waits before the server is stopped.
        m_release.Set();
        m_server.Stop();
    }

    LoopbackHttpServer m_server;
    HttpClient m_client{std::make_shared<CurlHandler>()};
    vt::ManualResetEvent m_release;
};

TEST_F(HttpStreamingTests, ReadsServerSentLinesAsTheyArrive) {
    vt::ManualResetEvent firstRead;
    m_server.Map("GET", "/events", [&](const LoopbackRequest&, LoopbackResponse& response) {
        response.ContentType = "text/event-stream";
        response.Stream = [&](const std::function<bool(std::string_view)>& write) {
            write("data: one\n\n");
            // The rest only after the client read the first event: the body really streams.
            firstRead.Wait(Patience);
            // One line split over two writes, ended by CR LF, followed by a last line with no
            // ending at all. The reader has to join the pieces, accept both kinds of line end and
            // still deliver the unfinished line.
            write("data: tw");
            write("o\r\n\r\ndata: three");
        };
    });
    m_server.Start();
    auto response =
        m_client.GetAsync(m_server.BaseAddress() + "events", HttpCompletionOption::ResponseHeadersRead)
            .GetResult();
    EXPECT_EQ(response->Content()->Headers().ContentType()->MediaType, "text/event-stream");
    auto stream = response->Content()->ReadAsStreamAsync().GetResult();
    EXPECT_EQ(stream->ReadLineAsync().GetResult(), "data: one");
    firstRead.Set();
    std::vector<std::string> rest;
    // An empty line is a value like any other and keeps the loop going; only std::nullopt means
    // the end.
    while (auto line = stream->ReadLineAsync().GetResult())
        rest.push_back(*line);
    EXPECT_EQ(rest, (std::vector<std::string>{"", "data: two", "", "data: three"}));
    // Reading on after the end gives the same answer again and is no error.
    EXPECT_EQ(stream->ReadLineAsync().GetResult(), std::nullopt);
}

TEST_F(HttpStreamingTests, ALargeStreamedBodyArrivesWholeThroughASlowReader) {
    // At 88 to 92 bytes a line this is about 3.7 million bytes, sent in pieces of some 60000, so
    // the body arrives in many parts and lines are cut at arbitrary places.
    constexpr int Lines = 40000;
    m_server.Map("GET", "/many", [&](const LoopbackRequest&, LoopbackResponse& response) {
        response.Stream = [&](const std::function<bool(std::string_view)>& write) {
            std::string chunk;
            for (int i = 0; i < Lines; ++i) {
                chunk += "line " + std::to_string(i) + " " + std::string(80, 'x') + "\n";
                // A false from write means that the client has gone, so the route gives up instead
                // of producing the rest.
                if (chunk.size() > 60000 && !write(chunk)) return;
                if (chunk.size() > 60000) chunk.clear();
            }
            // Sends the lines left over since the last full piece.
            write(chunk);
        };
    });
    m_server.Start();
    auto response =
        m_client.GetAsync(m_server.BaseAddress() + "many", HttpCompletionOption::ResponseHeadersRead)
            .GetResult();
    auto stream = response->Content()->ReadAsStreamAsync().GetResult();
    int count = 0;
    while (auto line = stream->ReadLineAsync().GetResult()) {
        ASSERT_EQ(line->substr(0, line->find(' ', 5)), "line " + std::to_string(count));
        ++count;
    }
    EXPECT_EQ(count, Lines);
    // Read line by line, the body was dropped as it went: it cannot be read again whole.
    EXPECT_THROW((void)response->Content()->ReadAsStringAsync().GetResult(), vt::InvalidOperationException);
}

// A body that never ends, in 64 KiB chunks, until the client goes.
void ServeEndlessBody(LoopbackHttpServer& server, std::atomic<bool>& clientGone) {
    server.Map("GET", "/endless", [&](const LoopbackRequest&, LoopbackResponse& response) {
        response.Stream = [&](const std::function<bool(std::string_view)>& write) {
            const std::string chunk(64 * 1024, 'x');
            // The work is done in the condition: write returns false once the client has dropped
            // the connection, and only then is the flag set. The flag is held by reference, so it
            // must live as long as the route can run.
            while (write(chunk)) {
            }
            clientGone = true;
        };
    });
}

TEST_F(HttpStreamingTests, ABodyPastTheLimitEndsTheTransferNamingTheLimit) {
    std::atomic<bool> clientGone{false};
    ServeEndlessBody(m_server, clientGone);
    m_server.Map("GET", "/two-mib", [](const LoopbackRequest&, LoopbackResponse& response) {
        response.Body = std::string(2 * 1024 * 1024, 'y');
    });
    // The same large body with an error status, to show that the limit failure reports 503 here
    // and not the usual 200.
    m_server.Map("GET", "/two-mib-down", [](const LoopbackRequest&, LoopbackResponse& response) {
        response.Status = 503;
        response.Body = std::string(2 * 1024 * 1024, 'y');
    });
    m_server.Start();
    // 1024 x 1024 bytes, which the failure message has to give as 1 MiB.
    m_client.SetMaxResponseContentBufferSize(1024 * 1024);
    // The failure says the status the answer had: a caller can tell an answer that was taken from one
    // that was refused, however large.
    auto isLimit = [](const std::exception_ptr& error, int status = 200) {
        const auto& failure = As<vt::HttpRequestException>(error);
        EXPECT_EQ(failure.HttpRequestError(), vt::HttpRequestError::ConfigurationLimitExceeded);
        EXPECT_EQ(failure.Message(), "The response is larger than the limit of 1 MiB for this request.");
        EXPECT_EQ(failure.StatusCode(), std::optional<int32_t>(status));
    };

    // Buffered: the endless body fails once past the limit, and the connection is dropped.
    isLimit(CaptureFailure([&] { (void)m_client.GetAsync(m_server.BaseAddress() + "endless").GetResult(); }));
    // A declared length past the limit fails before the body is read.
    isLimit(CaptureFailure([&] { (void)m_client.GetAsync(m_server.BaseAddress() + "two-mib").GetResult(); }));
    isLimit(CaptureFailure([&] { (void)m_client.GetAsync(m_server.BaseAddress() + "two-mib-down").GetResult(); }),
            503);
    // Streamed: the reader sees the same failure once it reads past the limit.
    auto response =
        m_client.GetAsync(m_server.BaseAddress() + "endless", HttpCompletionOption::ResponseHeadersRead)
            .GetResult();
    auto stream = response->Content()->ReadAsStreamAsync().GetResult();
    // An empty block would mean the end of the body, which this route never reaches, so the loop
    // can be left only through the exception.
    isLimit(CaptureFailure([&] {
        while (!stream->ReadAsync(64 * 1024).GetResult().empty()) {
        }
    }));
    // The reader and the response are both let go before the server is stopped and the flag is
    // read.
    stream.reset();
    response.reset();

    // A request's own limit takes the place of the client's.
    auto request =
        std::make_shared<HttpRequestMessage>(HttpMethod::Get(), m_server.BaseAddress() + "two-mib");
    // Exactly the size of the body and twice the client's own limit: a body that just reaches the
    // limit is still accepted.
    request->SetMaxResponseContentBufferSize(2 * 1024 * 1024);
    EXPECT_EQ(m_client.SendAsync(request).GetResult()->Content()->ReadAsStringAsync().GetResult().size(),
              2u * 1024 * 1024);
    // Neither the client nor a request takes a limit that is not positive; zero does not stand for
    // "unlimited".
    EXPECT_THROW(m_client.SetMaxResponseContentBufferSize(0), vt::ArgumentOutOfRangeException);
    EXPECT_THROW(request->SetMaxResponseContentBufferSize(-1), vt::ArgumentOutOfRangeException);
    // Stopped here and not left to TearDown, because the endless route writes to clientGone, which
    // is a local of this test and is read next.
    m_server.Stop();
    EXPECT_TRUE(clientGone);
}

// A buffered body whose length is announced within the limit arrives whole into room taken at once,
// and its last reader takes it out rather than copying it; the body cannot be read a second time.
TEST_F(HttpStreamingTests, ABufferedBodyIsTakenOutOnceWhole) {
    // Counting numbers make each part of the text different, so a block that is lost, doubled or
    // misplaced is noticed, which a repeated character would hide. It grows to just over 3 MiB and
    // stays below the limit of 4 MiB set further down.
    const std::string body = [] {
        std::string text;
        for (int i = 0; text.size() < 3 * 1024 * 1024; ++i)
            text += std::to_string(i) + ',';
        return text;
    }();
    m_server.Map("GET", "/big",
                 [&](const LoopbackRequest&, LoopbackResponse& response) { response.Body = body; });
    m_server.Start();
    auto request = std::make_shared<HttpRequestMessage>(HttpMethod::Get(), m_server.BaseAddress() + "big");
    request->SetMaxResponseContentBufferSize(4 * 1024 * 1024);
    auto response = m_client.SendAsync(request).GetResult();
    // The order of these calls matters: TryGet only looks and leaves the body in place, while
    // TryTake removes it. After that both give std::nullopt, and reading the content throws
    // instead of returning an empty string.
    EXPECT_EQ(response->Content()->TryGetBufferedBytes(), body);
    EXPECT_EQ(response->Content()->TryTakeBufferedBytes(), body);
    EXPECT_FALSE(response->Content()->TryTakeBufferedBytes().has_value());
    EXPECT_FALSE(response->Content()->TryGetBufferedBytes().has_value());
    EXPECT_THROW((void)response->Content()->ReadAsStringAsync().GetResult(), vt::InvalidOperationException);
}

TEST_F(HttpStreamingTests, CancelingAReadStopsTheTransfer) {
    vt::ManualResetEvent clientGone;
    std::atomic<bool> writeFailed{false};
    m_server.Map("GET", "/slow", [&](const LoopbackRequest&, LoopbackResponse& response) {
        response.Stream = [&](const std::function<bool(std::string_view)>& write) {
            write("first\n");
            m_release.Wait(Patience);
            // Once the client dropped the connection, writes start failing.
            for (int i = 0; i < 100000 && !writeFailed; ++i)
                if (!write(std::string(1024, 'z'))) writeFailed = true;
            // Set whether the loop ended through a failed write or ran out of rounds; writeFailed
            // tells which.
            clientGone.Set();
        };
    });
    m_server.Start();
    vt::CancellationTokenSource caller;
    auto response = m_client
                        .GetAsync(m_server.BaseAddress() + "slow", HttpCompletionOption::ResponseHeadersRead,
                                  caller.Token())
                        .GetResult();
    auto stream = response->Content()->ReadAsStreamAsync().GetResult();
    EXPECT_EQ(stream->ReadLineAsync(caller.Token()).GetResult(), "first");
    // The server has sent one line and then waits, so this read stays open until it is canceled.
    auto pending = stream->ReadLineAsync(caller.Token());
    EXPECT_FALSE(pending.IsCompleted());
    caller.Cancel();
    auto error = CaptureFailure([&] { (void)pending.GetResult(); });
    EXPECT_TRUE(As<vt::TaskCanceledException>(error).CancellationToken() == caller.Token());
    // Let go only after the cancellation. The first writes may still succeed, because the system's
    // socket buffers take them even when the client has gone, which is why the route keeps trying,
    // for up to 100000 KiB.
    m_release.Set();
    ASSERT_TRUE(clientGone.Wait(Patience));
    EXPECT_TRUE(writeFailed);
}

// Maps redirects of several kinds onto one /target, whose answer shows what was still with the
// request when it got there.
class HttpRedirectTests : public ::testing::Test {
protected:
    void SetUp() override {
        // Repeats the Authorization header it received; nothing after the equals sign means that
        // the header was not sent.
        m_server.Map("GET", "/target", [](const LoopbackRequest& request, LoopbackResponse& response) {
            response.Body = "at target; authorization=" + request.Header("Authorization");
        });
        m_server.Map("POST", "/target", [](const LoopbackRequest& request, LoopbackResponse& response) {
            response.Body = "POST " + request.Body;
        });
        m_server.Map("GET", "/same-host", [](const LoopbackRequest&, LoopbackResponse& response) {
            response.Status = 302;
            response.Headers = {{"Location", "/target"}};
        });
        m_server.Map("GET", "/other-host", [this](const LoopbackRequest&, LoopbackResponse& response) {
            response.Status = 307;
            response.Headers = {
                {"Location", "http://localhost:" + std::to_string(m_server.Port()) + "/target"}};
        });
        // The status is captured by value, since the loop variable is gone by the time the route
        // runs.
        for (int status : {303, 307}) {
            m_server.Map("POST", "/post-" + std::to_string(status),
                         [status](const LoopbackRequest&, LoopbackResponse& response) {
                             response.Status = status;
                             response.Headers = {{"Location", "/target"}};
                         });
        }
        // The same origin, and another, with a user name and password in the address.
        m_server.Map("GET", "/with-credentials", [this](const LoopbackRequest&, LoopbackResponse& response) {
            response.Status = 302;
            response.Headers = {
                {"Location", "http://a:b@127.0.0.1:" + std::to_string(m_server.Port()) + "/target"}};
        });
        m_server.Map("GET", "/with-credentials-elsewhere", [this](const LoopbackRequest&, LoopbackResponse& response) {
            response.Status = 307;
            response.Headers = {
                {"Location", "http://a:b@localhost:" + std::to_string(m_server.Port()) + "/target"}};
        });
        m_server.Map("GET", "/loop", [](const LoopbackRequest&, LoopbackResponse& response) {
            response.Status = 302;
            response.Headers = {{"Location", "/loop"}};
        });
        m_server.Start();
        m_client.SetBaseAddress(vt::Uri(m_server.BaseAddress()));
        // A default header goes with each request of this client, so a redirect that carried it on
        // would show at the target.
        m_client.DefaultRequestHeaders().SetAuthorization(AuthenticationHeaderValue{"Bearer", "secret"});
    }

    LoopbackHttpServer m_server;
    HttpClient m_client{std::make_shared<CurlHandler>()};
};

TEST_F(HttpRedirectTests, AuthorizationIsNeverCarriedAcrossARedirect) {
    // Dropped even when the redirect stays on the same host; the second check covers a change of
    // host.
    EXPECT_EQ(m_client.GetStringAsync("same-host").GetResult(), "at target; authorization=");
    EXPECT_EQ(m_client.GetStringAsync("other-host").GetResult(), "at target; authorization=");
}

TEST_F(HttpRedirectTests, ARedirectToAnAddressWithAUserNameOrPasswordIsTheAnswerItself) {
    for (const auto& [path, status] : {std::pair{"with-credentials", 302}, std::pair{"with-credentials-elsewhere", 307}})
        for (bool elsewhere : {true, false}) {
            auto request = std::make_shared<HttpRequestMessage>(HttpMethod::Get(), path);
            request->SetFollowsRedirectsElsewhere(elsewhere);
            // The counter covers requests to any path, so a difference of exactly one proves that
            // only the original request was made.
            const int before = m_server.RequestCount();
            auto response = m_client.SendAsync(request).GetResult();
            EXPECT_EQ(static_cast<int>(response->StatusCode()), status) << path;
            // Nothing went on to the target, with the credential as "Basic" or without.
            EXPECT_EQ(m_server.RequestCount(), before + 1) << path;
        }
}

TEST_F(HttpRedirectTests, SeeOtherTurnsIntoGetAndTemporaryRedirectKeepsTheBody) {
    // After a 303 the client asks again with GET, so the GET route of /target answers and the
    // payload is gone. A 307 repeats method and body, so the POST route answers with the payload.
    auto seeOther = m_client.PostAsync("post-303", std::make_shared<StringContent>("payload")).GetResult();
    EXPECT_EQ(seeOther->Content()->ReadAsStringAsync().GetResult(), "at target; authorization=");
    auto temporary = m_client.PostAsync("post-307", std::make_shared<StringContent>("payload")).GetResult();
    EXPECT_EQ(temporary->Content()->ReadAsStringAsync().GetResult(), "POST payload");
}

TEST_F(HttpRedirectTests, ARequestMayFollowNoRedirectOrOnlyThoseWithinItsOrigin) {
    // Sends one request and returns its final status: elsewhere allows redirects to leave the
    // origin, and any allows following them at all.
    auto send = [this](bool post, const char* path, bool elsewhere, bool any) {
        auto request =
            std::make_shared<HttpRequestMessage>(post ? HttpMethod::Post() : HttpMethod::Get(), path);
        if (post) request->SetContent(std::make_shared<StringContent>("payload"));
        request->SetFollowsRedirectsElsewhere(elsewhere);
        request->SetFollowsRedirects(any);
        return static_cast<int>(m_client.SendAsync(request).GetResult()->StatusCode());
    };
    // Within the origin only: the same host's redirect is followed, another origin's is the answer.
    EXPECT_EQ(send(false, "same-host", false, true), 200);
    EXPECT_EQ(send(false, "other-host", false, true), 307);
    // None at all: the posted body goes to no other path, not even on the same host.
    const int before = m_server.RequestCount();
    // Here elsewhere is true and any is false, so the general switch has to win over the narrower
    // one.
    EXPECT_EQ(send(true, "post-307", true, false), 307);
    EXPECT_EQ(send(false, "same-host", true, false), 302);
    // Two requests were sent and two arrived, so neither redirect was followed.
    EXPECT_EQ(m_server.RequestCount(), before + 2);
}

TEST_F(HttpRedirectTests, StopsFollowingAfterFiftyRedirects) {
    auto response = m_client.GetAsync("loop").GetResult();
    // Reaching the limit is no exception: the last 302 is handed back as the answer.
    EXPECT_EQ(response->StatusCode(), HttpStatusCode::Found);
    // The first request plus one for each redirect that was followed.
    EXPECT_EQ(m_server.RequestCount(), 1 + CurlHandler::MaxAutomaticRedirections);
}

class HttpsTests : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration: the folder first, then the
    // certificates written into it, then the server that presents one of them. Changing the order
    // of the fields below would use the folder or the certificates before they exist.
    HttpsTests()
        : m_certificates(vt::testing::TestCertificates::Create(m_folder.Path())),
          m_server(m_certificates.Server) {}

    void SetUp() override {
        m_server.Map("GET", "/secure",
                     [](const LoopbackRequest&, LoopbackResponse& response) { response.Body = "secret"; });
        m_server.Start();
    }

    std::string Url(const char* path) const { return m_server.BaseAddress() + path; }

    vt::testing::TempDirectory m_folder;
    vt::testing::TestCertificates m_certificates;
    LoopbackHttpServer m_server;
};

TEST_F(HttpsTests, AnUntrustedCertificateFails) {
    // This handler is told nothing about the test's own authority, so the server's certificate
    // leads to no issuer it knows.
    HttpClient client(std::make_shared<CurlHandler>());
    auto error = CaptureFailure([&] { (void)client.GetAsync(Url("secure")).GetResult(); });
    const auto& e = As<vt::HttpRequestException>(error);
    EXPECT_EQ(e.Message(), "The SSL connection could not be established, see inner exception.");
    EXPECT_EQ(e.HttpRequestError(), vt::HttpRequestError::SecureConnectionError);
    // The outer message is the same for different TLS failures; the actual reason is in the inner
    // exception.
    ASSERT_TRUE(e.InnerException());
    EXPECT_EQ(vt::TypeFullNameOf(e.InnerException()),
              "System.Security.Authentication.AuthenticationException");
    EXPECT_EQ(
        vt::MessageOf(e.InnerException()),
        "The remote certificate is invalid according to the validation procedure: unable to get local issuer "
        "certificate.");
}

TEST_F(HttpsTests, TheExtraAuthorityFileMakesItTrusted) {
    auto handler = std::make_shared<CurlHandler>();
    // Only the authority's certificate is added; the server's own is then accepted because it was
    // issued by it.
    handler->SetExtraTrustedCaFile(m_certificates.Authority.CertificateFile.string());
    HttpClient client(handler);
    EXPECT_EQ(client.GetStringAsync(Url("secure")).GetResult(), "secret");
}

TEST_F(HttpsTests, APinIsCheckedOnTopOfVerification) {
    // Both conditions hold here: the chain leads to a known authority and the fingerprint is that
    // of the server's certificate.
    auto pinned = std::make_shared<CurlHandler>();
    pinned->SetExtraTrustedCaFile(m_certificates.Authority.CertificateFile.string());
    pinned->SetPinnedSha256(m_certificates.Server.Sha256Fingerprint);
    EXPECT_EQ(HttpClient(pinned).GetStringAsync(Url("secure")).GetResult(), "secret");

    auto wrong = std::make_shared<CurlHandler>();
    wrong->SetExtraTrustedCaFile(m_certificates.Authority.CertificateFile.string());
    // The fingerprint of the authority and not of the server: the chain verifies, so the failure
    // can come only from the pin, as the message has to say.
    wrong->SetPinnedSha256(m_certificates.Authority.Sha256Fingerprint);
    HttpClient client(wrong);
    // Twice: the second request may find a pooled connection, and is checked all the same.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto error = CaptureFailure([&] { (void)client.GetAsync(Url("secure")).GetResult(); });
        const auto& e = As<vt::HttpRequestException>(error);
        EXPECT_EQ(
            vt::MessageOf(e.InnerException()),
            "The remote certificate does not match the pinned certificate: its SHA-256 fingerprint differs.");
    }
    // A pin alone does not make an untrusted certificate acceptable.
    auto pinOnly = std::make_shared<CurlHandler>();
    // The right fingerprint, but no extra authority, so ordinary verification still fails.
    pinOnly->SetPinnedSha256(m_certificates.Server.Sha256Fingerprint);
    EXPECT_THROW((void)HttpClient(pinOnly).GetStringAsync(Url("secure")).GetResult(),
                 vt::HttpRequestException);
}

TEST_F(HttpsTests, ACustomCheckDecidesOnThePlatformsVerdict) {
    // Seen for each connection: what the platform made of the certificate, and which certificate it was.
    std::vector<bool> verdicts;
    // Makes a check for one fingerprint. The value is copied into the returned lambda, which lives
    // on in the handler, while verdicts is shared by reference so the test can see each call.
    auto byFingerprint = [&](const std::array<uint8_t, 32>& accepted) {
        return [&verdicts, accepted](const ServerCertificate& certificate, bool platformAccepted) {
            verdicts.push_back(platformAccepted);
            // Accepts what the platform accepts and, besides that, the one certificate with the
            // given fingerprint.
            return platformAccepted || certificate.Sha256Fingerprint == accepted;
        };
    };
    // Untrusted by the platform, accepted by its fingerprint; twice, each on a connection of its own.
    auto pinned = std::make_shared<CurlHandler>();
    pinned->SetServerCertificateCustomValidation(byFingerprint(m_certificates.Server.Sha256Fingerprint));
    HttpClient pinnedClient(pinned);
    EXPECT_EQ(pinnedClient.GetStringAsync(Url("secure")).GetResult(), "secret");
    EXPECT_EQ(pinnedClient.GetStringAsync(Url("secure")).GetResult(), "secret");
    // Two requests gave two verdicts, both negative: the check was asked each time and was the
    // only reason the connections were accepted.
    EXPECT_EQ(verdicts, (std::vector<bool>{false, false}));

    // Another fingerprint: the platform's own refusal is the reason given, on every attempt.
    verdicts.clear();
    auto wrong = std::make_shared<CurlHandler>();
    wrong->SetServerCertificateCustomValidation(byFingerprint(m_certificates.Authority.Sha256Fingerprint));
    HttpClient wrongClient(wrong);
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto error = CaptureFailure([&] { (void)wrongClient.GetAsync(Url("secure")).GetResult(); });
        const auto& e = As<vt::HttpRequestException>(error);
        EXPECT_EQ(e.HttpRequestError(), vt::HttpRequestError::SecureConnectionError);
        EXPECT_EQ(vt::MessageOf(e.InnerException()), "The remote certificate is invalid according to the "
                                                     "validation procedure: unable to get local issuer "
                                                     "certificate.");
    }
    EXPECT_EQ(verdicts, (std::vector<bool>{false, false}));

    // Trusted through the extra authority: the platform accepts, and the check may still refuse.
    auto trusted = std::make_shared<CurlHandler>();
    trusted->SetExtraTrustedCaFile(m_certificates.Authority.CertificateFile.string());
    // Refuses although the platform agrees. The message then blames the callback, unlike above,
    // where the platform had already refused and its reason was kept.
    trusted->SetServerCertificateCustomValidation([](const ServerCertificate&, bool platformAccepted) {
        EXPECT_TRUE(platformAccepted);
        return false;
    });
    auto error = CaptureFailure([&] { (void)HttpClient(trusted).GetAsync(Url("secure")).GetResult(); });
    EXPECT_EQ(vt::MessageOf(As<vt::HttpRequestException>(error).InnerException()),
              "The remote certificate was rejected by the provided validation callback.");
}

TEST_F(HttpsTests, RedirectsNeverGoFromHttpsToHttp) {
    LoopbackHttpServer plain;
    plain.Map("GET", "/plain",
              [](const LoopbackRequest&, LoopbackResponse& response) { response.Body = "plain"; });
    plain.Start();
    m_server.Stop();
    // A server of its own, because its route needs the address of the plain server, which is known
    // only in this test.
    LoopbackHttpServer secure(m_certificates.Server);
    secure.Map("GET", "/down", [&](const LoopbackRequest&, LoopbackResponse& response) {
        response.Status = 302;
        response.Headers = {{"Location", plain.BaseAddress() + "plain"}};
    });
    secure.Start();
    auto handler = std::make_shared<CurlHandler>();
    handler->SetExtraTrustedCaFile(m_certificates.Authority.CertificateFile.string());
    auto response = HttpClient(handler).GetAsync(secure.BaseAddress() + "down").GetResult();
    // The redirect itself comes back as the answer, and the request count below shows that the
    // plain server was never contacted.
    EXPECT_EQ(response->StatusCode(), HttpStatusCode::Found);
    EXPECT_EQ(plain.RequestCount(), 0);
}

} // namespace
