#pragma once

// What the street view draws around one eye point: extruded building footprints and road lines.

#include "Toolkit/Geography/GeoPoint.h"
#include "Toolkit/Maps/StreetView.h"

#include "vt/collections.h"
#include "vt/record.h"

#include <cstdint>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

struct StreetScene {
    Maps::GeoPoint At;
    vt::ReadOnlyList<Maps::StreetBuilding> Buildings = vt::ReadOnlyList<Maps::StreetBuilding>::Empty();
    vt::ReadOnlyList<std::vector<Maps::GeoPoint>> Roads =
        vt::ReadOnlyList<std::vector<Maps::GeoPoint>>::Empty();
    // The features the install sent whose geometry or properties did not read, left out of the scene
    // (the rest is drawn, and the street view's caption gives their number).
    int32_t Skipped = 0;

    static StreetScene Empty() { return {}; }
};
VT_RECORD(StreetScene, "Vantrel.Ziverur.Presentation.StreetScene", (At, Buildings, Roads, Skipped), ())

} // namespace Vantrel::Ziverur::Presentation
