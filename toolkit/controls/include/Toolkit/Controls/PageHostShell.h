#pragma once

// A module shell whose pages all go in one content host beside the rail, each given the host's whole
// area: the shell of a module whose destinations are plain pages.

#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Core/Panel.h"

#include <memory>

namespace Vantrel {

class PageHostShell : public ModuleShell {
public:
    const std::shared_ptr<Panel>& ContentHost() const { return m_content; }
    void Layout() override;

protected:
    explicit PageHostShell(std::shared_ptr<NavigationView> nav);
    void MountPage(const std::shared_ptr<UiElement>& element) override;
    void UnmountPage(const std::shared_ptr<UiElement>& element) override;

private:
    std::shared_ptr<Panel> m_content;
};

} // namespace Vantrel
