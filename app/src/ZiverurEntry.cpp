#include "Vantrel/Ziverur/ZiverurEntry.h"

#include "Vantrel/Ziverur/ScreenWalk.h"
#include "Vantrel/Ziverur/ZiverurAppManifest.h"
#include "Vantrel/Ziverur/ZiverurLaunch.h"

#include "vt/environment.h"
#include "vt/exception.h"

#include <iostream>
#include <optional>
#include <vector>

namespace Vantrel::Ziverur {

namespace {

constexpr int RefusedExitCode = 2;

int Refused(std::ostream& error, std::string_view message) {
    error << ZiverurEntry::Prefix << message << '\n';
    error.flush();
    return RefusedExitCode;
}

// ---- Stand-in until the window host and the start-up exist ----------------------------------------
// The screen walk, the start-up pump and the window loop come with the toolkit's host. Until then a
// launch that passes the command line says so and ends cleanly; this is the only place that changes
// when they arrive.
int RunScreenWalkStandIn(const ZiverurAppManifest& manifest, const ZiverurAppOptions&, const std::string&,
                         std::ostream& out) {
    out << manifest.Title << " is built without its screen walk yet.\n";
    return 0;
}

int RunWindowStandIn(const ZiverurAppManifest& manifest, const ZiverurAppOptions&, bool /*connect*/,
                     std::ostream& out) {
    out << manifest.Title << " is built without its window yet.\n";
    return 0;
}
// ---- End of the stand-in ---------------------------------------------------------------------------

} // namespace

int ZiverurEntry::Run(int argc, const char* const* argv) {
    vt::Environment::SetCommandLineArgs(argc, argv);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i] ? argv[i] : "");
    return Run(args, std::cout, std::cerr);
}

int ZiverurEntry::Run(std::span<const std::string> args, std::ostream& out, std::ostream& error) {
    const ZiverurAppManifest& manifest = ZiverurApps::Desktop();

    ZiverurAppOptions options;
    std::optional<std::string> walkDirectory;
    try {
        options = ZiverurLaunch::Parse(args, manifest.ProfileDirectory);
        walkDirectory = ScreenWalk::DirectoryOf(args);
    } catch (const vt::ArgumentException& refusal) {
        return Refused(error, refusal.Message());
    }

    if (walkDirectory) {
        if (!options.Isolated)
            return Refused(error, "'--screen-walk' needs an isolated profile: add '--data-dir <dir>'.");
        return RunScreenWalkStandIn(manifest, options, *walkDirectory, out);
    }
    return RunWindowStandIn(manifest, options, ZiverurLaunch::Connect(args), out);
}

} // namespace Vantrel::Ziverur
