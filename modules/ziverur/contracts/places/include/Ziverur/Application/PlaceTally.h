#pragma once

// The counts that head the places list. Not a wire record: the client computes it from the list it
// shows.

#include "Ziverur/Application/Place.h"

#include "vt/collections.h"
#include "vt/record.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Vantrel::Ziverur::Application {

struct PlaceTally {
    // Every place, inland cities included.
    int32_t InList = 0;
    int32_t Seaports = 0;
    int32_t Rail = 0;
    int32_t Depots = 0;

    static PlaceTally Of(std::span<const Place> places);
    static PlaceTally Of(const std::vector<Place>& places);
    // A null list is refused (ArgumentNullException naming "places"): no list is not an empty list.
    static PlaceTally Of(const vt::ReadOnlyList<Place>& places);
};
VT_RECORD(PlaceTally, "Vantrel.Ziverur.Application.PlaceTally", (InList, Seaports, Rail, Depots), ())

} // namespace Vantrel::Ziverur::Application
