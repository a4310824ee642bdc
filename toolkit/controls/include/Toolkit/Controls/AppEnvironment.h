#pragma once

// The install environment the app is connected to. Staging and development hold test data, and the
// app bar tints the theme to say so.

#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <string>

namespace Vantrel {

VT_DEFINE_ENUM(EnvironmentKind, int32_t, "Vantrel.EnvironmentKind", (Production, Staging, Development))

struct AppEnvironment {
    std::string Name;
    EnvironmentKind Kind = EnvironmentKind::Production;
};
VT_RECORD(AppEnvironment, "Vantrel.AppEnvironment", (Name, Kind), ())

} // namespace Vantrel
