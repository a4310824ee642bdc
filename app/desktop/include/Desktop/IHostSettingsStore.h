#pragma once

// The profile's host settings as the host and the modules see them: a flat map of dotted keys to text.

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Desktop {

class IHostSettingsStore {
public:
    virtual ~IHostSettingsStore() = default;
    // The stored value, or nothing.
    virtual std::optional<std::string> Get(std::string_view key) const = 0;
    // Stores the value trimmed; an empty or blank value removes the key. Guarded keys may refuse.
    virtual void Set(std::string_view key, std::string_view value) = 0;
};

} // namespace Vantrel::Desktop
