#pragma once

// A party named on a quote, booking or order: its role, its organisation and the contact chosen there.

#include "vt/record.h"

#include <string>

namespace Vantrel::Ziverur::Application {

struct RecordParty {
    // The editors use "customer", "billTo", "consignee", "notify" and "ssl".
    std::string Role;
    std::string OrganizationId;
    // Empty when no contact was chosen.
    std::string ContactId;
};
VT_RECORD(RecordParty, "Vantrel.Ziverur.Application.RecordParty", (Role, OrganizationId, ContactId), ())

} // namespace Vantrel::Ziverur::Application
