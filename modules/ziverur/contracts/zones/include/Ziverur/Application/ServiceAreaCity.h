/*
 * Defines three value records, each followed by a VT_RECORD line that repeats its fields in
 * declaration order. The macro's last list names computed members, here only Label. A change to a
 * struct's fields therefore touches its VT_RECORD line as well.
 */
#pragma once

// A city of the reference data, and the markets and counties that rules can name.

#include "vt/record.h"

#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

struct ServiceAreaCity {
    std::string PlaceGeoid;
    std::string Name;
    std::string State;
    std::string County;
    std::string CountyGeoid;
    std::string Cbsa;
    std::string CbsaTitle;
    // Coordinates default to 0, so an unset pair reads as a real point, unlike the optional ones
    // of ServiceAreaAnchor.
    double Latitude = 0;
    double Longitude = 0;
    bool IsCdp = false;
    std::optional<std::string> Locode;

    // "Long Beach, CA".
    std::string Label() const;
};
VT_RECORD(ServiceAreaCity, "Vantrel.Ziverur.Application.ServiceAreaCity",
          (PlaceGeoid, Name, State, County, CountyGeoid, Cbsa, CbsaTitle, Latitude, Longitude, IsCdp, Locode),
          (Label))

struct ServiceAreaMarket {
    std::string Cbsa;
    std::string Title;
};
VT_RECORD(ServiceAreaMarket, "Vantrel.Ziverur.Application.ServiceAreaMarket", (Cbsa, Title), ())

struct ServiceAreaCounty {
    std::string Geoid;
    std::string Name;
    std::string State;
};
VT_RECORD(ServiceAreaCounty, "Vantrel.Ziverur.Application.ServiceAreaCounty", (Geoid, Name, State), ())

} // namespace Vantrel::Ziverur::Application
