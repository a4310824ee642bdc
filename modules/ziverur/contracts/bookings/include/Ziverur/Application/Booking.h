#pragma once

// A booking: a customer's commitment of containers to move, with its shipping line, vessel, bill of
// lading, lane and the moment its charges are invoiced. Beside it: the install's answer to a booking
// save or status move.

#include "Ziverur/Application/RecordParty.h"

#include "vt/collections.h"
#include "vt/date_only.h"
#include "vt/datetime.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

VT_DEFINE_ENUM(BookingStatus, int32_t, "Vantrel.Ziverur.Application.BookingStatus",
               (Booked, Confirmed, Cancelled))

// When a booking's charges are invoiced: up front, as each of its orders is completed, or once all of
// its orders are delivered.
VT_DEFINE_ENUM(InvoiceWhen, int32_t, "Vantrel.Ziverur.Application.InvoiceWhen",
               (UpFront, OnEachOrderCompleted, WhenAllOrdersDelivered))

struct Booking {
    // The key by which the ports name the booking.
    std::string Ref;
    // The customer's own reference; several bookings may share one.
    std::string CustomerRef;
    // Empty when none.
    std::string CustomerOrganizationId;
    std::optional<std::string> LaneCode;
    Application::InvoiceWhen InvoiceWhen = Application::InvoiceWhen::OnEachOrderCompleted;
    // The quote the booking was raised from; none for a booking raised directly.
    std::optional<std::string> FromQuoteRef;
    // Empty when none.
    std::string SteamshipLineOrganizationId;
    std::string Vessel;
    std::string Mbl;
    // The day the vessel is expected.
    std::optional<vt::DateOnly> Eta;
    BookingStatus Status = BookingStatus::Booked;
    // An editor sends back the value it read.
    std::optional<vt::DateTimeOffset> ChangedAt;
    vt::ReadOnlyList<RecordParty> Parties;
    // Kept by the install; editors send none.
    std::optional<std::string> OwnerObjectId;

    // Parties, or an empty list when there are none.
    vt::ReadOnlyList<RecordParty> PartyList() const;
};
VT_RECORD(Booking, "Vantrel.Ziverur.Application.Booking",
          (Ref, CustomerRef, CustomerOrganizationId, LaneCode, InvoiceWhen, FromQuoteRef,
           SteamshipLineOrganizationId, Vessel, Mbl, Eta, Status, ChangedAt, Parties, OwnerObjectId),
          (PartyList))

// The install's answer to a booking save or status transition.
struct BookingSaved {
    // The booking as stored; null when nothing was stored.
    std::optional<Application::Booking> Booking;
    std::optional<std::string> Refusal;

    // True exactly when a booking came back, whatever Refusal holds.
    bool Stored() const;
};
VT_RECORD(BookingSaved, "Vantrel.Ziverur.Application.BookingSaved", (Booking, Refusal), (Stored))

} // namespace Vantrel::Ziverur::Application
