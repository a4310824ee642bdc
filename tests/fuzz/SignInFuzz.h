#pragma once

// What the sign-in fuzz targets share: a session over a cache file and an identity service that
// answers every request as the fuzzer made it, with no browser to open.

#include "FuzzSupport.h"

#include "Desktop/Identity/MsalSignInSession.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace fuzz {

inline std::shared_ptr<Vantrel::Identity::MsalSignInSession>
SignInSession(const std::filesystem::path& cacheFile, int status, std::string body) {
    Vantrel::Identity::SignInOptions options{.ClientId = "client-1",
                                             .Authority = "https://login.example/tenant-1",
                                             .Scopes =
                                                 std::vector<std::string>{"api://install/Data.ReadWrite"},
                                             .RedirectUri = "http://127.0.0.1",
                                             .CacheDirectory = cacheFile.parent_path().string(),
                                             .CacheFileName = cacheFile.filename().string()};
    auto http = std::make_shared<vt::http::HttpClient>(std::make_shared<AnsweringHandler>(
        status, std::vector<std::pair<std::string, std::string>>{}, std::move(body)));
    return std::make_shared<Vantrel::Identity::MsalSignInSession>(
        options, Vantrel::Identity::SignInPlatform{
                     .OpenBrowser = [](const std::string&) { throw std::runtime_error("no browser"); },
                     .BrowserTimeout = vt::TimeSpan::FromMilliseconds(1),
                     .Http = http,
                     .Keyring = false});
}

} // namespace fuzz
