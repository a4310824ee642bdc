#pragma once

// The demo company a fresh install starts with: a small container-trucking firm in the Port of Long
// Beach area, made the same way on every start and dated around the install's today.

#include "Install/InstallStore.h"

#include "vt/date_only.h"

namespace Carrowen::Install {

class DemoCompany {
public:
    DemoCompany() = delete;

    // Fills the store when it holds no organisation yet; an install that has data keeps it.
    static void FillIfEmpty(InstallStore& store, vt::DateOnly today);

    // Adds `bookings` further bookings with two container lines, orders and containers each (for
    // measuring the lists at volume), in one transaction.
    static void AddVolume(InstallStore& store, vt::DateOnly today, int bookings);
};

} // namespace Carrowen::Install
