#pragma once

// A rule of the service area, and the anchor places that a radius rule is drawn around.

#include "vt/datetime.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

VT_DEFINE_ENUM(ServiceAreaRuleKind, int32_t, "Vantrel.Ziverur.Application.ServiceAreaRuleKind",
               (Market, County, Radius, City, Exclude))

// One rule of the service area. Key names what the rule takes in: a CBSA code, a county GEOID, a
// city's place GEOID, or for a radius the anchor, ":" and the miles.
struct ServiceAreaRule {
    ServiceAreaRuleKind Kind = ServiceAreaRuleKind::Market;
    std::string Key;
    std::string Label;
    std::optional<int32_t> Miles;
    std::string Anchor;
    std::string AnchorKind;
    std::optional<vt::DateTimeOffset> AddedAt;
    std::string AddedBy;

    // "county:06037": the identity by which the rule commands remove a rule.
    std::string Id() const;
    // What the rule covers, for the rule list.
    std::string What() const;
    // Why a city that the rule takes in is inside, as the city lists show it.
    std::string Reason() const;
};
VT_RECORD(ServiceAreaRule, "Vantrel.Ziverur.Application.ServiceAreaRule",
          (Kind, Key, Label, Miles, Anchor, AnchorKind, AddedAt, AddedBy), (Id, What, Reason))

// A place that a radius rule can be drawn around.
struct ServiceAreaAnchor {
    std::string Kind;
    std::string Id;
    std::string Label;
    std::optional<double> Latitude;
    std::optional<double> Longitude;

    bool IsPlaced() const;
};
VT_RECORD(ServiceAreaAnchor, "Vantrel.Ziverur.Application.ServiceAreaAnchor",
          (Kind, Id, Label, Latitude, Longitude), (IsPlaced))

} // namespace Vantrel::Ziverur::Application
