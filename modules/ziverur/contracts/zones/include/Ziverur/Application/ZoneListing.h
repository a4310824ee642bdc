#pragma once

// The records of the zone list, the zone editor's postal-code picker and the answer to a zone edit.

#include "Ziverur/Application/Zone.h"

#include "vt/collections.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

// One row of the zone list.
struct ZoneRow {
    Application::Zone Zone;
    vt::ReadOnlyList<ZoneMembership> Codes;
    int32_t Lanes = 0;

    // Every membership the install sends for the row; a missing list counts none.
    int32_t OpenCodes() const;
};
VT_RECORD(ZoneRow, "Vantrel.Ziverur.Application.ZoneRow", (Zone, Codes, Lanes), (OpenCodes))

// The zone list with its totals.
struct ZoneListing {
    vt::ReadOnlyList<ZoneRow> Rows;
    int32_t HeldCodes = 0;
    vt::ReadOnlyList<std::string> OverlappingCodes;
};
VT_RECORD(ZoneListing, "Vantrel.Ziverur.Application.ZoneListing", (Rows, HeldCodes, OverlappingCodes), ())

// A postal code with the other zones that hold it on the day asked about, in the install's order.
struct CodeHolders {
    std::string Code;
    vt::ReadOnlyList<Application::Zone> Holders;
};
VT_RECORD(CodeHolders, "Vantrel.Ziverur.Application.CodeHolders", (Code, Holders), ())

// One row of the zone editor's postal-code picker.
struct ZonePickRow {
    std::string State;
    std::string City;
    std::string County;
    std::string Code;
    vt::ReadOnlyList<std::string> OtherHolders;
};
VT_RECORD(ZonePickRow, "Vantrel.Ziverur.Application.ZonePickRow", (State, City, County, Code, OtherHolders),
          ())

// The answer to a zone edit: the zone as stored, or the sentence that refuses the edit.
struct ZoneSaved {
    std::optional<Application::Zone> Zone;
    std::optional<std::string> Refusal;
};
VT_RECORD(ZoneSaved, "Vantrel.Ziverur.Application.ZoneSaved", (Zone, Refusal), ())

} // namespace Vantrel::Ziverur::Application
