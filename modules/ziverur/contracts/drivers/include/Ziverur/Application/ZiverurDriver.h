#pragma once

// A driver: an organisation of the parties directory that does moves, on payroll or as a subcontractor.
// Its id is the organisation's id, the value Trip.DriverId holds. Also the drivers list row, the
// editor's draft and the answer to a save.

#include "Ziverur/Application/ContactSummary.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/Trip.h"

#include "vt/collections.h"
#include "vt/date_only.h"
#include "vt/datetime.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

struct ZiverurDriver {
    std::string OrganizationId;
    std::string First;
    std::string Last;
    std::string Cdl;
    std::string Twic;
    // One text, items separated by "·" or ","; dispatch reads the reefer endorsement from it.
    std::string Endorsements;
    std::string DomicileLocode;
    // The most open trips the driver may have on one day; none for no limit.
    std::optional<int32_t> TripsPerDay;
    // A vendor hired to do moves rather than a driver on payroll.
    bool Subcontracted = false;
    std::string Settlement;
    std::string Insurer;
    // The last day the insurance covers.
    std::optional<vt::DateOnly> InsuranceExpiry;
    std::string ContactId;
    std::optional<vt::DateTimeOffset> ChangedAt;
    std::string TradingName;
    std::optional<vt::DateOnly> OffDutyOn;
};
VT_RECORD(ZiverurDriver, "Vantrel.Ziverur.Application.ZiverurDriver",
          (OrganizationId, First, Last, Cdl, Twic, Endorsements, DomicileLocode, TripsPerDay, Subcontracted,
           Settlement, Insurer, InsuranceExpiry, ContactId, ChangedAt, TradingName, OffDutyOn),
          ())

// A driver as the drivers list and the dispatch board show it.
struct DriverRow {
    ZiverurDriver Driver;
    std::optional<OrganizationSummary> Organization;
    // Display text of the home base.
    std::string Domicile;
    // Every trip that names the driver, whatever its status.
    vt::ReadOnlyList<Trip> Trips;
    // Driving minutes left today, as the install reckons them.
    int32_t MinutesLeft = 0;
    std::optional<ContactSummary> Contact;
    bool InsuranceLapsed = false;
    bool OffToday = false;

    // The organisation's name when there is one (even an empty one); otherwise the person's first and
    // last name.
    std::string RegisteredName() const;
    // The driver's own trading name, else the organisation's, else the registered name.
    std::string Name() const;
};
VT_RECORD(DriverRow, "Vantrel.Ziverur.Application.DriverRow",
          (Driver, Organization, Domicile, Trips, MinutesLeft, Contact, InsuranceLapsed, OffToday),
          (RegisteredName, Name))

// What the driver editor sends to save a driver.
struct DriverDraft {
    // Null when the save is to make a new organisation for the driver.
    std::optional<std::string> OrganizationId;
    std::optional<std::string> NewOrganizationName;
    std::string First;
    std::string Last;
    std::string TradingName;
    std::string Cdl;
    std::string Twic;
    std::string Endorsements;
    std::string DomicileLocode;
    // As typed: the install parses it, so the editor can send back whatever the user wrote.
    std::string TripsPerDay;
    bool Subcontracted = false;
    std::string Settlement;
    std::string Insurer;
    std::optional<vt::DateOnly> InsuranceExpiry;
    std::string ContactId;
    // Creates a driver rather than changing one.
    bool IsNew = true;
};
VT_RECORD(DriverDraft, "Vantrel.Ziverur.Application.DriverDraft",
          (OrganizationId, NewOrganizationName, First, Last, TradingName, Cdl, Twic, Endorsements,
           DomicileLocode, TripsPerDay, Subcontracted, Settlement, Insurer, InsuranceExpiry, ContactId,
           IsNew),
          ())

// The install's answer to a driver save.
struct DriverSaved {
    // Null when the save was refused.
    std::optional<ZiverurDriver> Driver;
    std::optional<std::string> Refusal;
    // The organisation the save made, when it made one.
    std::optional<std::string> CreatedOrganizationId;

    // True exactly when a driver came back.
    bool Stored() const;
};
VT_RECORD(DriverSaved, "Vantrel.Ziverur.Application.DriverSaved", (Driver, Refusal, CreatedOrganizationId),
          (Stored))

} // namespace Vantrel::Ziverur::Application
