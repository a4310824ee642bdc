#pragma once

// County outlines at every zoom, drawn in their layer's style.

#include "Ziverur/Presentation/PolygonFeatures.h"

namespace Vantrel::Ziverur::Presentation {

using CountyFeatures = PolygonFeatures<CountyLayer>;

} // namespace Vantrel::Ziverur::Presentation
