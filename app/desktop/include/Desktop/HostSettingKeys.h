#pragma once

// The host's own keys in the profile's host settings and the rules their values follow.

#include "vt/uri.h"

#include <array>
#include <optional>
#include <string_view>

namespace Vantrel::Desktop {

class HostSettingKeys final {
public:
    HostSettingKeys() = delete;

    // Set once per profile; lower-case ASCII letters and digits.
    static constexpr std::string_view Environment = "host.environment";
    // The administration module's platform address.
    static constexpr std::string_view PlatformUrl = "administration.platformUrl";
    // A local data API, edited by hand.
    static constexpr std::string_view DataApiUrl = "host.dataApiUrl";
    // "light" or "dark".
    static constexpr std::string_view Theme = "host.theme";
    static constexpr std::string_view AdministrationLastEnvironment = "host.administration.lastEnvironment";

    // The keys the host owns on the settings surface, in the order it seeds them from the profile.
    static constexpr std::array<std::string_view, 2> All = {Environment, PlatformUrl};

    // The address the text names, or nothing: the trimmed text must be an absolute https address, or
    // http to a loopback host, without a query or fragment. The result always ends in '/', so that
    // relative paths resolve below it.
    static std::optional<vt::Uri> PlatformAddress(std::string_view text);

    // True when the trimmed text is non-empty and only "0"-"9" and "a"-"z".
    static bool IsValidEnvironment(std::string_view text);
};

} // namespace Vantrel::Desktop
