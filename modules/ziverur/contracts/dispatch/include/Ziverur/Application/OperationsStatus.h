#pragma once

// The live status behind the one-line status at the foot of the home, dispatch, appointments and yard
// pages. A null count means the install has nothing to count it from.

#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

struct OperationsStatus {
    // The yard's text that leads the line.
    std::optional<std::string> Yard;
    // Drivers on duty.
    std::optional<int32_t> OnDuty;
    // Current trips that nobody has.
    std::optional<int32_t> WithoutDriver;
};
VT_RECORD(OperationsStatus, "Vantrel.Ziverur.Application.OperationsStatus", (Yard, OnDuty, WithoutDriver), ())

} // namespace Vantrel::Ziverur::Application
