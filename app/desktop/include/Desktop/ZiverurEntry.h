#pragma once

// The program's entry: parse the command line, refuse what it does not accept, then start the app.
// Each executable opens its own manifest through it (carrowen the desktop, carrowen-admin the
// administration app); the manifest names the profile folder the command line defaults to.

#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace Vantrel::Desktop {

struct ZiverurAppManifest;
struct ZiverurAppOptions;

class ZiverurEntry final {
public:
    ZiverurEntry() = delete;

    // The prefix of every line the entry writes to standard error.
    static constexpr std::string_view Prefix = "[carrowen] ";

    // What main calls: argv[0] is the program and is left out of the arguments. Without a manifest
    // the desktop's is opened.
    static int Run(int argc, const char* const* argv);
    static int Run(int argc, const char* const* argv, const ZiverurAppManifest& manifest);
    // The same with the arguments (without the program name) and the two output streams given, so
    // that a run can be watched. Returns the process's exit code: 2 for a refused command line, 1 with
    // the failure's sentence on error for any failure of start-up, the screen walk or the window.
    static int Run(std::span<const std::string> args, std::ostream& out, std::ostream& error);

    // What an accepted launch without a screen walk does: start-up, then the window loop until it
    // closes. Returns the exit code.
    using WindowRunner =
        std::function<int(const ZiverurAppManifest& manifest, const ZiverurAppOptions& options, bool connect,
                          std::ostream& out, std::ostream& error)>;
    // The same as Run, with the window part given, so that a launch can be followed without a window.
    static int Run(std::span<const std::string> args, std::ostream& out, std::ostream& error,
                   const WindowRunner& runWindow);
    static int Run(const ZiverurAppManifest& manifest, std::span<const std::string> args, std::ostream& out,
                   std::ostream& error, const WindowRunner& runWindow);
    // The real window part: 0 once the window closed; a failure that escapes start-up or the loop is
    // written to error and gives 1.
    static int RunWindow(const ZiverurAppManifest& manifest, const ZiverurAppOptions& options, bool connect,
                         std::ostream& out, std::ostream& error);

private:
    static int RunRoads(const ZiverurAppManifest& manifest, std::span<const std::string> args,
                        std::ostream& out, std::ostream& error, const WindowRunner& runWindow);
};

} // namespace Vantrel::Desktop
