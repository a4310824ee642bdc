#pragma once

// The screen walk's part of the command line.

#include <optional>
#include <span>
#include <string>

namespace Vantrel::Ziverur {

class ScreenWalk final {
public:
    ScreenWalk() = delete;

    // The folder after the first "--screen-walk", or nothing when the flag is absent. A flag with no
    // folder after it is an ArgumentException naming "args".
    static std::optional<std::string> DirectoryOf(std::span<const std::string> args);
};

} // namespace Vantrel::Ziverur
