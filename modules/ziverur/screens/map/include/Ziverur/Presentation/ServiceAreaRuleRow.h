#pragma once

// One row of the service area's rules list: the rule and how many listed cities it brings in (−1 for
// an exclusion, which brings none in).

#include "Ziverur/Application/ServiceAreaRule.h"

#include "vt/record.h"

#include <cstdint>
#include <string>

namespace Vantrel::Ziverur::Presentation {

struct ServiceAreaRuleRow {
    Application::ServiceAreaRule Rule;
    int32_t Cities = 0;
    // "−1" (with U+2212) for a negative count, else the count with thousands separators.
    std::string CitiesCell() const;
    // The non-empty ones of AddedBy and the AddedAt date in its own offset, joined by " · "; else "—".
    std::string AddedCell() const;
};
VT_RECORD(ServiceAreaRuleRow, "Vantrel.Ziverur.Presentation.RuleRow", (Rule, Cities), (CitiesCell, AddedCell))

} // namespace Vantrel::Ziverur::Presentation
