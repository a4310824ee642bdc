#include "Desktop/Identity/SignInOptions.h"
#include "Desktop/ProductSettings.h"
#include "Desktop/Identity/SignedInAccount.h"

#include "vt/environment.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/io.h"
#include "vt/text.h"

#include <fmt/format.h>

namespace Vantrel::Identity {

namespace {

// A value that is empty after trimming counts as absent.
std::optional<std::string> Read(const vt::IConfiguration& configuration, std::string_view key) {
    auto value = configuration[key];
    if (!value) return std::nullopt;
    auto trimmed = vt::text::Trim(*value);
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

[[noreturn]] void ThrowNotConfigured(const std::string& prefix, std::string_view name,
                                     std::string_view alternative) {
    std::string message = fmt::format("Sign-in is not configured: '{}{}'", prefix, name);
    if (!alternative.empty()) message += fmt::format(" {}", alternative);
    message +=
        " is required. The Entra registration comes from the host's configuration, never from a default.";
    throw vt::InvalidOperationException(std::move(message));
}

} // namespace

std::string SignInOptions::DefaultCacheDirectory() {
    return vt::Path::Combine(vt::Environment::GetFolderPath(vt::Environment::SpecialFolder::UserProfile),
                             ".vantrel");
}

SignInOptions SignInOptions::FromConfiguration(std::shared_ptr<const vt::IConfiguration> section) {
    vt::ArgumentException::ThrowIfNull(section, "section");
    const auto& configuration = *section;
    std::string prefix;
    if (const auto* named = dynamic_cast<const vt::IConfigurationSection*>(section.get());
        named && !named->Path().empty())
        prefix = named->Path() + ":";

    auto clientId = Read(configuration, "ClientId");
    if (!clientId) ThrowNotConfigured(prefix, "ClientId", "");

    auto authority = Read(configuration, "Authority");
    if (!authority) {
        auto tenant = Read(configuration, "TenantId");
        if (!tenant) ThrowNotConfigured(prefix, "TenantId", "or Authority");
        auto instance = Read(configuration, "Instance").value_or(Desktop::ProductSettings::SignInInstance());
        authority = vt::text::TrimEnd(instance, "/") + "/" + *tenant;
    }

    std::vector<std::string> scopes;
    for (const auto& child : configuration.GetSection("Scopes")->GetChildren()) {
        auto value = child->Value();
        if (!value) continue;
        auto trimmed = vt::text::Trim(*value);
        if (!trimmed.empty()) scopes.push_back(std::move(trimmed));
    }
    if (scopes.empty())
        if (auto scope = Read(configuration, "Scope"))
            scopes = vt::text::Split(*scope, ' ', vt::StringSplitOptions::RemoveEmptyEntries);
    if (scopes.empty()) ThrowNotConfigured(prefix, "Scopes", "or Scope");

    SignInOptions options{.ClientId = *clientId, .Authority = *authority, .Scopes = std::move(scopes)};
    if (auto v = Read(configuration, "RedirectUri")) options.RedirectUri = *v;
    if (auto v = Read(configuration, "ClientName")) options.ClientName = *v;
    if (auto v = Read(configuration, "CacheDirectory")) options.CacheDirectory = *v;
    if (auto v = Read(configuration, "CacheFileName")) options.CacheFileName = *v;
    if (auto v = Read(configuration, "KeychainService")) options.KeychainService = *v;
    return options;
}

std::string SignedInAccount::ToString() const {
    return fmt::format("SignedInAccount {{ DisplayName = {}, Upn = {} }}", DisplayName, Upn);
}

std::string UserToken::ToString() const {
    return fmt::format("UserToken {{ ExpiresOn = {} }}", vt::ToString(ExpiresOn));
}

} // namespace Vantrel::Identity
