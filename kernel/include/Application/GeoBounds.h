#pragma once

#include "vt/record.h"

namespace Vantrel::Application {

// A geographic box in degrees, as exchanged with the install's map and geometry tile ports. Members
// compare as .NET doubles: a NaN equals a NaN.
struct GeoBounds {
    double West = 0;
    double South = 0;
    double East = 0;
    double North = 0;
};
VT_RECORD(GeoBounds, "Vantrel.Application.GeoBounds", (West, South, East, North), ())

} // namespace Vantrel::Application
