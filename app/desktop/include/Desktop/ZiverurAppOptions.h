#pragma once

// The launch options of one run: which profile folder the app keeps its files in, and whether it may
// reach remote installs and stores.

#include "vt/record.h"

#include <span>
#include <string>
#include <string_view>

namespace Vantrel::Desktop {

struct ZiverurAppOptions {
    // The profile folder: the last "--data-dir" value as written, else the default folder.
    std::string DataDir;
    // "--allow-remote" was given.
    bool AllowRemote = false;
    // A "--data-dir" with a value was given.
    bool Isolated = false;

    // A shared profile always reaches remote installs; an isolated one only when allowed to.
    bool ReachesRemote() const { return !Isolated || AllowRemote; }

    // Builds the options without validating the arguments (ZiverurLaunch::Parse validates first).
    static ZiverurAppOptions FromCommandLine(std::span<const std::string> arguments,
                                             std::string_view profileDirectory);
    // <home>/.vantrel/<profileDirectory>.
    static std::string DefaultDataDirFor(std::string_view profileDirectory);
};
VT_RECORD(ZiverurAppOptions, "Vantrel.Ziverur.ZiverurAppOptions", (DataDir, AllowRemote, Isolated),
          (ReachesRemote))

} // namespace Vantrel::Desktop
