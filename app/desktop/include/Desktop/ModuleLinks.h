#pragma once

// What one module's screens hand to another's through the host: ziverur billing's raised invoice
// opens in accounting, which the host shows in its place; the home page's Ask opens the chat module
// with the person's description; a module's Settings row that stands for a section of the host's
// Settings surface opens the surface there.

#include "Desktop/ZiverurHostShell.h"
#include "Application/Screens/IHostedModule.h"

#include <memory>
#include <vector>

namespace Vantrel::Desktop {

class ModuleLinks final {
public:
    ModuleLinks() = delete;
    // Connects the links whose two modules are both among the host's; the others are left out.
    static void Connect(const std::shared_ptr<ZiverurHostShell>& host,
                        const std::vector<std::shared_ptr<Vantrel::Application::IHostedModule>>& modules);
};

} // namespace Vantrel::Desktop
