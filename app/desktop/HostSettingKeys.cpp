#include "Desktop/HostSettingKeys.h"

#include "vt/text.h"

#include <algorithm>
#include <string>

namespace Vantrel::Desktop {

std::optional<vt::Uri> HostSettingKeys::PlatformAddress(std::string_view text) {
    if (vt::text::IsNullOrWhiteSpace(text)) return std::nullopt;
    auto address = vt::Uri::TryCreate(vt::text::Trim(text), vt::UriKind::Absolute);
    if (!address) return std::nullopt;
    const bool secure = address->Scheme() == "https";
    const bool local = address->Scheme() == "http" && address->IsLoopback();
    if (!secure && !local) return std::nullopt;
    // A base address is extended with relative paths; a query or fragment would end up in the middle
    // of every request path.
    if (!address->Query().empty() || !address->Fragment().empty()) return std::nullopt;
    if (!address->AbsoluteUri().ends_with('/')) return vt::Uri(address->AbsoluteUri() + "/");
    return address;
}

bool HostSettingKeys::IsValidEnvironment(std::string_view text) {
    if (vt::text::IsNullOrWhiteSpace(text)) return false;
    const std::string trimmed = vt::text::Trim(text);
    return std::all_of(trimmed.begin(), trimmed.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

} // namespace Vantrel::Desktop
