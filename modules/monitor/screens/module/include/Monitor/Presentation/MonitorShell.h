#pragma once

// The monitor module's root element: its rail (the built-in one, or a shell document's) beside the
// content host that shows one page at a time.

#include "Toolkit/Controls/NavigationView.h"
#include "Toolkit/Controls/PageHostShell.h"
#include "Toolkit/Controls/ShellDescription.h"

#include <memory>
#include <optional>

namespace Vantrel::Monitor {

class MonitorShell final : public PageHostShell {
public:
    explicit MonitorShell(std::optional<ShellDescription> description = std::nullopt);

    // "Overview", "Faults", "Alerts", "Settings".
    static std::shared_ptr<NavigationView> Rail();

    std::optional<float> RailForcedCompactBelow() const override { return 900.0f; }
};

} // namespace Vantrel::Monitor
