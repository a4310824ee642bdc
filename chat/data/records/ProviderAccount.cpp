/*
 * Defines the built-in local account, prints accounts for people to read, and maps them to and
 * from JSON. The printed form passes the base URL through a redaction step that hides user info,
 * whereas the JSON form writes the record itself. Reading adds a default for accounts stored
 * without a kind.
 */
#include "Chat/Data/Storage/ProviderAccount.h"

namespace Vantrel::Chat::Storage {

ProviderAccount ProviderAccount::Zozir(std::string baseUrl) {
    return ProviderAccount{.Id = std::string(ZozirId),
                           .DisplayName = "Zozir (local)",
                           .BaseUrl = std::move(baseUrl),
                           .Capabilities = ProviderCapabilities{true, true, true, true},
                           .RequiresApiKey = false};
}

std::string RedactUserInfo(std::string_view url) {
    const auto scheme = url.find("://");
    const size_t start = scheme == std::string_view::npos ? 0 : scheme + 3;
    const auto end = url.find_first_of("/?#", start);
    // The search for "@" is confined to the authority, so one in a path or query is left alone.
    const auto authority =
        url.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    const auto at = authority.rfind('@');
    if (at == std::string_view::npos) return std::string(url);
    return std::string(url.substr(0, start)) + "***@" + std::string(url.substr(start + at + 1));
}

std::string ToString(const ProviderAccount& account) {
    return "ProviderAccount { Id = " + account.Id + ", DisplayName = " + account.DisplayName +
           ", BaseUrl = " + RedactUserInfo(account.BaseUrl) +
           ", Capabilities = " + ToString(account.Capabilities) +
           ", RequiresApiKey = " + (account.RequiresApiKey ? "True" : "False") + ", Kind = " + account.Kind +
           ", Provider = " + account.Provider.value_or("") + " }";
}

} // namespace Vantrel::Chat::Storage

void vt::json::Converter<Vantrel::Chat::Storage::ProviderAccount>::Write(
    vt::json::Writer& writer, const Vantrel::Chat::Storage::ProviderAccount& account,
    const vt::json::SerializerOptions& options) {
    vt::json::detail::WriteRecord(writer, account, options);
}

Vantrel::Chat::Storage::ProviderAccount vt::json::Converter<Vantrel::Chat::Storage::ProviderAccount>::Read(
    const vt::json::Value& json, const vt::json::SerializerOptions& options) {
    auto account = vt::json::detail::ReadRecord<Vantrel::Chat::Storage::ProviderAccount>(json, options, {});
    // A missing or null kind gets the default after the record is read; an empty string counts as
    // present and is not replaced here.
    const auto* kind = json.TryGetProperty("kind");
    if (!kind || kind->IsNull())
        account.Kind = std::string(Vantrel::Chat::Storage::ProviderAccount::DefaultKind);
    return account;
}
