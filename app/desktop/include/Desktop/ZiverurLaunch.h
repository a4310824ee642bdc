#pragma once

// The command line of a launch: the flags it accepts and the refusals of everything else.

#include "Desktop/ZiverurAppOptions.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace Vantrel::Desktop {

class ZiverurLaunch final {
public:
    ZiverurLaunch() = delete;

    static constexpr std::string_view ConnectFlag = "--connect";
    static constexpr std::string_view ScreenWalkFlag = "--screen-walk";
    static constexpr std::string_view DataDirFlag = "--data-dir";
    static constexpr std::string_view AllowRemoteFlag = "--allow-remote";

    // The launch's own flags; the parser accepts "--data-dir" and "--allow-remote" besides them.
    static constexpr std::array<std::string_view, 2> Flags = {ConnectFlag, ScreenWalkFlag};

    // Validates the arguments (without the program name) and builds the options. A refusal is an
    // ArgumentException naming "args" whose message tells the user what to write instead.
    static ZiverurAppOptions Parse(std::span<const std::string> args, std::string_view profileDirectory);

    // True when some argument is exactly "--connect".
    static bool Connect(std::span<const std::string> args);
};

} // namespace Vantrel::Desktop
