/*
 * Turns command-line arguments into the app's options, with a per-profile data directory under the
 * user's folder as the default.
 */
#include "Desktop/ZiverurAppOptions.h"

#include "vt/environment.h"
#include "vt/io.h"

#include <optional>

namespace Vantrel::Desktop {

ZiverurAppOptions ZiverurAppOptions::FromCommandLine(std::span<const std::string> arguments,
                                                     std::string_view profileDirectory) {
    std::optional<std::string> dataDir;
    bool allowRemote = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        // The bound check means a trailing --data-dir without a value is skipped, like any unknown
        // argument.
        if (arguments[i] == "--data-dir" && i + 1 < arguments.size()) {
            dataDir = arguments[++i]; // the last one wins
        } else if (arguments[i] == "--allow-remote") {
            allowRemote = true;
        }
    }
    // Isolated records that --data-dir was given, even when it names the default directory.
    return ZiverurAppOptions{
        .DataDir = dataDir ? *dataDir : DefaultDataDirFor(profileDirectory),
        .AllowRemote = allowRemote,
        .Isolated = dataDir.has_value(),
    };
}

std::string ZiverurAppOptions::DefaultDataDirFor(std::string_view profileDirectory) {
    return vt::Path::Combine(vt::Environment::GetFolderPath(vt::Environment::SpecialFolder::UserProfile),
                             ".vantrel", profileDirectory);
}

} // namespace Vantrel::Desktop
