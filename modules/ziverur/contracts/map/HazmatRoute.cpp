/*
 * Turns a hazmat route into the shared road feature, graded by its designation alone.
 */
#include "Ziverur/Application/HazmatRoute.h"

#include "vt/text.h"

namespace Vantrel::Ziverur::Application {

RoadSeverity HazmatRoute::Severity() const {
    // Designated and Preferred both grade as None.
    return Designation == HazmatDesignation::Restricted ? RoadSeverity::Fail : RoadSeverity::None;
}

RoadFeature HazmatRoute::Feature() const {
    std::optional<std::string> classes;
    // Stays unset for an empty list, so the Classes row is dropped; "3" and "8" become "3, 8".
    if (!Classes.empty()) classes = vt::text::Join(", ", Classes);
    return RoadFeature::Of(*this, "hazmat", RouteName.value_or("Hazmat route " + RouteId),
                           {{"Designation", vt::text::ToLowerInvariant(vt::EnumName(Designation))},
                            {"Classes", std::move(classes), true},
                            {"Jurisdiction", Jurisdiction}},
                           Severity());
}

} // namespace Vantrel::Ziverur::Application
