#pragma once

// The pages of destinations the platform does not serve yet: each says in a sentence what it will
// show and what it waits for. The overview and the list destinations put the plain stub page inside
// the frame their real page will have.

#include "Markup/SettingsFrame.h"
#include "Toolkit/Controls/StubPage.h"
#include "Toolkit/Core/Panel.h"

#include <memory>
#include <string>

namespace Vantrel::Markup {
class ControlRegistry;
class MainViewFrame;
}

namespace Vantrel::Administration {

using Vantrel::StubPage;

class AdministrationOverviewPage final : public Panel {
public:
    AdministrationOverviewPage(std::string text, std::shared_ptr<Markup::ControlRegistry> controls);
    const std::shared_ptr<StubPage>& Surface() const { return m_surface; }
    void Layout() override;

private:
    std::shared_ptr<StubPage> m_surface;
    std::shared_ptr<Markup::WorkbenchFrame> m_frame;
};

class AdministrationListPage final : public Panel {
public:
    // An empty or blank title: ArgumentException ("title").
    AdministrationListPage(const std::string& title, std::string text,
                           const std::shared_ptr<Markup::ControlRegistry>& controls);
    const std::shared_ptr<StubPage>& Surface() const { return m_surface; }
    void Layout() override;

private:
    std::shared_ptr<StubPage> m_surface;
    std::shared_ptr<Markup::MainViewFrame> m_frame;
};

} // namespace Vantrel::Administration
