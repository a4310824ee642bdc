#pragma once

// Fakes for the relay's tests: an in-process HTTP handler, an in-process transport, a fake install
// served on 127.0.0.1, and a socket that drops connections.

#include "LoopbackHttpServer.h"

#include "Application/Relay/IRelayTransport.h"
#include "Application/Relay/RelayEnvelopeJson.h"

#include "vt/http.h"
#include "vt/json_bind.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace relay_tests {

namespace Relay = Vantrel::Application::Relay;
using vt::http::HttpRequestMessage;
using vt::http::HttpResponseMessage;

// The contract id the relay's own sample calls carry. The relay passes a call's id on as it is given
// and knows no table of its own for these calls, so the sample is deliberately an id no table has.
inline constexpr const char* SampleContract = "5a3c0de15a3c0de1";

inline std::shared_ptr<HttpResponseMessage>
Response(int status, std::string body = {}, std::vector<std::pair<std::string, std::string>> headers = {}) {
    auto response = std::make_shared<HttpResponseMessage>(static_cast<vt::http::HttpStatusCode>(status));
    response->SetContent(std::make_shared<vt::http::ByteArrayContent>(std::move(body)));
    for (const auto& [name, value] : headers)
        response->Headers().Add(name, value);
    return response;
}

// An HTTP handler that answers in-process: with a response, an exception, or never (until canceled).
class FakeHandler final : public vt::http::HttpMessageHandler {
public:
    using Responder = std::function<std::shared_ptr<HttpResponseMessage>(const HttpRequestMessage&)>;

    explicit FakeHandler(Responder responder = {}) : m_responder(std::move(responder)) {}

    // Each request is left unanswered until its token is canceled.
    void NeverAnswer() { m_never = true; }

    vt::Task<std::shared_ptr<HttpResponseMessage>> SendAsync(std::shared_ptr<HttpRequestMessage> request,
                                                             vt::CancellationToken cancellation) override {
        {
            std::lock_guard guard(m_lock);
            m_requests.push_back(request);
            m_bodies.push_back(request->Content() ? request->Content()->TryGetBufferedBytes().value_or("")
                                                  : "");
        }
        if (m_never) {
            auto source = std::make_shared<vt::TaskCompletionSource<std::shared_ptr<HttpResponseMessage>>>();
            auto registration = std::make_shared<vt::CancellationTokenRegistration>(
                cancellation.Register([source, cancellation] { source->TrySetCanceled(cancellation); }));
            std::lock_guard guard(m_lock);
            m_registrations.push_back(registration);
            return source->Task();
        }
        try {
            auto response = m_responder(*request);
            response->SetRequestMessage(request);
            return vt::Task<std::shared_ptr<HttpResponseMessage>>::FromResult(response);
        } catch (...) {
            return vt::Task<std::shared_ptr<HttpResponseMessage>>::FromException(std::current_exception());
        }
    }

    std::vector<std::shared_ptr<HttpRequestMessage>> Requests() {
        std::lock_guard guard(m_lock);
        return m_requests;
    }
    std::vector<std::string> Bodies() {
        std::lock_guard guard(m_lock);
        return m_bodies;
    }

private:
    Responder m_responder;
    bool m_never = false;
    std::mutex m_lock;
    std::vector<std::shared_ptr<HttpRequestMessage>> m_requests;
    std::vector<std::string> m_bodies;
    std::vector<std::shared_ptr<vt::CancellationTokenRegistration>> m_registrations;
};

// A transport that answers in-process with a reply made from the call.
class FakeTransport final : public Relay::IRelayTransport {
public:
    using Answer = std::function<Relay::RelayReply(const Relay::RelayCall&)>;
    explicit FakeTransport(Answer answer) : m_answer(std::move(answer)) {}

    vt::Task<Relay::RelayReply> SendAsync(Relay::RelayCall call,
                                          vt::CancellationToken cancellation) override {
        {
            std::lock_guard guard(m_lock);
            m_calls.push_back(call);
        }
        if (cancellation.IsCancellationRequested())
            return vt::Task<Relay::RelayReply>::FromCanceled(cancellation);
        return vt::Task<Relay::RelayReply>::FromResult(m_answer(call));
    }

    std::vector<Relay::RelayCall> Calls() {
        std::lock_guard guard(m_lock);
        return m_calls;
    }

private:
    Answer m_answer;
    std::mutex m_lock;
    std::vector<Relay::RelayCall> m_calls;
};

// A fake install on 127.0.0.1 answering relay calls at /data/relay/call: each method name maps to a
// handler that gets the parsed call and fills the HTTP response.
class FakeInstall {
public:
    using Method = std::function<void(const Relay::RelayCall&, vt::testing::LoopbackResponse&)>;

    FakeInstall() = default;
    ~FakeInstall() {
        Release();
        m_server.Stop();
    }

    void On(std::string method, Method handler) { m_methods[std::move(method)] = std::move(handler); }

    // Answers with the reply written in the envelope's JSON.
    void Reply(std::string method, Relay::RelayReply reply, int status = 200,
               std::vector<std::pair<std::string, std::string>> headers = {}) {
        auto body = vt::json::Serialize(reply, Relay::RelayEnvelopeJson());
        On(std::move(method),
           [body, status, headers](const Relay::RelayCall&, vt::testing::LoopbackResponse& out) {
               out.Status = status;
               out.Body = body;
               out.ContentType = "application/json";
               out.Headers = headers;
           });
    }

    // Holds the answer back until the install is released (at the latest when it is destroyed).
    void Hold(std::string method) {
        On(std::move(method), [this](const Relay::RelayCall&, vt::testing::LoopbackResponse& out) {
            std::unique_lock lock(m_holdLock);
            m_holdSignal.wait(lock, [this] { return m_released; });
            out.Status = 200;
            out.Body = "{}";
        });
    }
    void Release() {
        {
            std::lock_guard guard(m_holdLock);
            m_released = true;
        }
        m_holdSignal.notify_all();
    }

    void Start() {
        m_server.Map("POST", "/data/relay/call",
                     [this](const vt::testing::LoopbackRequest& in, vt::testing::LoopbackResponse& out) {
                         {
                             std::lock_guard guard(m_lock);
                             m_requests.push_back(in);
                         }
                         auto call =
                             vt::json::Deserialize<Relay::RelayCall>(in.Body, Relay::RelayEnvelopeJson());
                         auto found = m_methods.find(call.Method);
                         if (found == m_methods.end()) {
                             out.Status = 404;
                             out.Body = "";
                             return;
                         }
                         found->second(call, out);
                     });
        m_server.Start();
    }

    // "http://127.0.0.1:<port>/data/"
    std::string DataAddress() const { return m_server.BaseAddress() + "data/"; }
    int Port() const { return m_server.Port(); }
    std::vector<vt::testing::LoopbackRequest> Requests() {
        std::lock_guard guard(m_lock);
        return m_requests;
    }

private:
    vt::testing::LoopbackHttpServer m_server;
    std::map<std::string, Method> m_methods;
    std::mutex m_lock;
    std::vector<vt::testing::LoopbackRequest> m_requests;
    std::mutex m_holdLock;
    std::condition_variable m_holdSignal;
    bool m_released = false;
};

// A server on 127.0.0.1 that accepts connections, reads the request and hangs up: at once, or after
// starting a response whose body never arrives in full.
class DroppingServer {
public:
    // Drops the first `dropped` connections (all of them unless given) once their request has come, and
    // answers the later ones' requests with `{"value":"served"}` on a connection it then closes.
    explicit DroppingServer(bool sendPartialResponse, int dropped = std::numeric_limits<int>::max())
        : m_partial(sendPartialResponse), m_dropped(dropped) {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(m_socket, 8);
        socklen_t length = sizeof(address);
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~DroppingServer() {
        m_stopping = true;
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        m_thread.join();
    }
    std::string BaseAddress() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/data/"; }
    // Connections whose request has come so far.
    int Requests() const { return m_requests; }

private:
    void Serve() {
        while (!m_stopping) {
            int connection = ::accept(m_socket, nullptr, nullptr);
            if (connection < 0) return;
            // Read until the end of the headers and the short body have arrived.
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                auto got = ::recv(connection, buffer, sizeof(buffer), 0);
                if (got <= 0) break;
                request.append(buffer, static_cast<size_t>(got));
            }
            if (m_requests++ >= m_dropped) {
                const std::string body = R"({"value":"served"})";
                const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                          std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
                ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
            } else if (m_partial) {
                std::string head =
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 500\r\n\r\n{\"va";
                ::send(connection, head.data(), head.size(), MSG_NOSIGNAL);
            }
            ::shutdown(connection, SHUT_RDWR);
            ::close(connection);
        }
    }

    bool m_partial;
    int m_dropped;
    std::atomic<int> m_requests{0};
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

} // namespace relay_tests
