#pragma once

// What the fuzz targets share: a broken promise ends the run with what broke, a handler answers every
// request with the status, headers and body the fuzzer made, and a folder holds their files for the run.

#include "vt/http.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fuzz {

// Ends the run, naming what broke, unless the condition holds.
inline void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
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
