#pragma once
// How raster tiles are tinted under the vector layers so that features stay readable over them, and
// how much the layers that fade over imagery keep of their own opacity.

#include "vt/record.h"

#include <array>

namespace Vantrel::Maps {

struct RasterTileStyle {
    // Alpha of the tiles, clamped to 0 … 1 when drawn.
    float Opacity = 1;
    // 0 full colour … 1 fully gray; clamped when the matrix is built.
    float Grayscale = 0;
    // Multiplier of the colour channels.
    float Brightness = 1;
    // Contrast around mid-gray.
    float Contrast = 1;
    // Opacity of polygon layers that fade over imagery.
    float GroundOpacity = 1;
    // Opacity of the other layers that fade over imagery.
    float BasemapLineOpacity = 1;

    bool IsFiltered() const { return Grayscale != 0 || Brightness != 1 || Contrast != 1; }
    // A 4 × 5 row-major colour matrix (the fifth column a translation in 0 … 1) for the tint; opacity
    // is not part of it.
    std::array<float, 20> ColorMatrix() const;

    // A muted street map, the tile layer's default.
    static const RasterTileStyle& Streets();
    // Aerial imagery, nearly opaque and untinted.
    static const RasterTileStyle& Aerials();
};
VT_RECORD(RasterTileStyle, "Vantrel.Maps.RasterTileStyle",
          (Opacity, Grayscale, Brightness, Contrast, GroundOpacity, BasemapLineOpacity), (IsFiltered))

} // namespace Vantrel::Maps
