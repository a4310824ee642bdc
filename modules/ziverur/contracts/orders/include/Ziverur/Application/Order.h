#pragma once

// An order: one piece of ziverur work raised from a booking, moving one booking container line (or two
// on a twin order) through its trips. Beside it: the save command for an existing order and the
// install's answer to raising or saving one.

#include "Ziverur/Application/ChargeLineInput.h"
#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/RecordParty.h"
#include "Ziverur/Application/TripDraft.h"

#include "vt/collections.h"
#include "vt/datetime.h"
#include "vt/record.h"

#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

struct Order {
    // The key by which the ports name the order; empty on an order not yet raised.
    std::string Ref;
    std::string BookingRef;
    std::string CustomerOrganizationId;
    std::optional<std::string> LaneCode;
    // A BookingContainer id; empty when none.
    std::string ContainerLineId;
    // Set only on a twin order.
    std::string SecondContainerLineId;
    // An editor sends back the value it read.
    std::optional<vt::DateTimeOffset> ChangedAt;
    vt::ReadOnlyList<RecordParty> Parties;
    // Kept by the install; editors send none.
    std::optional<std::string> OwnerObjectId;

    // Parties, or an empty list when there are none.
    vt::ReadOnlyList<RecordParty> PartyList() const;
    // True exactly when the second line id is not empty.
    bool IsTwin() const;
    // Both line ids on a twin order (the first even when empty), else the first alone when set, else none.
    vt::ReadOnlyList<std::string> LineIds() const;

    // The display label of a container status; a value that names no status gives its number.
    static std::string Label(ContainerStatus status);
};
VT_RECORD(Order, "Vantrel.Ziverur.Application.Order",
          (Ref, BookingRef, CustomerOrganizationId, LaneCode, ContainerLineId, SecondContainerLineId,
           ChangedAt, Parties, OwnerObjectId),
          (PartyList, IsTwin, LineIds))

// The save command for an existing order. An editor that did not load the order's trips sends the three
// trip lists empty.
struct OrderSave {
    Application::Order Order;
    vt::ReadOnlyList<ChargeLineInput> Charges;
    // References of trips to remove.
    vt::ReadOnlyList<std::string> RemovedTrips;
    vt::ReadOnlyList<TripDraft> RaisedTrips;
    vt::ReadOnlyList<TripEdit> EditedTrips;
};
VT_RECORD(OrderSave, "Vantrel.Ziverur.Application.OrderSave",
          (Order, Charges, RemovedTrips, RaisedTrips, EditedTrips), ())

// The install's answer to raising or saving an order.
struct OrderSaved {
    // Null when nothing was stored.
    std::optional<Application::Order> Order;
    std::optional<std::string> Refusal;

    // True exactly when an order came back.
    bool Stored() const;
};
VT_RECORD(OrderSaved, "Vantrel.Ziverur.Application.OrderSaved", (Order, Refusal), (Stored))

} // namespace Vantrel::Ziverur::Application
