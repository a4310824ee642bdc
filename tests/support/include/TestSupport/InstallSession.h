#pragma once

// Signing in to the local install program as the desktop does, and calling it through the client's own
// relay: what the install's end-to-end tests share.

#include "InstallProcess.h"
#ifdef CARROWEN_STORE_CHECK
#include "StoreCheck.h"
#endif

#include "Application/Relay/HttpRelayTransport.h"
#include "Application/Relay/RelayClient.h"
#include "Application/Relay/RelayException.h"

#include "vt/crypto.h"
#include "vt/encoding.h"
#include "vt/http_client.h"
#include "vt/json_reader.h"

#include <httplib.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace vt::testing::install {

// The install program, running until the object goes. In a test program that links the store's check
// (carrowen_store_check), the store the program leaves is checked once it has stopped, and each broken
// rule fails the test: every road a test takes through the install ends with the store as sound as it
// found it. A test that damages the store on purpose names the records it damaged (StoreCheckOptions).
class InstallProcess : public vt::testing::InstallProcess {
public:
    explicit InstallProcess(const std::filesystem::path& data)
        : vt::testing::InstallProcess(CARROWEN_INSTALL_PROGRAM, data), m_data(data) {}
    // With other arguments in place of the approval as the first account.
    InstallProcess(const std::filesystem::path& data, std::vector<std::string> arguments)
        : vt::testing::InstallProcess(CARROWEN_INSTALL_PROGRAM, data, std::move(arguments)), m_data(data) {}
    ~InstallProcess() {
        Stop();
#ifdef CARROWEN_STORE_CHECK
        vt::testing::ExpectSoundStore(m_data, StoreCheckOptions);
#endif
    }
    InstallProcess(const InstallProcess&) = delete;
    InstallProcess& operator=(const InstallProcess&) = delete;

    const std::filesystem::path& Data() const { return m_data; }
#ifdef CARROWEN_STORE_CHECK
    vt::testing::StoreCheck::Options StoreCheckOptions;
#endif

private:
    std::filesystem::path m_data;
};

struct Tokens {
    std::string Access;
    std::string Refresh;
};

inline std::string Member(const std::string& json, std::string_view name) {
    const auto value = vt::json::Parse(json);
    const auto* member = value.TryGetProperty(name);
    return member ? member->GetString() : std::string();
}

// The browser road: authorize (approved at once), then the code and its verifier for tokens.
inline Tokens SignIn(const InstallProcess& install) {
    httplib::Client http("127.0.0.1", install.Port());
    const std::string verifier = "a-verifier-long-enough-for-the-pkce-check-0123456789";
    const auto challenge = vt::Base64Url::Encode(vt::crypto::Sha256(verifier));
    const std::string redirect = "http://127.0.0.1:1/signed-in";
    auto authorized = http.Get("/local/oauth2/v2.0/authorize?client_id=carrowen-desktop&response_type=code"
                               "&redirect_uri=" + httplib::detail::encode_query_param(redirect) +
                               "&code_challenge=" + challenge + "&code_challenge_method=S256&state=s1&nonce=n1");
    if (!authorized || authorized->status != 302) throw std::runtime_error("no approval");
    const auto location = authorized->get_header_value("Location");
    const auto code = location.substr(location.find("code=") + 5, location.find("&state") - location.find("code=") - 5);
    auto token = http.Post("/local/oauth2/v2.0/token",
                           httplib::Params{{"grant_type", "authorization_code"}, {"client_id", "carrowen-desktop"},
                                           {"code", code}, {"code_verifier", verifier}, {"redirect_uri", redirect}});
    if (!token || token->status != 200) throw std::runtime_error("no token: " + (token ? token->body : ""));
    return {Member(token->body, "access_token"), Member(token->body, "refresh_token")};
}

inline std::shared_ptr<Vantrel::Application::Relay::RelayClient> Relay(const InstallProcess& install, const std::string& token,
                                                                       const std::string& environment = "dev") {
    using namespace Vantrel::Application::Relay;
    auto client = std::make_shared<vt::http::HttpClient>();
    client->SetBaseAddress(vt::Uri(install.Base() + "data/"));
    if (!token.empty()) client->DefaultRequestHeaders().Add("Authorization", "Bearer " + token);
    return std::make_shared<RelayClient>(std::make_shared<HttpRelayTransport>(client, "relay/"), environment);
}

// The fault code a call fails with, or "none".
inline std::string FaultCode(const std::function<void()>& call) {
    try {
        call();
    } catch (const Vantrel::Application::Relay::RelayException& error) {
        return error.Fault().Code;
    }
    return "none";
}

} // namespace vt::testing::install
