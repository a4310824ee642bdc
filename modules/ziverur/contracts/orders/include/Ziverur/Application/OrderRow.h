#pragma once

// One row of the orders list: the order with what the install totals and resolves for it.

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

struct OrderRow {
    Application::Order Order;
    std::optional<OrganizationSummary> Customer;
    std::optional<Application::Lane> Lane;
    int32_t ChargeCount = 0;
    // Charge lines not yet invoiced.
    int32_t PendingCount = 0;
    int32_t TripCount = 0;
    // The order's money value as the install totals it.
    vt::Decimal Value;
    vt::Decimal NotYetInvoiced;
    std::optional<Trip> CurrentTrip;
    vt::ReadOnlyList<TripRow> TripRows;
    // Absent when the order has no container record.
    std::optional<ContainerStatus> Status;
    vt::ReadOnlyList<std::string> ContainerNumbers;

    // TripRows, or an empty list when absent.
    vt::ReadOnlyList<TripRow> TripList() const;
    // ContainerNumbers, or an empty list when absent.
    vt::ReadOnlyList<std::string> Numbers() const;
};
VT_RECORD(OrderRow, "Vantrel.Ziverur.Application.OrderRow",
          (Order, Customer, Lane, ChargeCount, PendingCount, TripCount, Value, NotYetInvoiced, CurrentTrip,
           TripRows, Status, ContainerNumbers),
          (TripList, Numbers))

} // namespace Vantrel::Ziverur::Application
