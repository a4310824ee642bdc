#include "Vantrel/Ziverur/ScreenWalk.h"

#include "vt/exception.h"
#include "vt/text.h"

namespace Vantrel::Ziverur {

std::optional<std::string> ScreenWalk::DirectoryOf(std::span<const std::string> args) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--screen-walk") continue;
        // An empty or blank folder would write the images wherever the process happens to stand, so
        // it is refused like a missing one.
        if (i + 1 >= args.size() || args[i + 1].starts_with("--") ||
            vt::text::IsNullOrWhiteSpace(args[i + 1]))
            throw vt::ArgumentException("'--screen-walk' needs a directory: '--screen-walk <dir>'.", "args");
        return args[i + 1];
    }
    return std::nullopt;
}

} // namespace Vantrel::Ziverur
