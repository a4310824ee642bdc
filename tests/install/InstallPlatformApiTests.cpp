// The platform API the local install serves its demo tenant under /api/, as the administration app
// reads it, and the install's two demo accounts: its administrator and a desktop-only user.

#include "TestSupport/InstallSession.h"
#include "TempDirectory.h"

#include "vt/json_reader.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

namespace {

using namespace vt::testing::install;

// The page's road: the authorize form posted with the button of the given account.
Tokens SignInAs(const InstallProcess& install, const std::string& account) {
    httplib::Client http("127.0.0.1", install.Port());
    // PKCE asks for a verifier of 43 to 128 characters; this one has 52. The same text must go out
    // again with the token request below, because the server only ever sees its hash at the
    // authorize step.
    const std::string verifier = "a-verifier-long-enough-for-the-pkce-check-0123456789";
    // The S256 method sends the Base64Url form of the verifier's SHA-256. Sending the verifier
    // itself here would not match the code_challenge_method named in the form.
    const auto challenge = vt::Base64Url::Encode(vt::crypto::Sha256(verifier));
    // Nothing has to listen at this address. The client does not follow redirects by default, so
    // the answer stays a 302 and the code is read out of its Location header.
    const std::string redirect = "http://127.0.0.1:1/signed-in";
    auto approved =
        http.Post("/local/oauth2/v2.0/authorize", httplib::Params{{"client_id", "carrowen-desktop"},
                                                                  {"response_type", "code"},
                                                                  {"redirect_uri", redirect},
                                                                  {"code_challenge", challenge},
                                                                  {"code_challenge_method", "S256"},
                                                                  {"state", "s"},
                                                                  {"nonce", "n"},
                                                                  {"account", account}});
    // A failed connection leaves the result empty, so it is tested before its status is read. An
    // account that gets no redirect ends here with a runtime_error, and the role test below counts
    // on that type.
    if (!approved || approved->status != 302) throw std::runtime_error("no approval");
    const auto location = approved->get_header_value("Location");
    // Takes the text between "code=" and "&state", so the state has to follow the code directly.
    // With ".../signed-in?code=abc&state=s", "code=" starts at 29 and "&state" at 37: the cut
    // starts at 34 and is 37 - 29 - 5 = 3 characters long.
    const auto code =
        location.substr(location.find("code=") + 5, location.find("&state") - location.find("code=") - 5);
    auto token = http.Post("/local/oauth2/v2.0/token", httplib::Params{{"grant_type", "authorization_code"},
                                                                       {"client_id", "carrowen-desktop"},
                                                                       {"code", code},
                                                                       {"code_verifier", verifier},
                                                                       {"redirect_uri", redirect}});
    if (!token || token->status != 200) throw std::runtime_error("no token");
    // The order matters: the access token comes first and the refresh token second, as the tests
    // read them through Access and Refresh.
    return {Member(token->body, "access_token"), Member(token->body, "refresh_token")};
}

// The roles claim of an access token.
std::vector<std::string> RolesOf(const std::string& token) {
    // A token reads header.payload.signature. For "h.p.s" the first dot is at 1 and the second at
    // 3, so the cut starts at 2 and has length 3 - 1 - 1 = 1, which is "p".
    const auto first = token.find('.');
    const auto payload = token.substr(first + 1, token.find('.', first + 1) - first - 1);
    const auto bytes = vt::Base64Url::Decode(payload);
    const auto claims = vt::json::Parse(std::string(bytes.begin(), bytes.end()));
    std::vector<std::string> roles;
    // The roles keep the order of the claim, so a comparison with a vector also checks that order:
    // {"User", "Admin"} does not equal {"Admin", "User"}.
    for (const auto& role : claims.GetProperty("roles").EnumerateArray())
        roles.push_back(role.GetString());
    return roles;
}

// The status and body are copied out of the client's answer, so a test can keep them after the
// client is gone. The 0 is only a starting value; a Reply returned by Call holds the status the
// server sent.
struct Reply {
    int Status = 0;
    std::string Body;
};

// Only "PUT" is sent as such; another method goes out as a GET, and then the body is not sent. A
// missing answer throws instead of giving a status, so a test that expects 401 or 403 cannot pass
// because the server was down.
Reply Call(const InstallProcess& install, const std::string& method, const std::string& path,
           const std::string& token, const std::string& body = {}) {
    httplib::Client http("127.0.0.1", install.Port());
    httplib::Headers headers;
    // An empty token sends no Authorization header at all, which is how the health check asks
    // without being signed in.
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    auto answer = method == "PUT" ? http.Put(path, headers, body, "application/json; charset=utf-8")
                                  : http.Get(path, headers);
    if (!answer) throw std::runtime_error("no answer");
    return {answer->status, answer->body};
}

// GoogleTest builds a new fixture for each test, so each has its own data directory and a changed
// setting does not reach the next test. The install itself is a local of the test body, so it is
// destroyed before the directory it runs on.
class InstallPlatformApi : public ::testing::Test {
protected:
    vt::testing::TempDirectory temp;
    std::filesystem::path Data() const { return temp.Path() / "install"; }
};

} // namespace

TEST_F(InstallPlatformApi, TheAccountsCarryTheirRolesAndKeepThemAcrossARenewal) {
    InstallProcess install(Data());
    const auto admin = SignIn(install);
    EXPECT_EQ(RolesOf(admin.Access), (std::vector<std::string>{"User", "Admin"}));
    // The account is chosen by the form's value: "1" signs in the desktop-only user, while SignIn
    // gives the administrator.
    const auto user = SignInAs(install, "1");
    EXPECT_EQ(RolesOf(user.Access), std::vector<std::string>{"User"});
    EXPECT_THROW(SignInAs(install, "7"), std::runtime_error);
    // A renewal signs the same account in again.
    httplib::Client http("127.0.0.1", install.Port());
    // Only the refresh token is sent and no account is named, so the roles in the new access token
    // must come from what the install keeps for that token.
    auto renewed = http.Post("/local/oauth2/v2.0/token", httplib::Params{{"grant_type", "refresh_token"},
                                                                         {"client_id", "carrowen-desktop"},
                                                                         {"refresh_token", user.Refresh}});
    ASSERT_TRUE(renewed && renewed->status == 200);
    EXPECT_EQ(RolesOf(Member(renewed->body, "access_token")), std::vector<std::string>{"User"});
}

TEST_F(InstallPlatformApi, TheSignInsAnswerNamesTheServiceThatSentItAsItsConfigurationSays) {
    InstallProcess install(Data());
    httplib::Client http("127.0.0.1", install.Port());
    auto discovery = http.Get("/local/v2.0/.well-known/openid-configuration");
    ASSERT_TRUE(discovery && discovery->status == 200);
    const auto document = vt::json::Parse(discovery->body);
    // Checks for the JSON literal true; the string "true" would be another value kind and fail.
    EXPECT_EQ(document.GetProperty("authorization_response_iss_parameter_supported").ValueKind(),
              vt::json::JsonValueKind::True);
    const std::string issuer = document.GetProperty("issuer").GetString();
    // The form is posted by hand because only the redirect matters here. No token is asked for, so
    // the challenge "abc" needs no verifier that matches it.
    auto approved =
        http.Post("/local/oauth2/v2.0/authorize", httplib::Params{{"client_id", "carrowen-desktop"},
                                                                  {"response_type", "code"},
                                                                  {"redirect_uri", "http://127.0.0.1:1/cb"},
                                                                  {"code_challenge", "abc"},
                                                                  {"code_challenge_method", "S256"},
                                                                  {"state", "s"},
                                                                  {"nonce", "n"},
                                                                  {"account", "1"}});
    ASSERT_TRUE(approved && approved->status == 302);
    const auto location = approved->get_header_value("Location");
    const auto at = location.find("&iss=");
    // Stops the test when the parameter is missing, since the cut below would otherwise start from
    // npos.
    ASSERT_NE(at, std::string::npos) << location;
    // The value runs to the next "&" or, when iss comes last, to the end: find then gives npos and
    // substr clamps the large count. It is decoded because a URL is escaped inside a query, and
    // false leaves plus signs as they are.
    EXPECT_EQ(httplib::detail::decode_url(location.substr(at + 5, location.find('&', at + 5) - at - 5), false),
              issuer);
}

TEST_F(InstallPlatformApi, TheAdministratorReadsTheTenantAndSwitchesEnforcement) {
    InstallProcess install(Data());
    const auto token = SignIn(install).Access;
    EXPECT_EQ(Call(install, "GET", "/api/health", "").Status, 401);
    const auto health = vt::json::Parse(Call(install, "GET", "/api/health", token).Body);
    EXPECT_EQ(health.GetProperty("edition").GetString(), "customer");
    const auto me = vt::json::Parse(Call(install, "GET", "/api/me", token).Body);
    EXPECT_EQ(me.GetProperty("userName").GetString(), "dispatch@harbourline.example");
    EXPECT_EQ(me.GetProperty("organisation").GetProperty("name").GetString(), "Harbourline Drayage");
    const auto environments = vt::json::Parse(Call(install, "GET", "/api/environments", token).Body);
    // Fatal, because the lines below index the first entry.
    ASSERT_EQ(environments.GetArrayLength(), 1);
    EXPECT_EQ(environments[0].GetProperty("name").GetString(), "dev");
    EXPECT_EQ(environments[0].GetProperty("type").GetString(), "Development");

    auto config = vt::json::Parse(Call(install, "GET", "/api/security/config", token).Body);
    EXPECT_TRUE(config.GetProperty("enforcement").GetBoolean());
    // The version is read and not assumed, so the checks below only depend on how far it moves:
    // one accepted switch adds exactly 1.
    const auto version = config.GetProperty("configVersion").GetInt64();
    EXPECT_EQ(Call(install, "PUT", "/api/security/config", token, R"({"enforcement":false})").Status, 200);
    config = vt::json::Parse(Call(install, "GET", "/api/security/config", token).Body);
    EXPECT_FALSE(config.GetProperty("enforcement").GetBoolean());
    EXPECT_EQ(config.GetProperty("configVersion").GetInt64(), version + 1);
    // A body that is not the switch changes nothing.
    for (const char* bad : {"", "[]", R"({"enforcement":"yes"})", R"({"other":true})"})
        EXPECT_EQ(Call(install, "PUT", "/api/security/config", token, bad).Status, 400) << bad;
    config = vt::json::Parse(Call(install, "GET", "/api/security/config", token).Body);
    // Still one above the start after the four refused bodies, so a 400 neither stores anything
    // nor uses up a version.
    EXPECT_EQ(config.GetProperty("configVersion").GetInt64(), version + 1);
    const auto consent = vt::json::Parse(Call(install, "GET", "/api/security/graph-status", token).Body);
    EXPECT_FALSE(consent.GetProperty("enabled").GetBoolean());
}

TEST_F(InstallPlatformApi, ADesktopUserIsRefusedTheSecurityConfiguration) {
    InstallProcess install(Data());
    const auto token = SignInAs(install, "1").Access;
    // This 200 shows that the token itself is accepted, so the 403 answers below are about the
    // missing role and not about the sign-in, which would answer 401.
    EXPECT_EQ(Call(install, "GET", "/api/me", token).Status, 200);
    EXPECT_EQ(Call(install, "GET", "/api/security/config", token).Status, 403);
    EXPECT_EQ(Call(install, "PUT", "/api/security/config", token, R"({"enforcement":false})").Status, 403);
    EXPECT_EQ(Call(install, "GET", "/api/security/graph-status", token).Status, 403);
}
