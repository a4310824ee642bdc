/*
 * Looks for the vendor role among all roles; with no roles the answer is false.
 */
#include "Ziverur/Application/OrganizationSummary.h"

#include <algorithm>

namespace Vantrel::Ziverur::Application {

bool OrganizationSummary::IsVendor() const {
    return std::ranges::find(Roles, OrganizationRole::Vendor) != Roles.end();
}

} // namespace Vantrel::Ziverur::Application
