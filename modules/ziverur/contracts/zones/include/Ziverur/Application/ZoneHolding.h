#pragma once

#include "vt/record.h"

#include <string>

namespace Vantrel::Ziverur::Application {

// One zone that holds a postal code: the map names these zones on the code's cell.
struct ZoneHolding {
    std::string ZoneId;
    std::string ZoneName;
};
VT_RECORD(ZoneHolding, "Vantrel.Ziverur.Application.ZoneHolding", (ZoneId, ZoneName), ())

} // namespace Vantrel::Ziverur::Application
