#pragma once

// The one notice the host shows when modules failed to load because the install refused, or could not
// serve, the chosen environment: a title and a sentence in the user's terms instead of a list of
// technical failures.

#include "vt/collections.h"
#include "vt/record.h"

#include <exception>
#include <optional>
#include <string>

namespace Vantrel::Desktop {

struct EnvironmentNotice {
    std::string Title;
    std::string Message;

    // The notice of the first failure whose relay fault has a known code, or none. An empty or missing
    // environment throws ArgumentException ("environment"); null failures ArgumentNullException
    // ("failures"). An empty or missing install name reads as "The install".
    static std::optional<EnvironmentNotice> For(std::optional<std::string> environment,
                                                std::optional<std::string> installName,
                                                vt::ReadOnlyList<std::exception_ptr> failures);
};
VT_RECORD(EnvironmentNotice, "Vantrel.Ziverur.EnvironmentNotice", (Title, Message), ())

} // namespace Vantrel::Desktop
