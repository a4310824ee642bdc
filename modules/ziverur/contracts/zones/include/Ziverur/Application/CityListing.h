#pragma once

// The city list: every city with its reasons, its exclusion and its postal codes.

#include "Ziverur/Application/ServiceAreaCity.h"

#include "vt/collections.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

// One postal code of a city, with the zone that holds it as the install names it.
struct CityCode {
    std::string PostalCode;
    std::optional<std::string> HeldBy;
};
VT_RECORD(CityCode, "Vantrel.Ziverur.Application.CityCode", (PostalCode, HeldBy), ())

struct CityView {
    ServiceAreaCity City;
    vt::ReadOnlyList<std::string> Reasons;
    bool Excluded = false;
    vt::ReadOnlyList<CityCode> Codes;

    // Codes with any HeldBy at all; an empty name still means some zone holds the code.
    int32_t HeldCodes() const;
    // The city is inside only because it was added on its own.
    bool OnlyByItsOwnRule() const;
};
VT_RECORD(CityView, "Vantrel.Ziverur.Application.CityView", (City, Reasons, Excluded, Codes),
          (HeldCodes, OnlyByItsOwnRule))

struct CityListing {
    vt::ReadOnlyList<CityView> Rows;
    int32_t Inside = 0;
    int32_t Rules = 0;
    std::string Edition;
    std::optional<std::string> Note;

    // A list that carries only a note, such as the message of a failed read.
    static CityListing Empty(std::optional<std::string> note);
};
VT_RECORD(CityListing, "Vantrel.Ziverur.Application.CityListing", (Rows, Inside, Rules, Edition, Note), ())

} // namespace Vantrel::Ziverur::Application
