#pragma once

// The UN/LOCODE directory as it reaches the client: its entries, the search over it and the pages
// in which long answers arrive. Matching, ordering and counting happen on the install.

#include "vt/collections.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

// The transport functions of a location; they combine.
VT_DEFINE_FLAGS(LocodeFunctions, int32_t, "Vantrel.Ziverur.Application.LocodeFunctions",
                (None, Port, Rail, Multimodal))

// Narrows a search to one kind of location. Not interchangeable with PlaceKind: Seaports is 1 where
// Seaport is 0.
VT_DEFINE_ENUM(LocodeKind, int32_t, "Vantrel.Ziverur.Application.LocodeKind",
               (All, Seaports, RailTerminals, InlandDepots))

struct LocodeEntry {
    std::string Locode;
    std::string Name;
    std::string Country;
    std::optional<std::string> Subdivision;
    std::optional<double> Latitude;
    std::optional<double> Longitude;
    LocodeFunctions Functions = LocodeFunctions::None;

    // The Port bit alone decides: a port that is also a rail or multimodal location is a port.
    bool IsPort() const;
    // "Locode · Name".
    std::string ComposedLabel() const;
};
VT_RECORD(LocodeEntry, "Vantrel.Ziverur.Application.LocodeEntry",
          (Locode, Name, Country, Subdivision, Latitude, Longitude, Functions), (IsPort, ComposedLabel))

// A search over the list; every member may be left empty, and an all-empty query with Kind All stands
// for the whole list.
struct LocodeQuery {
    // Matched by the install against code and name.
    std::optional<std::string> Text;
    // Its locations come first in the answer.
    std::optional<std::string> FirstCountry;
    // Narrows the answer to one country; empty means all countries.
    std::optional<std::string> Country;
    LocodeKind Kind = LocodeKind::All;
    // Codes the answer leaves out.
    vt::ReadOnlyList<std::string> Excluding;
};
VT_RECORD(LocodeQuery, "Vantrel.Ziverur.Application.LocodeQuery",
          (Text, FirstCountry, Country, Kind, Excluding), ())

struct LocodePage {
    // In the install's order.
    vt::ReadOnlyList<LocodeEntry> Entries;
    // Matches in the whole list, not only on this page; a page past the end is empty with a Total
    // above zero.
    int64_t Total = 0;
};
VT_RECORD(LocodePage, "Vantrel.Ziverur.Application.LocodePage", (Entries, Total), ())

} // namespace Vantrel::Ziverur::Application
