#pragma once

// Opens link targets in the desktop's handler. Only web (http, https) and mail (mailto) targets are
// ever handed on; anything else (file:, javascript:, custom schemes, text that is no address at all)
// is refused with a sentence that says why, so a document can never start a local program through a
// link. The target goes to "xdg-open" as one argument, never through a shell.

#include "vt/process.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

class LinkLauncher {
public:
    // Starts the prepared process; tests inject their own to see what would run.
    using StartFunction = std::function<void(const vt::ProcessStartInfo&)>;

    // Starts processes with vt::Process.
    LinkLauncher();
    explicit LinkLauncher(StartFunction start);

    // The reason the target may not be opened, as a sentence; none when it may.
    static std::optional<std::string> Refusal(std::string_view url);
    // What Open starts for an allowed target: "xdg-open" with the target as its only argument.
    static vt::ProcessStartInfo StartInfoFor(std::string_view url);

    // Opens an allowed target; a refused one fails with ArgumentException carrying the refusal.
    void Open(std::string_view url) const;
    // Opens the target when allowed; returns the refusal otherwise (nothing is started then).
    std::optional<std::string> TryOpen(std::string_view url) const;

private:
    StartFunction m_start;
};

} // namespace Vantrel
