/*
 * Script adds answers to the back of a queue and Serve takes them from the front, one for each
 * chat request, while Record appends what came in; one mutex guards both lists. The free helpers
 * build answers as server-sent events, so a test can script text or a tool call without writing
 * the JSON. An answer must be queued before the request that should get it, since an empty queue
 * gives a 500 rather than a wait.
 */
#pragma once

// A chat-completions server of the tests' own on 127.0.0.1 (over https when given a certificate): each POST
// to /v1/chat/completions takes the next scripted answer (a status with a body, or a stream of raw pieces
// written with pauses), and every request is recorded so a test can check what the whole loop sent.

#include "LoopbackHttpServer.h"

#include "vt/json.h"
#include "vt/json_reader.h"

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Vantrel::Chat::Testing {

struct ScriptedPiece {
    std::string Bytes;
    std::chrono::milliseconds PauseBefore{0};
};

// Pieces decides the form: when it is empty, Body goes out as JSON, otherwise the pieces are
// streamed and Body is ignored. Status and Location apply to both.
struct ScriptedAnswer {
    int Status = 200;
    std::string Body;
    std::vector<ScriptedPiece> Pieces;
    // Where a redirect status points.
    std::string Location;
};

// "data: <json>\n\n" for one event.
inline std::string Event(const std::string& json) {
    return "data: " + json + "\n\n";
}
// The text is pasted into the JSON as it stands, so a quote, backslash or line break in it must
// come already escaped.
inline std::string TextEvent(const std::string& text) {
    return Event(R"({"choices":[{"index":0,"delta":{"content":")" + text + R"("}}]})");
}
inline std::string FinishEvent(const std::string& reason) {
    return Event(R"({"choices":[{"index":0,"delta":{},"finish_reason":")" + reason + R"("}]})");
}
inline std::string Done() {
    return "data: [DONE]\n\n";
}

// An answer that streams the given text pieces and then stops.
inline ScriptedAnswer TextAnswer(const std::vector<std::string>& texts) {
    ScriptedAnswer answer;
    for (const auto& text : texts)
        answer.Pieces.push_back({TextEvent(text)});
    answer.Pieces.push_back({FinishEvent("stop") + Done()});
    return answer;
}

// An answer asking for one tool call, its arguments split over two fragments.
inline ScriptedAnswer ToolCallAnswer(const std::string& name, const std::string& arguments,
                                     const std::string& id = "c1") {
    std::string escaped;
    for (char c : arguments) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    size_t half = escaped.size() / 2;
    // Moves the cut back so that no escape is split between the fragments. For {"a":12} the
    // escaped text has 10 characters and the cut starts at 5, just after a backslash, so it moves
    // to 4 and that backslash travels with its quote in the second fragment.
    while (half > 0 && escaped[half - 1] == '\\')
        --half;
    ScriptedAnswer answer;
    answer.Pieces.push_back({Event(R"({"choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"id":")" + id +
                                   R"(","type":"function","function":{"name":")" + name +
                                   R"(","arguments":")" + escaped.substr(0, half) + R"("}}]}}]})")});
    // Carries no id or name: index 0 is what ties it to the first fragment.
    answer.Pieces.push_back(
        {Event(R"({"choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"function":{"arguments":")" +
               escaped.substr(half) + R"("}}]}}]})")});
    answer.Pieces.push_back({FinishEvent("tool_calls") + Done()});
    return answer;
}

class ScriptedModelServer {
public:
    explicit ScriptedModelServer(const vt::testing::CertificateFiles* certificate = nullptr)
        : m_owned(certificate ? std::make_unique<vt::testing::LoopbackHttpServer>(*certificate)
                              : std::make_unique<vt::testing::LoopbackHttpServer>()),
          m_server(*m_owned) {
        // The routes are in place before Start, so the first request already finds them. The
        // handlers hold this, and the mutex member keeps the object from being copied or moved.
        m_server.Map("POST", "/v1/chat/completions",
                     [this](const auto& request, auto& response) { Serve(request, response); });
        m_server.Map("GET", "/v1/models", [this](const auto& request, auto& response) {
            Record(request);
            response.ContentType = "application/json";
            response.Body = R"({"object":"list","data":[{"id":"qwen3:8b"},{"id":"llama3.2"}]})";
        });
        // A landing place for a scripted redirect: the request is recorded but takes no scripted
        // answer, and ChatBodies leaves it out because of its path.
        m_server.Map("POST", "/elsewhere/chat/completions", [this](const auto& request, auto& response) {
            Record(request);
            response.ContentType = "text/event-stream";
            response.Body = TextEvent("from elsewhere") + FinishEvent("stop") + Done();
        });
        m_server.Start();
    }

    void Script(ScriptedAnswer answer) {
        std::scoped_lock lock(m_mutex);
        m_answers.push_back(std::move(answer));
    }

    // "http://127.0.0.1:<port>/v1" (or https).
    std::string BaseUrl() const { return m_server.BaseAddress() + "v1"; }

    std::vector<vt::testing::LoopbackRequest> Requests() const {
        std::scoped_lock lock(m_mutex);
        return m_requests;
    }
    // The JSON bodies of the chat requests, in order.
    std::vector<vt::json::Value> ChatBodies() const {
        std::vector<vt::json::Value> bodies;
        // Requests takes the lock and returns a copy; holding m_mutex here as well would lock a
        // non-recursive mutex twice.
        for (const auto& request : Requests())
            if (request.Path == "/v1/chat/completions") bodies.push_back(vt::json::Parse(request.Body));
        return bodies;
    }

private:
    void Record(const vt::testing::LoopbackRequest& request) {
        std::scoped_lock lock(m_mutex);
        m_requests.push_back(request);
    }

    void Serve(const vt::testing::LoopbackRequest& request, vt::testing::LoopbackResponse& response) {
        // Recorded first, so a request that finds no answer left still shows in Requests. Record
        // locks for itself, so this call stays outside the locked block below.
        Record(request);
        ScriptedAnswer answer;
        {
            std::scoped_lock lock(m_mutex);
            if (m_answers.empty()) {
                response.Status = 500;
                response.Body = "no scripted answer left";
                return;
            }
            answer = std::move(m_answers.front());
            m_answers.pop_front();
        }
        response.Status = answer.Status;
        if (!answer.Location.empty()) response.Headers.emplace_back("Location", answer.Location);
        if (answer.Pieces.empty()) {
            response.ContentType = "application/json";
            response.Body = answer.Body;
            return;
        }
        response.ContentType = "text/event-stream";
        // Copies the pieces, since answer ends with this call. The pauses run without m_mutex, so
        // Script and Requests stay usable during a slow stream; a false from write drops the
        // remaining pieces.
        response.Stream = [pieces = answer.Pieces](const std::function<bool(std::string_view)>& write) {
            for (const auto& piece : pieces) {
                if (piece.PauseBefore.count() > 0) std::this_thread::sleep_for(piece.PauseBefore);
                if (!write(piece.Bytes)) return;
            }
        };
    }

    // Declared before m_server, which the constructor binds to *m_owned and which needs it already
    // built.
    std::unique_ptr<vt::testing::LoopbackHttpServer> m_owned;
    vt::testing::LoopbackHttpServer& m_server;
    mutable std::mutex m_mutex;
    std::deque<ScriptedAnswer> m_answers;
    std::vector<vt::testing::LoopbackRequest> m_requests;
};

} // namespace Vantrel::Chat::Testing
