#pragma once

// A zone and the memberships through which it holds its postal codes.

#include "vt/date_only.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

VT_DEFINE_ENUM(ZoneKind, int32_t, "Vantrel.Ziverur.Application.ZoneKind", (Zone, Override, Fallback))

// A named group of postal codes that lanes and rates can name as an endpoint. The one Fallback zone
// catches whatever no other zone, city or county covers.
struct Zone {
    std::string Id;
    std::string Name;
    ZoneKind Kind = ZoneKind::Zone;
    std::optional<std::string> LinkedPlaceId;
    std::optional<vt::DateOnly> Created;
    std::string Basis;

    bool IsFallback() const;
};
VT_RECORD(Zone, "Vantrel.Ziverur.Application.Zone", (Id, Name, Kind, LinkedPlaceId, Created, Basis),
          (IsFallback))

// One postal code held by one zone from ValidFrom on; ValidTo stays null while the membership runs.
struct ZoneMembership {
    std::string ZoneId;
    std::string PostalCode;
    vt::DateOnly ValidFrom;
    std::optional<vt::DateOnly> ValidTo;

    bool IsOpen() const;
};
VT_RECORD(ZoneMembership, "Vantrel.Ziverur.Application.ZoneMembership",
          (ZoneId, PostalCode, ValidFrom, ValidTo), (IsOpen))

} // namespace Vantrel::Ziverur::Application
