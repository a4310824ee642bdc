#pragma once

// The install's environments as the platform lists them: a grid of name, type and creation date with
// the selected environment's type and address in the blade. Each refresh reads the list again and
// keeps the selection when the same environment is listed again.

#include "Administration/Application/AdministrationServices.h"
#include "Markup/Entity/ServiceGridPage.h"

#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Administration {

class EnvironmentsPage final
    : public Markup::ServiceGridPage<Application::EnvironmentsService, Application::AdminEnvironment> {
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

    static std::string Url(const Application::AdminEnvironment& environment);
    static std::string Title(Application::PlatformReach reach);
    static std::string Plural(int64_t count);
};

} // namespace Vantrel::Administration
