#pragma once

// The terminal catalogue: marine container terminals with their SMDG codes, as a plain directory and
// as the catalogue dialog lists it beside the user's own lists.

#include "vt/collections.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

// Carries no kind of its own: the catalogue lists marine terminals only.
struct CatalogueTerminal {
    // Kept as the CatalogueId of a terminal added from the catalogue.
    std::string Id;
    // The port at which the terminal lies.
    std::string Locode;
    // The SMDG terminal code.
    std::string Code;
    std::string Name;
    // May be empty.
    std::string Operator;
    std::string Address;
    std::optional<double> Latitude;
    std::optional<double> Longitude;
};
VT_RECORD(CatalogueTerminal, "Vantrel.Ziverur.Application.CatalogueTerminal",
          (Id, Locode, Code, Name, Operator, Address, Latitude, Longitude), ())

struct CatalogueTerminalPage {
    vt::ReadOnlyList<CatalogueTerminal> Entries;
    // Matches in the whole catalogue.
    int64_t Total = 0;
};
VT_RECORD(CatalogueTerminalPage, "Vantrel.Ziverur.Application.CatalogueTerminalPage", (Entries, Total), ())

struct CatalogueTerminalRow {
    CatalogueTerminal Entry;
    // The user's terminal list already holds it.
    bool InList = false;
    // Its port is not yet in the user's place list, so adding the terminal adds the port too.
    bool AddsPort = false;
};
VT_RECORD(CatalogueTerminalRow, "Vantrel.Ziverur.Application.CatalogueTerminalRow", (Entry, InList, AddsPort),
          ())

struct TerminalCataloguePage {
    vt::ReadOnlyList<CatalogueTerminalRow> Rows;
    // Entries matching the search and port filter over all pages.
    int64_t Total = 0;
    // How many of those the user's terminal list already holds.
    int32_t InYourList = 0;
};
VT_RECORD(TerminalCataloguePage, "Vantrel.Ziverur.Application.TerminalCataloguePage",
          (Rows, Total, InYourList), ())

} // namespace Vantrel::Ziverur::Application
