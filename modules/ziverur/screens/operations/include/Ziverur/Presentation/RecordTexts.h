#pragma once

// Texts the list pages and editors share for what a record names: an organisation and a lane.

#include "Ziverur/Application/Lane.h"
#include "Ziverur/Application/OrganizationSummary.h"

#include <optional>
#include <string>

namespace Vantrel::Ziverur::Presentation {

// The trading name, else the name.
std::string OrganizationName(const Application::OrganizationSummary& organization);
// The same; without a summary "not in Accounting" when the record names an
// organisation, else "—".
std::string OrganizationText(const std::optional<Application::OrganizationSummary>& summary,
                             const std::string& organizationId);
// "ad hoc, spot" without a lane code; else the lane's name, else its code; without a lane record the code.
std::string LaneText(const std::optional<std::string>& laneCode, const std::optional<Application::Lane>& lane);

} // namespace Vantrel::Ziverur::Presentation
