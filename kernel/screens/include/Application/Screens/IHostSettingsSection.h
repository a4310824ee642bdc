#pragma once

// A module whose own Settings row stands for a section of the host's Settings surface, where its
// settings are edited. Until a host with such a surface tells it how to get there, the row says that
// the host has none; once told, it names the section and offers to open it.

#include <functional>
#include <string>

namespace Vantrel::Application {

class IHostSettingsSection {
public:
    virtual ~IHostSettingsSection() = default;
    // The section of the host's Settings surface that holds the module's settings ("Sending").
    virtual std::string SettingsSection() const = 0;
    // The host has a Settings surface: `open` shows it at that section.
    virtual void ShowHostSettings(std::function<void()> open) = 0;
};

} // namespace Vantrel::Application
