#pragma once

// The monitor's Overview destination: the surface in the workbench frame, whose header counts the open
// groups, with an "All faults" button at its foot.

#include "Markup/Entity/ShellWidthPage.h"
#include "Monitor/Presentation/Overview/OverviewSurface.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/Panel.h"

#include "vt/event.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Markup {
class ControlRegistry;
class WorkbenchFrame;
}

namespace Vantrel::Monitor::Presentation::Overview {

class OverviewPage final : public Markup::ShellWidthPage<Grid> {
public:
    // The page's frame is built with the host's control registry.
    explicit OverviewPage(std::shared_ptr<Markup::ControlRegistry> controls);

    void Show(const Application::FaultCounts& counts);
    static std::string HeaderText(const Application::FaultCounts& counts);

    vt::Event<> FaultsRequested;
    vt::Event<std::optional<std::string>> AppFilterChanged;

    const std::shared_ptr<OverviewSurface>& Surface() const { return m_surface; }
    const std::shared_ptr<Button>& AllFaults() const { return m_allFaults; }

    void Layout() override;

private:
    std::shared_ptr<OverviewSurface> m_surface;
    std::shared_ptr<Panel> m_strip;
    std::shared_ptr<Button> m_allFaults;
    std::shared_ptr<Markup::WorkbenchFrame> m_frame;
    std::string m_breakpoint;
};

} // namespace Vantrel::Monitor::Presentation::Overview
