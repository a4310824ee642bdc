#pragma once

// An organisation of the install's accounting books as the ziverur screens see it: its status, its
// registered address and the accounting roles it holds. Many ziverur rows carry it (the customer of a
// quote or booking, the shipping line of a container, the operator of a terminal).

#include "vt/collections.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

VT_DEFINE_ENUM(OrganizationStatus, int32_t, "Vantrel.Ziverur.Application.OrganizationStatus",
               (Active, Inactive))

// Customer: quotes and bookings are raised for it. Vendor: it is paid through the accounting books.
VT_DEFINE_ENUM(OrganizationRole, int32_t, "Vantrel.Ziverur.Application.OrganizationRole", (Customer, Vendor))

struct OrganizationAddress {
    std::string Line1;
    std::string Line2;
    std::string City;
    std::string State;
    std::string PostalCode;
    std::string Country;
};
VT_RECORD(OrganizationAddress, "Vantrel.Ziverur.Application.OrganizationAddress",
          (Line1, Line2, City, State, PostalCode, Country), ())

struct OrganizationSummary {
    // The id the ziverur records name the organisation by (CustomerOrganizationId and the like).
    std::string Id;
    std::string Name;
    OrganizationStatus Status = OrganizationStatus::Active;
    OrganizationAddress Address;
    // In the install's order.
    vt::ReadOnlyList<OrganizationRole> Roles;
    std::optional<std::string> TradingName;
    std::optional<std::string> TaxId;
    std::optional<std::string> Phone;

    // Whether the organisation can be paid: true exactly when Roles holds Vendor (a null list holds
    // nothing).
    bool IsVendor() const;
};
VT_RECORD(OrganizationSummary, "Vantrel.Ziverur.Application.OrganizationSummary",
          (Id, Name, Status, Address, Roles, TradingName, TaxId, Phone), (IsVendor))

} // namespace Vantrel::Ziverur::Application
