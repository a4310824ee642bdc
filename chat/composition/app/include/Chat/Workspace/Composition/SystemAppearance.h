#pragma once

// Whether the desktop asks for dark or light: the desktop portal's colour-scheme setting where the
// session offers it, else the GNOME interface settings (the colour scheme, then the GTK theme's name).
// Each reader runs a program with an argument vector, never a shell, and waits at most two seconds.
// Where nothing can be read, dark.

#include "vt/timespan.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Chat::Composition {

// Runs a program with its arguments and gives its standard output, or nothing when it could not be
// started, failed, or did not end in time.
using ProgramRunner =
    std::function<std::optional<std::string>(const std::string& program, const std::vector<std::string>& arguments)>;

class SystemAppearance final {
public:
    SystemAppearance() = delete;

    static vt::TimeSpan Limit() { return vt::TimeSpan::FromMilliseconds(2000); }

    // The real runner: the program's standard output (error discarded), waiting at most Limit().
    static std::optional<std::string> RunProgram(const std::string& program,
                                                 const std::vector<std::string>& arguments);
    // True for dark; the real runner when none is given.
    static bool PrefersDark(const ProgramRunner& run = {});

    // What one reader's output says: dark, light, or nothing decided.
    static std::optional<bool> PortalSaysDark(const std::string& output);
    static std::optional<bool> ColorSchemeSaysDark(const std::string& output);
    static std::optional<bool> GtkThemeSaysDark(const std::string& output);
};

} // namespace Vantrel::Chat::Composition
