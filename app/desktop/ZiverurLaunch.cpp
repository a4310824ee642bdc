#include "Desktop/ZiverurLaunch.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>
#include <vector>

namespace Vantrel::Desktop {

namespace {

constexpr std::string_view DbRefusal =
    "'--db' is not a Carrowen flag: this app reaches its data through an install (Connect, or "
    "data.url for a local data API). Remove it, or use "
    "'--data-dir <dir>' for an isolated launch.";

constexpr std::string_view DataDirRefusal = "'--data-dir' needs a directory: '--data-dir <dir>'.";

bool LooksLikeFlag(std::string_view argument) {
    return argument.size() >= 2 && argument.starts_with("--");
}

std::vector<std::string_view> KnownFlags() {
    std::vector<std::string_view> known{ZiverurLaunch::DataDirFlag, ZiverurLaunch::AllowRemoteFlag};
    known.insert(known.end(), ZiverurLaunch::Flags.begin(), ZiverurLaunch::Flags.end());
    // Ordinal order for the refusal's list; plain byte order is ordinal for these ASCII names.
    std::sort(known.begin(), known.end());
    return known;
}

[[noreturn]] void Refuse(std::string_view message) {
    throw vt::ArgumentException(std::string(message), "args");
}

} // namespace

ZiverurAppOptions ZiverurLaunch::Parse(std::span<const std::string> args, std::string_view profileDirectory) {
    // "--db" is refused wherever it stands, also as another flag's value: it is the one flag people
    // bring from other tools, and silently taking it as a folder would hide the mistake.
    if (std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--db"; }))
        Refuse(DbRefusal);

    const auto known = KnownFlags();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& argument = args[i];
        if (argument == DataDirFlag) {
            ++i;
            if (i >= args.size() || LooksLikeFlag(args[i]) || vt::text::IsNullOrWhiteSpace(args[i]))
                Refuse(DataDirRefusal);
            continue;
        }
        if (LooksLikeFlag(argument) && std::find(known.begin(), known.end(), argument) == known.end()) {
            Refuse("Unknown argument '" + argument +
                   "'. This launch accepts: " + vt::text::Join(", ", known) + ".");
        }
    }
    return ZiverurAppOptions::FromCommandLine(args, profileDirectory);
}

bool ZiverurLaunch::Connect(std::span<const std::string> args) {
    return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == ConnectFlag; });
}

} // namespace Vantrel::Desktop
