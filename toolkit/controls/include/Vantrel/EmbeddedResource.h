#pragma once

// Files carried inside the executable (fonts and other assets), found by their dotted resource name.
// The build turns each file into a byte array, so nothing is read from disk at run time.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace Vantrel {

class EmbeddedResource final {
public:
    EmbeddedResource() = delete;

    // The bytes of the resource, or nothing when the executable carries no resource of that name.
    static std::optional<std::span<const std::uint8_t>> Open(std::string_view name);
};

} // namespace Vantrel
