#pragma once

#include "Application/GeoBounds.h"

#include "vt/record.h"

#include <string>

namespace Vantrel::Application {

// One map feature of a geometry tile. Its geometry and properties stay JSON text: the record does not
// parse them, so two features whose texts differ are different even when the JSON means the same.
struct GeometryFeature {
    std::string Id;
    std::string Name;
    GeoBounds Bounds;
    std::string GeometryJson;
    std::string PropertiesJson;
    // Set on the last feature of an answer that was cut at the install's cap: the box holds more
    // than the answer carries. A reader that does not know the member skips it.
    bool More = false;
};
VT_RECORD(GeometryFeature, "Vantrel.Application.GeometryFeature",
          (Id, Name, Bounds, GeometryJson, PropertiesJson, More), ())

} // namespace Vantrel::Application
