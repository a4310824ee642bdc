#pragma once

// Files carried inside the executable (fonts and other assets), found by their dotted resource name.
// The build turns each file into a byte array, so nothing is read from disk at run time.

#include <algorithm>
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

    // The resource as UTF-8 text without a byte-order mark; nothing when there is no such resource.
    static std::optional<std::string> Text(std::string_view name) {
        const auto bytes = Open(name);
        if (!bytes) return std::nullopt;
        std::string text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
        return text;
    }

    // The text between prefix and suffix of every resource named so (both compared exactly), leaving
    // out names that begin with `excluded` when it is given; ordinal order.
    static std::vector<std::string> Stems(std::string_view prefix, std::string_view suffix,
                                          std::string_view excluded = {}) {
        std::vector<std::string> stems;
        for (const auto& name : Names(prefix)) {
            if ((!excluded.empty() && name.starts_with(excluded)) || !name.ends_with(suffix) ||
                name.size() <= prefix.size() + suffix.size())
                continue;
            stems.push_back(name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
        }
        std::sort(stems.begin(), stems.end());
        return stems;
    }
};

} // namespace Vantrel
