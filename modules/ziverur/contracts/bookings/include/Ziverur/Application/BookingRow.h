#pragma once

// What the booking screens show: a row of the bookings list, and one of a booking's orders with its
// current trip and its containers. The install fills every member.

#include "Ziverur/Application/Booking.h"
#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/Lane.h"
#include "Ziverur/Application/Order.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/Trip.h"

#include "vt/collections.h"
#include "vt/decimal.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

struct BookingRow {
    Application::Booking Booking;
    std::optional<OrganizationSummary> Customer;
    std::optional<OrganizationSummary> SteamshipLine;
    std::optional<Application::Lane> Lane;
    int32_t ContainerLines = 0;
    // Of the container lines, those with a container number.
    int32_t Numbered = 0;
    int32_t ChargeCount = 0;
    // Of the charge lines, those still pending and those invoiced.
    int32_t PendingCount = 0;
    int32_t InvoicedCount = 0;
    // The booking's money value as the install totals it, and the part of it not yet invoiced.
    vt::Decimal Value;
    vt::Decimal NotYetInvoiced;
    // Another booking carries the same customer reference.
    bool SharesCustRef = false;
    int32_t OpenOrders = 0;
};
VT_RECORD(BookingRow, "Vantrel.Ziverur.Application.BookingRow",
          (Booking, Customer, SteamshipLine, Lane, ContainerLines, Numbered, ChargeCount, PendingCount,
           InvoicedCount, Value, NotYetInvoiced, SharesCustRef, OpenOrders),
          ())

// One of a booking's orders as its screens show it.
struct BookingOrder {
    Application::Order Order;
    // The order's current trip, when it has one.
    std::optional<Trip> Current;
    // Status of the order's container; none when there is no container record.
    std::optional<ContainerStatus> Status;
    // Numbers of the order's containers.
    vt::ReadOnlyList<std::string> Numbers;
};
VT_RECORD(BookingOrder, "Vantrel.Ziverur.Application.BookingOrder", (Order, Current, Status, Numbers), ())

} // namespace Vantrel::Ziverur::Application
