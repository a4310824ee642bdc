#pragma once

// Fakes for the start flow's tests: an install session whose sign-in outcomes are set by the test, an
// in-process HTTP handler that plays the install's discovery document, its environment list and the
// company registry, and a profile folder that is isolated but allowed to reach remote installs.

#include "Desktop/InstallConnectionStore.h"
#include "Desktop/InstallStart.h"
#include "Desktop/ProductSettings.h"

#include "TempDirectory.h"

#include "vt/encoding.h"
#include "vt/http.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace startflow_tests {

using namespace Vantrel::Desktop;

inline std::string Jwt(const std::string& payloadJson) {
    return vt::Base64Url::Encode(std::string(R"({"alg":"none"})")) + "." +
           vt::Base64Url::Encode(payloadJson) + ".c2ln";
}
inline std::string UserToken() {
    return Jwt(R"({"roles":["User"]})");
}
inline std::string AdminToken() {
    return Jwt(R"({"roles":["Admin"]})");
}

// A session whose cached sign-in, browser sign-in and token are decided by the test.
class FakeSession final : public IInstallSession, public IInteractiveSignIn {
public:
    bool Cached = false;         // InitializeAsync finds a cached account
    bool BrowserSucceeds = true; // SignInAsync signs in
    std::string BrowserFailure = "The sign-in was canceled.";
    // What the session says when InitializeAsync leaves it signed out (a withdrawn grant), if anything.
    std::optional<std::string> StartMessage;
    std::optional<std::string> Token = UserToken();
    int Initializations = 0;
    int SignIns = 0;
    int SignOuts = 0;

    std::optional<std::string> AccountName() const override {
        return m_signedIn ? "Ada" : std::optional<std::string>();
    }
    vt::Task<> InitializeAsync() override {
        ++Initializations;
        m_signedIn = Cached;
        m_failure = Cached ? std::nullopt : StartMessage;
        return vt::Task<>::CompletedTask();
    }
    vt::Task<std::optional<std::string>> SilentTokenAsync(vt::CancellationToken) override {
        return vt::Task<std::optional<std::string>>::FromResult(m_signedIn ? Token : std::nullopt);
    }
    vt::Task<> SignOutAsync() override {
        ++SignOuts;
        m_signedIn = false;
        return vt::Task<>::CompletedTask();
    }
    bool IsSignedIn() const override { return m_signedIn; }
    std::optional<std::string> FailureMessage() const override {
        return m_signedIn ? std::nullopt : m_failure;
    }
    vt::Task<> SignInAsync() override {
        ++SignIns;
        m_signedIn = BrowserSucceeds;
        m_failure = BrowserSucceeds ? std::nullopt : std::optional<std::string>(BrowserFailure);
        return vt::Task<>::CompletedTask();
    }

private:
    std::atomic<bool> m_signedIn = false;
    std::optional<std::string> m_failure;
};

// Answers by absolute address; anything unmapped is a 404. Records every address asked for.
class FakeWeb final : public vt::http::HttpMessageHandler {
public:
    struct Answer {
        int Status = 200;
        std::string Body;
    };

    void Map(std::string address, std::string body, int status = 200) {
        std::scoped_lock lock(m_mutex);
        m_answers[std::move(address)] = {status, std::move(body)};
    }
    // Serves the discovery document of an install at https://<host>/install.json, with an API address.
    void Install(const std::string& host, const std::string& name, bool withApi = true) {
        std::string api = withApi ? R"(,"apiUrl":"https://)" + host + R"(/api")" : "";
        Map("https://" + host + "/install.json",
            R"({"name":")" + name +
                R"(","tenantId":"t-1","signInClientId":"c-1","scopes":["api://x/Data"],)"
                R"("dataUrl":"https://)" +
                host + R"(/relay/")" + api + "}");
    }
    void Environments(const std::string& host, const std::string& json, int status = 200) {
        Map("https://" + host + "/api/environments", json, status);
    }
    void Companies(const std::string& json, int status = 200) {
        Map(Vantrel::Desktop::ProductSettings::RegistryAddress(), json, status);
    }
    std::vector<std::string> Asked() {
        std::scoped_lock lock(m_mutex);
        return m_asked;
    }
    int CountAsked(const std::string& address) {
        int count = 0;
        for (const auto& asked : Asked())
            count += asked == address ? 1 : 0;
        return count;
    }

    vt::Task<std::shared_ptr<vt::http::HttpResponseMessage>>
    SendAsync(std::shared_ptr<vt::http::HttpRequestMessage> request, vt::CancellationToken) override {
        const std::string address = request->RequestUri() ? request->RequestUri()->ToString() : std::string();
        Answer answer{404, ""};
        {
            std::scoped_lock lock(m_mutex);
            m_asked.push_back(address);
            if (auto found = m_answers.find(address); found != m_answers.end()) answer = found->second;
        }
        auto response = std::make_shared<vt::http::HttpResponseMessage>(
            static_cast<vt::http::HttpStatusCode>(answer.Status));
        response->SetContent(std::make_shared<vt::http::ByteArrayContent>(answer.Body));
        response->SetRequestMessage(request);
        return vt::Task<std::shared_ptr<vt::http::HttpResponseMessage>>::FromResult(response);
    }

private:
    std::mutex m_mutex;
    std::map<std::string, Answer> m_answers;
    std::vector<std::string> m_asked;
};

inline InstallConnection Saved(const std::string& host, const std::string& name) {
    InstallConnection connection;
    connection.Host = host;
    connection.Name = name;
    connection.TenantId = "t-1";
    connection.SignInClientId = "c-1";
    connection.Scopes = std::vector<std::string>{"api://x/Data"};
    connection.DataUrl = "https://" + host + "/relay/";
    connection.ApiUrl = "https://" + host + "/api";
    return connection;
}

// One isolated profile allowed to reach remote installs, its web and its sessions.
struct FlowWorld {
    vt::testing::TempDirectory profile;
    ZiverurAppOptions options{.DataDir = profile.Path().string(), .AllowRemote = true, .Isolated = true};
    std::shared_ptr<FakeWeb> web = std::make_shared<FakeWeb>();
    std::shared_ptr<vt::http::HttpClient> http = std::make_shared<vt::http::HttpClient>(web);
    // Every session the flow asked for, by host; the test sets their outcomes before they are used.
    std::map<std::string, std::shared_ptr<FakeSession>> sessions;
    std::shared_ptr<FakeSession> finder = std::make_shared<FakeSession>();
    int findersMade = 0;

    std::shared_ptr<FakeSession> SessionOf(const std::string& host) {
        auto& session = sessions[host];
        if (!session) session = std::make_shared<FakeSession>();
        return session;
    }
    InstallStart::SessionFunction SessionFor() {
        return [this](const InstallConnection& c) -> std::shared_ptr<IInstallSession> {
            return SessionOf(c.Host);
        };
    }
    InstallStart::FinderFunction FinderFactory() {
        return [this]() -> std::shared_ptr<IInstallSession> {
            ++findersMade;
            return finder;
        };
    }
    std::shared_ptr<InstallStart> Flow(bool withFinder = false, bool adminApp = false,
                                       std::shared_ptr<vt::SynchronizationContext> context = {}) {
        return std::make_shared<InstallStart>(adminApp, options, http, SessionFor(), std::move(context),
                                              withFinder ? FinderFactory() : InstallStart::FinderFunction());
    }
    void Save(const std::string& host, const std::string& name) {
        InstallConnectionStore::Write(options, Saved(host, name));
    }
    std::string InstallFile() const { return InstallConnectionStore::PathFor(options); }
};

} // namespace startflow_tests
