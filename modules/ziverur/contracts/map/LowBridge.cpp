/*
 * Describes a low bridge as a road feature whose severity and Clearance row both come from
 * ClearanceUnderFt.
 */
#include "Ziverur/Application/LowBridge.h"

#include "Ziverur/Application/Clearance.h"

#include "vt/culture.h"
#include "vt/format.h"

namespace Vantrel::Ziverur::Application {

namespace {

// "13' 6\" (13.50 ft)": the driver's reading first, then the source's figure.
std::string ClearanceText(double feet) {
    // Inches are floored but the decimal figure is rounded: 13.99 ft is 167.88 inches, so it reads
    // 13' 11" (13.99 ft). The decimal separator follows the current culture.
    return Clearance::FeetAndInches(feet) + " (" +
           vt::ToString(feet, "0.00", vt::CultureInfo::CurrentCulture()) + " ft)";
}

} // namespace

RoadSeverity LowBridge::Severity() const {
    return Clearance::Grade(ClearanceUnderFt);
}

RoadFeature LowBridge::Feature() const {
    // The structure number stands in as label when no carried facility is recorded.
    return RoadFeature::Of(*this, "bridge", FacilityCarried.value_or(StructureNumber),
                           {{"Clearance", ClearanceText(ClearanceUnderFt)},
                            {"Under", FeatureIntersected},
                            {"Route", Route},
                            {"Structure", StructureNumber, true},
                            {"Posting", Posting}},
                           Severity());
}

} // namespace Vantrel::Ziverur::Application
