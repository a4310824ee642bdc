// Reads a model server's streamed answer (server-sent events: "data: {...}" lines, then
// "data: [DONE]") and its model list, as the chat module does from a model server on this machine.
// Whatever the server sends, the stream ends in updates or in a failure with a sentence, and the list
// in ids or such a failure; nothing crashes or hangs.
//
// Input: byte 0's lowest bit picks the stream (0) or the model list (1), and its second bit says
// whether byte 1 sets the HTTP status (200 and on) or it is 200; the rest is the body.

#include "FuzzSupport.h"

#include "Chat/Runtime/Agents/ChatCompletionsClient.h"

#include "vt/exception.h"

#include <httplib.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace {

// A model server on a loopback port for the whole run: it answers every request with the body and
// status of the input being run.
struct Server {
    Server() {
        auto answer = [this](const httplib::Request&, httplib::Response& r) {
            std::scoped_lock lock(Gate);
            r.status = Status;
            r.set_content(Body, "text/event-stream");
        };
        Http.Post("/v1/chat/completions", answer);
        Http.Get("/v1/models", answer);
        Port = Http.bind_to_any_port("127.0.0.1");
        Thread = std::thread([this] { Http.listen_after_bind(); });
        while (!Http.is_running())
            std::this_thread::yield();
    }
    ~Server() {
        Http.stop();
        Thread.join();
    }
    std::mutex Gate;
    int Status = 200;
    std::string Body;
    httplib::Server Http;
    int Port = 0;
    std::thread Thread;
};

// Reads the whole streamed answer to one question.
vt::Task<> Drain(Vantrel::Chat::ChatCompletionsClient& client) {
    auto it = client.StreamAsync({{.Role = "user", .Text = "hello", .Images = {}}}, {}).GetAsyncEnumerator();
    while (co_await it.MoveNextAsync())
        (void)it.Current();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Server server;
    static Vantrel::Chat::ChatCompletionsClient client(
        Vantrel::Chat::ModelEndpoint{.BaseUrl = "http://127.0.0.1:" + std::to_string(server.Port) + "/v1",
                                     .ApiKey = std::nullopt,
                                     .CertificatePin = std::nullopt},
        "fuzz-model", Vantrel::Chat::ChatCompletionsOptions{.MaxLineBytes = size_t{1} << 16,
                                                            .IdleTimeout = vt::TimeSpan::FromSeconds(5)});
    if (size < 2) return 0;
    {
        std::scoped_lock lock(server.Gate);
        server.Status = (data[0] & 2) ? 200 + data[1] % 400 : 200;
        server.Body.assign(reinterpret_cast<const char*>(data) + 2, size - 2);
    }
    try {
        if (data[0] & 1) {
            (void)client.ListModelsAsync().GetResult();
        } else {
            Drain(client).GetResult();
        }
    } catch (const vt::Exception& failure) {
        fuzz::Check(*failure.what() != '\0', "a failure without a sentence");
    }
    return 0;
}
