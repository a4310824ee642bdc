#pragma once

// What the fuzz targets share: a broken promise ends the run with what broke, a handler answers every
// request with the status, headers and body the fuzzer made, and a folder holds their files for the run.

#include "vt/http.h"
#include "vt/json_reader.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzz {

// Ends the run, naming what broke, unless the condition holds.
inline void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

// A relay reply envelope as the install writes it: an object with a value, or a fault with a code and a
// sentence.
inline void CheckReplyEnvelope(const std::string& reply) {
    const auto envelope = vt::json::Parse(reply);
    Check(envelope.ValueKind() == vt::json::JsonValueKind::Object, "a reply that is no object");
    const auto* fault = envelope.TryGetProperty("fault");
    Check(fault || envelope.TryGetProperty("value"), "a reply with neither value nor fault");
    if (!fault) return;
    const auto* code = fault->TryGetProperty("code");
    const auto* message = fault->TryGetProperty("message");
    Check(code && code->ValueKind() == vt::json::JsonValueKind::String && !code->GetString().empty(),
          "a fault without a code");
    Check(message && message->ValueKind() == vt::json::JsonValueKind::String && !message->GetString().empty(),
          "a fault without a sentence");
}

// A call's arguments as the install reads them: a JSON object, or none for any other text.
inline std::optional<vt::json::Value> CallArguments(std::string_view text) {
    try {
        auto args = vt::json::Parse(text);
        if (args.ValueKind() == vt::json::JsonValueKind::Object) return args;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Serves one call and checks what comes of it: a reply envelope, or a failure past the dispatch that
// says what it is (the install answers it with a sentence of its own).
template <class Serve> void CheckServed(Serve&& serve) {
    std::string reply;
    try {
        reply = serve();
    } catch (const std::exception& failure) {
        Check(failure.what() && *failure.what(), "a handler failed without a word");
        return;
    }
    CheckReplyEnvelope(reply);
}

class AnsweringHandler final : public vt::http::HttpMessageHandler {
public:
    AnsweringHandler(int status, std::vector<std::pair<std::string, std::string>> headers, std::string body)
        : m_status(status), m_headers(std::move(headers)), m_body(std::move(body)) {}

    vt::Task<std::shared_ptr<vt::http::HttpResponseMessage>>
    SendAsync(std::shared_ptr<vt::http::HttpRequestMessage> request, vt::CancellationToken) override {
        auto response =
            std::make_shared<vt::http::HttpResponseMessage>(static_cast<vt::http::HttpStatusCode>(m_status));
        response->SetContent(std::make_shared<vt::http::ByteArrayContent>(m_body));
        for (const auto& [name, value] : m_headers)
            response->Headers().TryAddWithoutValidation(name, value);
        response->SetRequestMessage(std::move(request));
        return vt::Task<std::shared_ptr<vt::http::HttpResponseMessage>>::FromResult(response);
    }

private:
    int m_status;
    std::vector<std::pair<std::string, std::string>> m_headers;
    std::string m_body;
};

// A folder for the whole run, removed at exit.
class Folder {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "carrowen-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        m_path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace fuzz
