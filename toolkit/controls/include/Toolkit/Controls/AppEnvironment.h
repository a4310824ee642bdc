#pragma once

// The install environment the app is connected to. Staging and development hold test data, and the
// app bar tints the theme to say so.

#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <string>

namespace Vantrel {

enum class EnvironmentKind : int32_t { Production = 0, Staging = 1, Development = 2 };
VT_ENUM(EnvironmentKind, "Vantrel.EnvironmentKind", (Production, Staging, Development))

struct AppEnvironment {
    std::string Name;
    EnvironmentKind Kind = EnvironmentKind::Production;
};
VT_RECORD(AppEnvironment, "Vantrel.AppEnvironment", (Name, Kind), ())

} // namespace Vantrel
