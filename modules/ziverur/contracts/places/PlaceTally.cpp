/*
 * Counts places by kind in a single pass; the vector and list overloads both lead to the span
 * overload, which does the counting.
 */
#include "Ziverur/Application/PlaceTally.h"

#include "Ziverur/Application/RecordLists.h"

namespace Vantrel::Ziverur::Application {

PlaceTally PlaceTally::Of(std::span<const Place> places) {
    PlaceTally tally;
    tally.InList = static_cast<int32_t>(places.size());
    for (const auto& place : places) {
        // The kind counts need not add up to InList: two seaports and one inland city give InList
        // 3, Seaports 2 and no Rail or Depots. A value outside the four kinds likewise counts in
        // InList alone.
        switch (place.Kind) {
        case PlaceKind::Seaport:
            ++tally.Seaports;
            break;
        case PlaceKind::RailTerminal:
            ++tally.Rail;
            break;
        case PlaceKind::InlandDepot:
            ++tally.Depots;
            break;
        case PlaceKind::InlandCity:
            // Inland cities count in the list only.
            break;
        }
    }
    return tally;
}

PlaceTally PlaceTally::Of(const std::vector<Place>& places) {
    return Of(std::span<const Place>(places));
}

PlaceTally PlaceTally::Of(const vt::ReadOnlyList<Place>& places) {
    return Of(RequiredItems(places, "places"));
}

} // namespace Vantrel::Ziverur::Application
