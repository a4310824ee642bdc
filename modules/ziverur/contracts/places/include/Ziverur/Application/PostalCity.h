#pragma once

// The postal-code directory: links between postal codes and cities, in the census geography the
// directory is drawn from, and cities with their codes.

#include "vt/collections.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

struct CityPostalCode {
    std::string Country;
    std::string PostalCode;
    std::string State;
    std::string City;
    // City, town, village and the like.
    std::optional<std::string> CityLsad;
    // The census identifier of the city as a place.
    std::optional<std::string> PlaceGeoid;
    // A census-designated place rather than an incorporated one.
    std::optional<bool> IsCdp;
    // How the directory linked the code to the city.
    std::string Method;
    // Overlap of the code's area with the city, in percent.
    std::optional<double> OverlapPct;
    std::string Edition;
};
VT_RECORD(CityPostalCode, "Vantrel.Ziverur.Application.CityPostalCode",
          (Country, PostalCode, State, City, CityLsad, PlaceGeoid, IsCdp, Method, OverlapPct, Edition), ())

struct PostalCity {
    std::string Country;
    std::string State;
    std::string City;
    std::optional<std::string> PlaceGeoid;
    vt::ReadOnlyList<std::string> Codes;
    std::string Edition;

    // How many codes the list holds, duplicates included.
    int32_t PostalCodes() const;
};
VT_RECORD(PostalCity, "Vantrel.Ziverur.Application.PostalCity",
          (Country, State, City, PlaceGeoid, Codes, Edition), (PostalCodes))

} // namespace Vantrel::Ziverur::Application
