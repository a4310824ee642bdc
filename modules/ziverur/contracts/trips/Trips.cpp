#include "Ziverur/Application/Trips.h"

#include "Ziverur/Application/RecordLists.h"

#include "vt/enum.h"

namespace Vantrel::Ziverur::Application {

std::string Trips::Label(TripType type) {
    return vt::EnumLabel(type, {{TripType::PullFromTerminal, "Pull from terminal"},
                                {TripType::DeliverToConsignee, "Deliver to consignee"},
                                {TripType::EmptyReturn, "Empty return"},
                                {TripType::RailZiverur, "Rail drayage"}});
}

std::optional<Trip> Trips::Current(std::span<const Trip> trips) {
    // A strict "lower Seq" test over the input in order is the stable sort's first element without
    // sorting: among equal Seq the earliest trip stays.
    const Trip* current = nullptr;
    for (const auto& trip : trips) {
        if (trip.Status != TripStatus::Pending) continue;
        if (current == nullptr || trip.Seq < current->Seq) current = &trip;
    }
    if (current == nullptr) return std::nullopt;
    return *current;
}

std::optional<Trip> Trips::Current(const vt::ReadOnlyList<Trip>& trips) {
    return Current(RequiredItems(trips, "trips"));
}

} // namespace Vantrel::Ziverur::Application
