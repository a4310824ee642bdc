// Answers the sign-in's renewal with arbitrary bytes, as the identity service's token endpoint (or
// whatever answers in its place) may: the reply's JSON, its access, refresh and id tokens and the id
// token's claims are read the way a start with a cached account reads them. Whatever comes, the
// session ends signed in with the tokens it was given or signed out with a sentence; only the
// sign-in's own exceptions may escape, and nothing crashes.
//
// Input: byte 0 picks the HTTP status, the rest is the reply's body. An input whose body holds
// "ID_TOKEN" has that replaced with an id token made of the text after the last "|" as its payload.

#include "SignInFuzz.h"

#include "Desktop/Identity/MsalSignInSession.h"
#include "Desktop/Identity/SignInException.h"

#include "vt/encoding.h"
#include "vt/exception.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

namespace Identity = Vantrel::Identity;

constexpr const char* Authority = "https://login.example/tenant-1";
constexpr const char* ClientId = "client-1";

// A cache holding one account whose access token has expired, so that the start renews it.
void WriteCache(const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << R"({"version":1,"accounts":[{"clientId":")" << ClientId << R"(","authority":")" << Authority
        << R"(","username":"ada@contoso.com","name":"Ada","homeAccountId":"oid.tid","refreshToken":"r-1"}],)"
        << R"("accessTokens":[{"clientId":")" << ClientId << R"(","authority":")" << Authority
        << R"(","username":"ada@contoso.com","scopes":"api://install/Data.ReadWrite","secret":"old","expiresOn":1}]})";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Folder folder;
    static constexpr int Statuses[] = {200, 400, 401, 500};
    if (size < 1) return 0;
    const int status = Statuses[data[0] % std::size(Statuses)];
    std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (const auto at = body.find("ID_TOKEN"); at != std::string::npos) {
        const auto bar = body.rfind('|');
        const auto claims = bar == std::string::npos || bar < at ? std::string() : body.substr(bar + 1);
        body = body.substr(0, bar == std::string::npos || bar < at ? body.size() : bar);
        body.replace(at, 8,
                     "e30." +
                         vt::Base64Url::Encode(
                             std::span(reinterpret_cast<const uint8_t*>(claims.data()), claims.size())) +
                         ".c2ln");
    }
    const auto cache = folder.Path() / "cache";
    std::filesystem::create_directories(cache);
    WriteCache(cache / "msal_cache.json");

    auto session = fuzz::SignInSession(cache / "msal_cache.json", status, body);
    try {
        session->InitializeAsync().GetResult();
    } catch (const Identity::SignInException& refused) {
        fuzz::Check(!refused.Message().empty(), "a sign-in refusal without a sentence");
    }
    if (session->State() == Identity::SignInState::SignedIn) {
        const auto token = session->TryCachedTokenAsync({"api://install/Data.ReadWrite"}, {}).GetResult();
        fuzz::Check(token.has_value(), "signed in without a token");
    }
    return 0;
}
