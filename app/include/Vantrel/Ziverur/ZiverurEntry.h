#pragma once

// The program's entry: parse the command line, refuse what it does not accept, then start the app.

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace Vantrel::Ziverur {

class ZiverurEntry final {
public:
    ZiverurEntry() = delete;

    // The prefix of every line the entry writes to standard error.
    static constexpr std::string_view Prefix = "[carrowen] ";

    // What main calls: argv[0] is the program and is left out of the arguments.
    static int Run(int argc, const char* const* argv);
    // The same with the arguments (without the program name) and the two output streams given, so
    // that a run can be watched. Returns the process's exit code: 2 for a refused command line.
    static int Run(std::span<const std::string> args, std::ostream& out, std::ostream& error);
};

} // namespace Vantrel::Ziverur
