#pragma once

// The administration store's own records of the platform API: the install's access groups, its user
// directory and its company profile. They are read and written with the platform's JSON options.

#include "vt/collections.h"
#include "vt/datetime.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Administration::Application {

struct AccessView {
    std::string AdminGroupId;
    std::string UserGroupId;
};
VT_RECORD(AccessView, "Vantrel.Administration.Application.PlatformAdminStore.AccessView",
          (AdminGroupId, UserGroupId), ())

struct AccessBody {
    std::string AdminGroupId;
    std::string UserGroupId;
};
VT_RECORD(AccessBody, "Vantrel.Administration.Application.PlatformAdminStore.AccessBody",
          (AdminGroupId, UserGroupId), ())

struct InstallUserView {
    std::string Oid;
    std::string Name;
    std::string Email;
    std::string Role;
    std::optional<vt::DateTimeOffset> FirstSeen;
    std::optional<vt::DateTimeOffset> LastSeen;
    std::string Status;
    std::optional<vt::DateTimeOffset> RemovedAt;
};
VT_RECORD(InstallUserView, "Vantrel.Administration.Application.PlatformAdminStore.InstallUserView",
          (Oid, Name, Email, Role, FirstSeen, LastSeen, Status, RemovedAt), ())

struct AddressView {
    std::string Street;
    std::string City;
    std::string State;
    std::string Zip;
    std::string Country;
};
VT_RECORD(AddressView, "Vantrel.Administration.Application.PlatformAdminStore.AddressView",
          (Street, City, State, Zip, Country), ())

// The company profile as the administration app sends it.
struct CompanyBody {
    std::string LegalName;
    std::string TradingName;
    std::string Logo;
    AddressView Address;
    AddressView RemitTo;
    std::string MainPhone;
    std::string Scac;
    std::string Usdot;
    std::string Mc;
    std::string TaxId;
    std::string TimeZone;
    std::string Currency;
    std::optional<int32_t> FiscalYearStartMonth;
    std::string HomePort;
    std::string BillingEmail;
    std::string OperationsEmail;
};
VT_RECORD(CompanyBody, "Vantrel.Administration.Application.PlatformAdminStore.CompanyBody",
          (LegalName, TradingName, Logo, Address, RemitTo, MainPhone, Scac, Usdot, Mc, TaxId, TimeZone,
           Currency, FiscalYearStartMonth, HomePort, BillingEmail, OperationsEmail),
          ())

// The company profile as the platform answers it: what the app sends, and what only the platform
// knows (whether the remit-to address is the company's own, the customer id, the e-mail domains and
// how complete the profile is).
struct CompanyView : CompanyBody {
    bool RemitToIsAddress = false;
    std::string CustomerId;
    vt::ReadOnlyList<std::string> EmailDomains;
    std::string EmailDomainsReason;
    bool IsComplete = false;
    vt::ReadOnlyList<std::string> Missing;
};
VT_RECORD_ON(CompanyView, CompanyBody, "Vantrel.Administration.Application.PlatformAdminStore.CompanyView",
             (RemitToIsAddress, CustomerId, EmailDomains, EmailDomainsReason, IsComplete, Missing), ())

struct CompanyRefusal {
    std::string Error;
    vt::ReadOnlyList<std::string> Problems;
};
VT_RECORD(CompanyRefusal, "Vantrel.Administration.Application.PlatformAdminStore.CompanyRefusal",
          (Error, Problems), ())

} // namespace Vantrel::Administration::Application
