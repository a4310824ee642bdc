#pragma once

// One driver on duty today, as the dispatch board lists the drivers a trip can go to.

#include "Ziverur/Application/Trip.h"
#include "Ziverur/Application/ZiverurDriver.h"

#include "vt/collections.h"
#include "vt/record.h"

#include <cstdint>
#include <string>

namespace Vantrel::Ziverur::Application {

struct DutyRow {
    // The driver with every trip that names the driver.
    DriverRow Driver;
    // The driver's trips today.
    vt::ReadOnlyList<Application::Trip> Today;
    // How many of today's trips are still open.
    int32_t OpenToday = 0;

    // The driver's id: the organisation id that Trip::DriverId holds.
    std::string Id() const;
    // The driver has a daily limit and today's open trips have reached it.
    bool AtCapacity() const;
    // The driver's endorsements include a reefer endorsement.
    bool Reefer() const;
};
VT_RECORD(DutyRow, "Vantrel.Ziverur.Application.DutyRow", (Driver, Today, OpenToday),
          (Id, AtCapacity, Reefer))

} // namespace Vantrel::Ziverur::Application
