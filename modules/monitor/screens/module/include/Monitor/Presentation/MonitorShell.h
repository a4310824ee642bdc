#pragma once

// The monitor module's root element: its rail (the built-in one, or a shell document's) beside the
// content host that shows one page at a time.

#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Controls/NavigationView.h"
#include "Toolkit/Controls/ShellDescription.h"
#include "Toolkit/Core/Panel.h"

#include <memory>
#include <optional>

namespace Vantrel::Monitor {

class MonitorShell final : public ModuleShell {
public:
    explicit MonitorShell(std::optional<ShellDescription> description = std::nullopt);

    // "Overview", "Faults", "Alerts", "Settings".
    static std::shared_ptr<NavigationView> Rail();

    const std::shared_ptr<Panel>& ContentHost() const { return m_content; }
    std::optional<float> RailForcedCompactBelow() const override { return 900.0f; }
    void Layout() override;

protected:
    void MountPage(const std::shared_ptr<UiElement>& element) override;
    void UnmountPage(const std::shared_ptr<UiElement>& element) override;

private:
    std::shared_ptr<Panel> m_content;
};

} // namespace Vantrel::Monitor
