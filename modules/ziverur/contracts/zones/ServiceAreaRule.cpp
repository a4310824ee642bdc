#include "Ziverur/Application/ServiceAreaRule.h"

#include "Ziverur/Application/ServiceAreaRules.h"

#include "vt/text.h"

#include <fmt/format.h>

namespace Vantrel::Ziverur::Application {

namespace {

// "25 mi of P1"; a radius without miles still names its anchor, so the text starts with the space.
std::string RadiusText(const ServiceAreaRule& rule) {
    std::string text = rule.Miles ? fmt::format("{}", *rule.Miles) : std::string();
    text += " mi of ";
    text += rule.Anchor;
    return text;
}

} // namespace

std::string ServiceAreaRule::Id() const {
    // A kind the client does not know still gets a stable identity: its number.
    return vt::text::ToLowerInvariant(vt::EnumName(Kind)) + ":" + Key;
}

std::string ServiceAreaRule::What() const {
    return Kind == ServiceAreaRuleKind::Radius ? RadiusText(*this) : Label;
}

std::string ServiceAreaRule::Reason() const {
    switch (Kind) {
    case ServiceAreaRuleKind::Market:
        return Label + " CBSA";
    case ServiceAreaRuleKind::County:
        return Label;
    case ServiceAreaRuleKind::Radius:
        return RadiusText(*this);
    default:
        return std::string(ServiceAreaRules::AddedIndividually);
    }
}

bool ServiceAreaAnchor::IsPlaced() const {
    return Latitude.has_value() && Longitude.has_value();
}

} // namespace Vantrel::Ziverur::Application
