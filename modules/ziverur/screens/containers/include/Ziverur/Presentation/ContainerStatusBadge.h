#pragma once

// The header badge of an editor whose record moves along a container's life (the container and the
// order editors): the status in its tone, and the moves a person may make by hand from it.

#include "Markup/Entity/RecordForm.h"
#include "Ziverur/Application/Container.h"

#include "Toolkit/Controls/StatusTone.h"

#include <optional>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class ContainerStatusBadge final {
public:
    ContainerStatusBadge() = delete;

    // "Held" and "Past return-by" Fail, "Returned" Pass, "On vessel" New, anything else Warn.
    static StatusTone ToneOf(const std::string& label);
    // The label on the form's badge (none: the form has no badge) and, for a stored record with a
    // status, the person moves from that status as the badge's transitions.
    static void Show(Markup::RecordForm& form, const std::string& label,
                     const std::optional<Application::ContainerStatus>& movesFrom,
                     const std::optional<Application::ContainerStatus>& prior);
};

} // namespace Vantrel::Ziverur::Presentation
