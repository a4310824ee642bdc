#pragma once

// Which addresses the program may send a user's token or data to: https anywhere, plain http only to
// this machine. Data and API addresses from settings or a discovery document pass this check.

#include "vt/uri.h"

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Application {

class AddressRules final {
public:
    AddressRules() = delete;

    // None when the address is usable, else one sentence saying why not. The sentence never repeats a
    // user name or password held in the address.
    static std::optional<std::string> Refusal(const vt::Uri& address);
    static std::optional<std::string> Refusal(std::string_view addressText);
};

} // namespace Vantrel::Application
