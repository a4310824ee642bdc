#pragma once

// Lets a module shell show breadcrumb strips: the shell's strip seam over a BreadcrumbStrip, and the
// strip source that makes one for every page that carries a trail.

#include "Toolkit/Controls/BreadcrumbStrip.h"
#include "Toolkit/Controls/ModuleShell.h"

#include <memory>

namespace Vantrel {

class ShellTrailStrip final : public IShellTrailStrip {
public:
    // A null strip fails with ArgumentNullException naming "strip".
    explicit ShellTrailStrip(std::shared_ptr<BreadcrumbStrip> strip);

    const std::shared_ptr<BreadcrumbStrip>& Strip() const { return m_strip; }

    std::shared_ptr<UiElement> Element() override { return m_strip; }
    bool HasTrail() const override { return m_strip->HasTrail(); }
    vt::Event<>& HasTrailChanged() override { return m_strip->HasTrailChanged; }
    void Detach() override { m_strip->Detach(); }

    // A strip over the page's trail (BreadcrumbTrail::Find); null for a page without one.
    static std::shared_ptr<IShellTrailStrip> ForPage(const std::shared_ptr<UiElement>& page);
    // The source every module shell starts with.
    static ModuleShell::TrailStripSource Source();

private:
    std::shared_ptr<BreadcrumbStrip> m_strip;
};

} // namespace Vantrel
