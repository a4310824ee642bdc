#pragma once

// The relay version of this build, and the rewriting of contract faults into one sentence naming both
// versions when the install reports its own.

#include "Application/Relay/RelayCall.h"
#include "Application/Relay/RelayFault.h"

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Application::Relay {

class RelayVersion final {
public:
    RelayVersion() = delete;

    // The build's version without anything from the first "+" on; "unknown" when the build has none.
    static const std::string& Client();

    // The fault unchanged, or a "contract_mismatch" copy naming both versions: always for a contract
    // mismatch, and for "unknown_method" when the versions differ; only when the install named a version.
    static RelayFault Reconcile(const RelayFault& fault, const RelayCall& call,
                                const std::optional<std::string>& installVersion,
                                std::string_view clientVersion);
};

} // namespace Vantrel::Application::Relay
