#pragma once

// Why a relay call failed: a machine code, one sentence for the user, and for refusals the refusing
// exception's type and the install role the operation needs.

#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Application::Relay {

// The install role a refused operation requires. Travels as its name; numbers are read too.
VT_DEFINE_ENUM(InstallRole, int32_t, "Vantrel.Application.Relay.InstallRole", (None, User, Admin))

struct RelayFault {
    std::string Code;
    std::string Message;
    // Full type name of the exception that refused the call on the install.
    std::optional<std::string> Type;
    std::optional<InstallRole> Required;
};
VT_RECORD(RelayFault, "Vantrel.Application.Relay.RelayFault", (Code, Message, Type, Required), ())

} // namespace Vantrel::Application::Relay
