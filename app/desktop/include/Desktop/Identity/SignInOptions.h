#pragma once

// The app registration and cache placement of a sign-in session, read from configuration (a profile's
// "signin.json") or built per install.

#include "vt/collections.h"
#include "vt/configuration.h"
#include "vt/record.h"

#include <memory>
#include <string>
#include <string_view>

namespace Vantrel::Identity {

struct SignInOptions {
    std::string ClientId;
    std::string Authority;
    vt::ReadOnlyList<std::string> Scopes;
    // A loopback http address; the listener adds a free port to it.
    std::string RedirectUri = "http://localhost";
    std::string ClientName = "Vantrel";
    std::string CacheDirectory = DefaultCacheDirectory();
    std::string CacheFileName = "msal_token_cache.bin";
    // Names the cache's keychain entry where a platform keeps the cache in a keychain; the Linux cache
    // is an owner-only file and does not use it.
    std::string KeychainService = "com.vantrel.tokencache";

    // <home>/.vantrel
    static std::string DefaultCacheDirectory();

    // Reads "ClientId", "Authority" (or "TenantId" with an optional "Instance"), "Scopes" (array) or
    // "Scope" (space-separated) and the optional members, keys without regard to case, values trimmed.
    // A missing registration throws InvalidOperationException "Sign-in is not configured: ..."; a null
    // section throws ArgumentNullException ("section").
    static SignInOptions FromConfiguration(std::shared_ptr<const vt::IConfiguration> section);
};
VT_RECORD(SignInOptions, "Vantrel.Identity.SignInOptions",
          (ClientId, Authority, Scopes, RedirectUri, ClientName, CacheDirectory, CacheFileName,
           KeychainService),
          ())

} // namespace Vantrel::Identity
