/*
 * Chooses display text for organizations and lanes, with a fallback for each piece that can be
 * absent.
 */
#include "Ziverur/Presentation/RecordTexts.h"

#include "Ziverur/Presentation/PageHelpers.h"

namespace Vantrel::Ziverur::Presentation {

// A trading name that is present but empty counts as absent.
std::string OrganizationName(const Application::OrganizationSummary& organization) {
    return organization.TradingName && !organization.TradingName->empty() ? *organization.TradingName
                                                                          : organization.Name;
}

std::string OrganizationText(const std::optional<Application::OrganizationSummary>& summary,
                             const std::string& organizationId) {
    // Without a summary, a dash means no id was recorded, while the phrase means an id exists but
    // its record was not supplied.
    if (summary) return OrganizationName(*summary);
    return organizationId.empty() ? std::string(Dash) : std::string("not in Accounting");
}

std::string LaneText(const std::optional<std::string>& laneCode, const std::optional<Application::Lane>& lane) {
    // No code at all means an ad hoc lane; a code without its record is shown as it stands.
    if (!laneCode) return "ad hoc, spot";
    if (lane) return lane->Name.empty() ? lane->Code : lane->Name;
    return *laneCode;
}

} // namespace Vantrel::Ziverur::Presentation
