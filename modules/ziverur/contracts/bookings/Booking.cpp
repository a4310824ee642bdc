/*
 * Derives the answers that bookings, save results and container lines give about themselves from
 * the members they already hold.
 */
#include "Ziverur/Application/Booking.h"
#include "Ziverur/Application/BookingContainer.h"
#include "Ziverur/Application/RecordLists.h"

namespace Vantrel::Ziverur::Application {

vt::ReadOnlyList<RecordParty> Booking::PartyList() const {
    return ListOrEmpty(Parties);
}

bool BookingSaved::Stored() const {
    return Booking.has_value();
}

std::string BookingContainer::Id() const {
    // With no LineId, BookingRef "B7" and Seq 2 give "B7:2".
    if (LineId) return *LineId;
    return BookingRef + ":" + std::to_string(Seq);
}

bool BookingContainer::Numbered() const {
    return !Number.empty();
}

} // namespace Vantrel::Ziverur::Application
