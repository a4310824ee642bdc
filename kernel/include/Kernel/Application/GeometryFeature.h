#pragma once

#include "Kernel/Application/GeoBounds.h"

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
};
VT_RECORD(GeometryFeature, "Vantrel.Application.GeometryFeature",
          (Id, Name, Bounds, GeometryJson, PropertiesJson), ())

} // namespace Vantrel::Application
