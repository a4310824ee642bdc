#pragma once

// One census place as the city catalogue dialog lists it: whether the service area already holds it,
// and whether an Exclude rule keeps it out.

#include "Ziverur/Application/ServiceAreaCity.h"

#include "vt/record.h"

namespace Vantrel::Ziverur::Presentation {

struct CityCatalogueRow {
    Application::ServiceAreaCity City;
    bool Inside = false;
    bool Excluded = false;
};
VT_RECORD(CityCatalogueRow, "Vantrel.Ziverur.Presentation.CityCatalogueRow", (City, Inside, Excluded), ())

} // namespace Vantrel::Ziverur::Presentation
