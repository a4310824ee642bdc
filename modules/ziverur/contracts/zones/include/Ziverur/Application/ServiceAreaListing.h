#pragma once

// The service area as its screen shows it, and the preview of a proposed rule.

#include "Ziverur/Application/ServiceAreaCity.h"
#include "Ziverur/Application/ServiceAreaRule.h"

#include "vt/collections.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

// One city inside the service area with the Reason of every rule that takes it in.
struct ServiceAreaMember {
    ServiceAreaCity City;
    vt::ReadOnlyList<std::string> Reasons;
};
VT_RECORD(ServiceAreaMember, "Vantrel.Ziverur.Application.ServiceAreaMember", (City, Reasons), ())

struct ServiceAreaListing {
    vt::ReadOnlyList<ServiceAreaRule> Rules;
    vt::ReadOnlyList<ServiceAreaMember> Cities;
    vt::ReadOnlyList<ServiceAreaCity> Excluded;
    std::optional<std::string> Note;
    // Carried for the screen, never read here: what its keys are is the install's.
    vt::ReadOnlyMap<std::string, vt::ReadOnlyList<std::string>> ExcludedReasons;

    // "1 city in your service area · 3 rules".
    std::string Footer() const;

    // A listing that carries only a note, such as the message of a failed read.
    static ServiceAreaListing Empty(std::optional<std::string> note);
};
VT_RECORD(ServiceAreaListing, "Vantrel.Ziverur.Application.ServiceAreaListing",
          (Rules, Cities, Excluded, Note, ExcludedReasons), (Footer))

// What a proposed rule would change, or the sentence that refuses it.
struct ServiceAreaPreview {
    int32_t Adds = 0;
    int32_t AlreadyInside = 0;
    int32_t StayExcluded = 0;
    std::optional<std::string> Refusal;

    // "Adds 2 cities · 5 already inside · 1 stay excluded", or the refusal alone.
    std::string Text() const;
};
VT_RECORD(ServiceAreaPreview, "Vantrel.Ziverur.Application.ServiceAreaPreview",
          (Adds, AlreadyInside, StayExcluded, Refusal), (Text))

} // namespace Vantrel::Ziverur::Application
