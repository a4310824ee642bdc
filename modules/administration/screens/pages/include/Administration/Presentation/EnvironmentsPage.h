#pragma once

// The install's environments as the platform lists them: a grid of name, type and creation date with
// the selected environment's type and address in the blade. Each refresh reads the list again and
// keeps the selection when the same environment is listed again.

#include "Administration/Application/AdministrationServices.h"
#include "Markup/Entity/ShellWidthPage.h"

#include "Toolkit/Core/Grid.h"
#include "Toolkit/Views/DataGrid.h"
#include "Toolkit/Views/FootStrip.h"

#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel {
class FrameDispatcher;
}

namespace Vantrel::Markup {
class ControlRegistry;
class MainViewFrame;
}

namespace Vantrel::Administration {

class EnvironmentsPage final : public Markup::ServiceWidthPage<Application::EnvironmentsService, Grid> {
public:
    using Answer = Application::PlatformAnswer<vt::ReadOnlyList<Application::AdminEnvironment>>;

    // A null service: ArgumentNullException ("service"). The dispatcher brings a refresh back to the
    // frame thread after the read (none: it continues where the read completed).
    EnvironmentsPage(std::shared_ptr<Application::EnvironmentsService> service,
                     std::shared_ptr<Markup::ControlRegistry> controls,
                     std::shared_ptr<FrameDispatcher> dispatcher = nullptr);

    vt::Task<> RefreshAsync(vt::CancellationToken cancellation = {});
    // Applies an answer read elsewhere: the rows, the selection, the header and the blade.
    void Apply(const Answer& answer);
    void ShowSelection(const Answer* answer);

    // The listed environments, in the grid's order.
    std::vector<Application::AdminEnvironment> Rows() const;

    static std::string Url(const Application::AdminEnvironment& environment);
    static std::string Title(Application::PlatformReach reach);
    static std::string Plural(int64_t count);

    const std::shared_ptr<DataGrid>& List() const { return m_grid; }
    const std::shared_ptr<Markup::MainViewFrame>& Frame() const { return m_frame; }

    void Layout() override;

private:
    std::shared_ptr<DataGrid> m_grid;
    std::shared_ptr<FootStrip> m_foot;
    std::shared_ptr<Markup::MainViewFrame> m_frame;
    std::string m_breakpoint;
};

} // namespace Vantrel::Administration
