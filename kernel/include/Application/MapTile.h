#pragma once

// One raster tile of the install's map, as its map tile port serves it.

#include "vt/record.h"

#include <cstdint>
#include <string>

namespace Vantrel::Application {

// One raster tile of the install's map in the web-mercator tile scheme.
struct MapTile {
    int32_t Zoom = 0;
    int32_t X = 0;
    int32_t Y = 0;
    // "image/png" or "image/jpeg".
    std::string ContentType;
    // The image bytes in Base64.
    std::string Data;
};
VT_RECORD(MapTile, "Vantrel.Application.MapTile", (Zoom, X, Y, ContentType, Data), ())

} // namespace Vantrel::Application
