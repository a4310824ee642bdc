#pragma once

// The user's own list of places: ports, rail terminals, inland depots and inland cities, each a
// reference into the UN/LOCODE directory by its code. Terminals, lanes, yards and rates name a place
// by that code. Beside the place: the install's answer to a save and the place catalogue's rows and
// pages, which offer the directory with the user's list marked.

#include "Ziverur/Application/LocodeEntry.h"

#include "vt/collections.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Ziverur::Application {

VT_DEFINE_ENUM(PlaceKind, int32_t, "Vantrel.Ziverur.Application.PlaceKind",
               (Seaport, InlandCity, RailTerminal, InlandDepot))

struct Place {
    // Upper case; the key every other record refers to the place by.
    std::string Locode;
    std::string Name;
    PlaceKind Kind = PlaceKind::Seaport;
    // The body that runs the place, such as a port authority; empty when none is known.
    std::string Authority;
    std::string Country;
    std::string TimeZone;

    // "Locode · Name".
    std::string ComposedLabel() const;

    // The form in which codes are kept and compared: white space trimmed from both ends and the rest
    // upper-cased without regard to locale. Nothing else is checked, so inner blanks, punctuation and
    // the length stay as typed; a missing code gives empty text.
    static std::string NormaliseLocode(std::optional<std::string_view> code);
};
VT_RECORD(Place, "Vantrel.Ziverur.Application.Place", (Locode, Name, Kind, Authority, Country, TimeZone),
          (ComposedLabel))

// The install's answer to a place save.
struct PlaceSaved {
    // Null when nothing was stored.
    std::optional<Application::Place> Place;
    // Why the place was not stored.
    std::optional<std::string> Refusal;
    // The directory entry the place refers to, when the directory has one.
    std::optional<LocodeEntry> ReferenceEntry;

    // True exactly when a place came back.
    bool Stored() const;
};
VT_RECORD(PlaceSaved, "Vantrel.Ziverur.Application.PlaceSaved", (Place, Refusal, ReferenceEntry), (Stored))

// One directory entry as the place catalogue lists it.
struct CatalogueRow {
    LocodeEntry Entry;
    // The user's place list already holds the entry's code.
    bool InList = false;
};
VT_RECORD(CatalogueRow, "Vantrel.Ziverur.Application.CatalogueRow", (Entry, InList), ())

// One page of a place catalogue search: rows by country, then place, the first country's first.
struct PlaceCataloguePage {
    vt::ReadOnlyList<CatalogueRow> Rows;
    // Matches over all pages.
    int64_t Total = 0;
    // How many of those the user's place list already holds.
    int32_t InYourList = 0;
};
VT_RECORD(PlaceCataloguePage, "Vantrel.Ziverur.Application.PlaceCataloguePage", (Rows, Total, InYourList), ())

// The port filter of the terminal catalogue: terminals at ports of the user's place list, or at all.
VT_DEFINE_ENUM(CataloguePorts, int32_t, "Vantrel.Ziverur.Application.CataloguePorts", (InYourList, All))

} // namespace Vantrel::Ziverur::Application
