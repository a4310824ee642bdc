/*
 * Frames the overview surface with a header and a foot strip holding the "All faults" button.
 * Counts enter through Show, which feeds the surface and the header from the same value, while the
 * button's click and the surface's filter change are raised again as the page's own events.
 */
#include "Monitor/Presentation/Overview/MonitorOverviewPage.h"

#include "Markup/PatternFrameV2.h"
#include "Markup/SettingsFrame.h"

#include "vt/culture.h"
#include "vt/format.h"

namespace Vantrel::Monitor::Presentation::Overview {

namespace {

std::string Grouped(int64_t value) {
    return vt::ToString(value, "N0", vt::CultureInfo::CurrentCulture());
}

// The strip at the frame's foot holding the button, placed by hand.
class FootStripPanel final : public Panel {
public:
    explicit FootStripPanel(std::shared_ptr<Button> button) : m_button(std::move(button)) {
        Children().Add(m_button);
        SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, 28));
    }
    void Layout() override {
        const auto& b = Bounds();
        // The 26-pixel button sits one pixel below the top of the 28-pixel strip, which leaves one
        // pixel under it.
        m_button->Place(Gfx::Rect::FromXYWH(b.Left + 16, b.Top + 1, 110, 26));
        m_button->Layout();
    }

private:
    std::shared_ptr<Button> m_button;
};

} // namespace

OverviewPage::OverviewPage(std::shared_ptr<Markup::ControlRegistry> controls) {
    m_surface = std::make_shared<OverviewSurface>();
    m_allFaults = std::make_shared<Button>("All faults");
    m_allFaults->SetFontSize(13);
    m_strip = std::make_shared<FootStripPanel>(m_allFaults);
    m_frame = Markup::WorkbenchFrame::Build(m_surface, controls.get(), nullptr, nullptr, m_strip);
    Add(m_frame->Frame()->Root(), 0, 0);
    m_allFaults->Clicked.Add([this] { FaultsRequested.Raise(); });
    m_surface->AppFilterChanged.Add(
        [this](const std::optional<std::string>& app) { AppFilterChanged.Raise(app); });
    // The surface starts with empty counts, so the header has text before any counts are loaded.
    Show(m_surface->Counts());
}

std::string OverviewPage::HeaderText(const Application::FaultCounts& counts) {
    // In an English culture, 1234 open groups with 5 critical across 3 apps read "1,234 open · 5
    // critical · 3 apps".
    return Grouped(counts.Open.Total()) + " open \u00b7 " + Grouped(counts.Open.Critical) +
           " critical \u00b7 " + Grouped(static_cast<int64_t>(counts.ByApp.size())) + " apps";
}

void OverviewPage::Show(const Application::FaultCounts& counts) {
    m_surface->Show(counts);
    m_frame->ShowHeader("Overview", HeaderText(counts));
}

void OverviewPage::Layout() {
    const float width = ArrangeWidth();
    // The width and the breakpoint are handed on before Grid::Layout, so that pass already works
    // with them. The breakpoint is applied only when it differs from the last one.
    m_surface->SetCollapseWidth(width);
    const auto breakpoint = Markup::PatternFrameV2::BreakpointFor(width);
    if (breakpoint != m_breakpoint) {
        m_breakpoint = breakpoint;
        m_frame->Frame()->ApplyBreakpoint(breakpoint);
    }
    Grid::Layout();
}

} // namespace Vantrel::Monitor::Presentation::Overview
