#include "Chat/Workspace/Composition/SystemAppearance.h"

#include "vt/process.h"
#include "vt/sync_context.h"
#include "vt/text.h"

#include <algorithm>
#include <cctype>

namespace Vantrel::Chat::Composition {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A gsettings value as printed ('prefer-dark'), without its quotes and spaces.
std::string Unquoted(const std::string& output) {
    std::string text = vt::text::Trim(output);
    if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') text = text.substr(1, text.size() - 2);
    return text;
}

} // namespace

std::optional<std::string> SystemAppearance::RunProgram(const std::string& program,
                                                        const std::vector<std::string>& arguments) {
    // The waits below block this thread; no continuation may come back to a context it serves.
    vt::SynchronizationContextScope plain(nullptr);
    std::shared_ptr<vt::Process> process;
    try {
        vt::ProcessStartInfo start;
        start.FileName = program;
        start.ArgumentList = arguments;
        start.RedirectStandardOutput = true;
        start.RedirectStandardError = true;
        process = vt::Process::Start(start);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    std::optional<std::string> output;
    try {
        if (process->WaitForExit(Limit()) && process->ExitCode() == 0)
            output = process->StandardOutput().ReadToEndAsync().GetResult();
        else
            process->Kill(true);
    } catch (const std::exception&) {
        output.reset();
    }
    process->Dispose();
    return output;
}

std::optional<bool> SystemAppearance::PortalSaysDark(const std::string& output) {
    // "(<<uint32 1>>,)": 1 prefers dark, 2 prefers light, 0 states no preference.
    const auto at = output.find("uint32 ");
    if (at == std::string::npos) return std::nullopt;
    const auto digit = output.find_first_not_of(' ', at + 7);
    if (digit == std::string::npos) return std::nullopt;
    if (output[digit] == '1') return true;
    if (output[digit] == '2') return false;
    return std::nullopt;
}

std::optional<bool> SystemAppearance::ColorSchemeSaysDark(const std::string& output) {
    const std::string value = Unquoted(output);
    if (value == "prefer-dark") return true;
    if (value == "prefer-light") return false;
    return std::nullopt;
}

std::optional<bool> SystemAppearance::GtkThemeSaysDark(const std::string& output) {
    const std::string value = Lower(Unquoted(output));
    if (value.empty()) return std::nullopt;
    return value.size() >= 5 && value.compare(value.size() - 5, 5, "-dark") == 0;
}

bool SystemAppearance::PrefersDark(const ProgramRunner& given) {
    const ProgramRunner run = given ? given : ProgramRunner(&SystemAppearance::RunProgram);
    if (auto out = run("gdbus", {"call", "--session", "--dest", "org.freedesktop.portal.Desktop", "--object-path",
                                 "/org/freedesktop/portal/desktop", "--method",
                                 "org.freedesktop.portal.Settings.Read", "org.freedesktop.appearance",
                                 "color-scheme"}))
        if (auto dark = PortalSaysDark(*out)) return *dark;
    if (auto out = run("gsettings", {"get", "org.gnome.desktop.interface", "color-scheme"}))
        if (auto dark = ColorSchemeSaysDark(*out)) return *dark;
    if (auto out = run("gsettings", {"get", "org.gnome.desktop.interface", "gtk-theme"}))
        if (auto dark = GtkThemeSaysDark(*out)) return *dark;
    return true;
}

} // namespace Vantrel::Chat::Composition
