#pragma once

// The radius rule that a screen builds from an anchor, and the great-circle distance that the radius
// preview and the map's distance measure share.

#include "Ziverur/Application/ServiceAreaRule.h"

#include <cstdint>
#include <string_view>

namespace Vantrel::Ziverur::Application {

class ServiceAreaRules final {
public:
    ServiceAreaRules() = delete;

    // The text that every rule taking a city in on its own gives as its reason.
    static constexpr std::string_view AddedIndividually = "added individually";
    // The widest radius a service area is drawn with, in miles: a day's drive out and back from the
    // anchor is well inside it.
    static constexpr int32_t MaxRadiusMiles = 500;

    // A Radius rule around the anchor. The miles are taken as given and the anchor need not be placed:
    // the install's preview is what judges the rule.
    static ServiceAreaRule RadiusRule(const ServiceAreaAnchor& anchor, int32_t miles);

    // Haversine distance in statute miles between two points in degrees; not rounded. NaN in, NaN out.
    static double MilesBetween(double lat1, double lon1, double lat2, double lon2);
};

} // namespace Vantrel::Ziverur::Application
