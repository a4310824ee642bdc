#pragma once

// The communications module's root element: its rail (the built-in seven entries, or a shell
// document's) beside the content host that shows one page at a time.

#include "Toolkit/Controls/NavigationView.h"
#include "Toolkit/Controls/PageHostShell.h"
#include "Toolkit/Controls/ShellDescription.h"

#include <memory>
#include <optional>

namespace Vantrel::Communications {

class CommunicationsShell final : public PageHostShell {
public:
    explicit CommunicationsShell(std::optional<ShellDescription> description = std::nullopt);

    // Compact, with its toggle row, and "Settings" pinned at the bottom.
    static std::shared_ptr<NavigationView> Rail();

    std::optional<float> RailForcedCompactBelow() const override { return 900.0f; }
};

} // namespace Vantrel::Communications
