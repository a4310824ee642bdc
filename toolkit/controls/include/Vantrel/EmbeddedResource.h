#pragma once

// Files carried inside the executable (fonts and other assets), found by their dotted resource name.
// The build turns each file into a byte array, so nothing is read from disk at run time.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

class EmbeddedResource final {
public:
    EmbeddedResource() = delete;

    // The bytes of the resource, or nothing when the executable carries no resource of that name.
    static std::optional<std::span<const std::uint8_t>> Open(std::string_view name);
    // The names of the resources that begin with prefix (compared exactly), in the order the build
    // listed them.
    static std::vector<std::string> Names(std::string_view prefix);
};

} // namespace Vantrel
