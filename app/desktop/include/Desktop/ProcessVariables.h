#pragma once

// Replaceable access to the process's environment variables, so that a composition (or a test) can
// give the host other variables than the process's own.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Desktop {

struct ProcessVariables {
    // Name → value, or nothing when the variable is not set.
    std::function<std::optional<std::string>(std::string_view)> Get;
    // Sets the variable; nothing removes it.
    std::function<void(std::string_view, std::optional<std::string>)> Set;

    // Reads and writes the process's variables (through vt::Environment, whose own accessor tests
    // replace).
    static std::shared_ptr<const ProcessVariables> Default();
};

} // namespace Vantrel::Desktop
