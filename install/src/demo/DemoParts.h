#pragma once

// The parts of the demo company beyond its bookings and orders, each made in its own file. Each is
// deterministic for the day it is made on; `made` is the ChangedAt of every record it stores.

#include "Install/InstallStore.h"

#include "vt/date_only.h"
#include "vt/datetime.h"

namespace Vantrel::Install::Demo {

// Ports and inland places, the country and UN/LOCODE directories, the terminal catalogue, the
// terminals beyond the four the bookings use, the shipping lines' terms and every company's contacts.
void AddPlaces(InstallStore::Session& session, vt::DateOnly today, vt::DateTimeOffset made);
// Charge codes, tariffs and their rates, and the lanes to the rail ramp.
void AddRates(InstallStore::Session& session, vt::DateOnly today, vt::DateTimeOffset made);
// The postal directory of the company's region, its service area and its zones.
void AddAreas(InstallStore::Session& session, vt::DateOnly today, vt::DateTimeOffset made);
// The system's floor zone, which catches whatever no zone, city or county covers; kept once.
void AddFallbackZone(InstallStore::Session& session, vt::DateOnly created);

} // namespace Vantrel::Install::Demo
