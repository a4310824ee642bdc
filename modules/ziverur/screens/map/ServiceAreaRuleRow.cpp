/*
 * Formats the text of two table cells for one service area rule: the city count and who added the
 * rule when.
 */
#include "Ziverur/Presentation/ServiceAreaRuleRow.h"

#include "Ziverur/Presentation/PageHelpers.h"

#include "vt/culture.h"
#include "vt/datetime.h"

namespace Vantrel::Ziverur::Presentation {

std::string ServiceAreaRuleRow::CitiesCell() const {
    if (Cities < 0) return "\u22121";
    return Count(Cities);
}

// With both parts present the cell reads like "ann · 2024-03-05"; with neither it shows the dash.
std::string ServiceAreaRuleRow::AddedCell() const {
    std::string text = Rule.AddedBy;
    if (Rule.AddedAt) {
        if (!text.empty()) text += " \u00b7 ";
        text += vt::ToString(*Rule.AddedAt, "yyyy-MM-dd", vt::CultureInfo::InvariantCulture());
    }
    return text.empty() ? std::string(Dash) : text;
}

} // namespace Vantrel::Ziverur::Presentation
