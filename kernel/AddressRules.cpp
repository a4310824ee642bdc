#include "Application/AddressRules.h"

#include <fmt/format.h>

namespace Vantrel::Application {

namespace {

// Text that may hold "user:password@" is not repeated in a sentence.
std::string Quoted(std::string_view text) {
    if (text.find('@') != std::string_view::npos) return "given";
    return fmt::format("'{}'", text);
}

} // namespace

std::optional<std::string> AddressRules::Refusal(const vt::Uri& address) {
    if (!address.IsAbsoluteUri())
        return fmt::format("The address {} is not absolute; give the full address starting with https://.",
                           Quoted(address.OriginalString()));
    // A user name or password in the address is a credential: it is refused and never repeated.
    if (!address.UserInfo().empty())
        return std::string("An install address must not carry a user name or password.");
    const auto& scheme = address.Scheme();
    if (scheme == "https") return std::nullopt;
    if (scheme == "http") {
        if (address.IsLoopback()) return std::nullopt;
        return fmt::format(
            "The address '{}' is not secure: an install is reached over https, or over plain http "
            "only on this machine.",
            address.ToString());
    }
    return fmt::format("The address '{}' is not an http or https address.", address.ToString());
}

std::optional<std::string> AddressRules::Refusal(std::string_view addressText) {
    auto address = vt::Uri::TryCreate(addressText, vt::UriKind::Absolute);
    if (!address) return fmt::format("The address {} is not an absolute address.", Quoted(addressText));
    return Refusal(*address);
}

} // namespace Vantrel::Application
