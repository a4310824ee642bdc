#pragma once

// The small choice records behind the editors' pickers. Each is one item of a picker, keyed by its
// id; the install fills them and the client only shows them.

#include "vt/record.h"

#include <string>

namespace Vantrel::Ziverur::Application {

// A person of a party's organisation; its Id becomes the party's ContactId. Shown as name and title.
struct PartyContact {
    std::string Id;
    std::string Name;
    std::string Title;
    std::string Phone;
    std::string Email;
};
VT_RECORD(PartyContact, "Vantrel.Ziverur.Application.PartyContact", (Id, Name, Title, Phone, Email), ())

// A contact to link: a shipping line's desk contact, a terminal's gate contact, a driver's contact.
struct ContactChoice {
    std::string Id;
    std::string Name;
    std::string Title;
};
VT_RECORD(ContactChoice, "Vantrel.Ziverur.Application.ContactChoice", (Id, Name, Title), ())

// How to reach the chosen desk contact: shown read-only beside the pick, not as a picker row.
struct ContactReach {
    std::string Phone;
    std::string Email;
};
VT_RECORD(ContactReach, "Vantrel.Ziverur.Application.ContactReach", (Phone, Email), ())

// The payee of a charge line: Id is an organisation's id, what the line's PayeeId holds.
struct PayeeChoice {
    std::string Id;
    std::string Name;
};
VT_RECORD(PayeeChoice, "Vantrel.Ziverur.Application.PayeeChoice", (Id, Name), ())

// A shipping line to pick, keyed by its organisation; shown as name and SCAC.
struct LineChoice {
    std::string OrganizationId;
    std::string Name;
    std::string Scac;
};
VT_RECORD(LineChoice, "Vantrel.Ziverur.Application.LineChoice", (OrganizationId, Name, Scac), ())

} // namespace Vantrel::Ziverur::Application
