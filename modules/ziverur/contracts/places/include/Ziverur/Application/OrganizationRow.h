#pragma once

// One row of the organisations list: an organisation of the accounting books with everything the
// ziverur side keeps about it (its classes, people, shipping-line record, operated terminals, driver).

#include "Ziverur/Application/ContactSummary.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/ShippingLine.h"
#include "Ziverur/Application/Terminal.h"
#include "Ziverur/Application/ZiverurDriver.h"

#include "vt/collections.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

struct OrganizationRow {
    OrganizationSummary Organization;
    // Names of the ziverur classes held, in the install's order; empty for a base organisation.
    vt::ReadOnlyList<std::string> Classes;
    vt::ReadOnlyList<ContactRecord> People;
    // Present when the organisation is a shipping line.
    std::optional<ShippingLine> Line;
    // Terminals the organisation calls at as a shipping line.
    int32_t LineTerminals = 0;
    // May be null.
    vt::ReadOnlyList<Terminal> Operated;
    // Present when the organisation is a driver.
    std::optional<ZiverurDriver> Driver;

    // Operated, or an empty list in place of a null one.
    vt::ReadOnlyList<Terminal> OperatedTerminals() const;
};
VT_RECORD(OrganizationRow, "Vantrel.Ziverur.Application.OrganizationRow",
          (Organization, Classes, People, Line, LineTerminals, Operated, Driver), (OperatedTerminals))

} // namespace Vantrel::Ziverur::Application
