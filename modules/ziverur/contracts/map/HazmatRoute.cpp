#include "Ziverur/Application/HazmatRoute.h"

#include "vt/text.h"

namespace Vantrel::Ziverur::Application {

RoadSeverity HazmatRoute::Severity() const {
    return Designation == HazmatDesignation::Restricted ? RoadSeverity::Fail : RoadSeverity::None;
}

RoadFeature HazmatRoute::Feature() const {
    std::optional<std::string> classes;
    if (!Classes.empty()) classes = vt::text::Join(", ", Classes);
    return RoadFeature{.Id = Id,
                       .Kind = "hazmat",
                       .Label = RouteName.value_or("Hazmat route " + RouteId),
                       .Fields = RoadFeature::FieldsOf(
                           {{"Designation", vt::text::ToLowerInvariant(vt::EnumName(Designation))},
                            {"Classes", std::move(classes), true},
                            {"Jurisdiction", Jurisdiction}}),
                       .Severity = Severity(),
                       .Bounds = Bounds,
                       .GeometryJson = GeometryJson};
}

} // namespace Vantrel::Ziverur::Application
