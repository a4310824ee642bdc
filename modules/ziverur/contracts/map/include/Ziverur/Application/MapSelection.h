#pragma once

// The install's description of one thing on the map, shown in the side pane as it comes: the kinds
// and their rows are the install's, not the client's.

#include "vt/collections.h"
#include "vt/record.h"

#include <string>

namespace Vantrel::Ziverur::Application {

// One row of a description.
struct MapSelectionFact {
    std::string Label;
    std::string Value;
};
VT_RECORD(MapSelectionFact, "Vantrel.Ziverur.Application.MapSelectionFact", (Label, Value), ())

struct MapSelection {
    std::string Kind;
    std::string Title;
    vt::ReadOnlyList<MapSelectionFact> Facts;
};
VT_RECORD(MapSelection, "Vantrel.Ziverur.Application.MapSelection", (Kind, Title, Facts), ())

} // namespace Vantrel::Ziverur::Application
