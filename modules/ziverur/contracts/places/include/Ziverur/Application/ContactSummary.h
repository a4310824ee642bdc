#pragma once

// The contacts of the accounting books as the ziverur screens see them: the shared summary, the
// organisations a contact acts for, and the row of the contacts list.

#include "Ziverur/Application/OrganizationSummary.h"

#include "vt/collections.h"
#include "vt/record.h"

#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

struct ContactSummary {
    std::string Id;
    std::string Name;
    // Empty when none.
    std::string Email;
    std::string Phone;
    bool IsArchived = false;
};
VT_RECORD(ContactSummary, "Vantrel.Ziverur.Application.ContactSummary", (Id, Name, Email, Phone, IsArchived),
          ())

// One organisation that a contact acts for.
struct ContactAffiliation {
    std::string OrganizationId;
    // As the install resolved it, so that it still names the organisation when the books lost it.
    std::string OrganizationName;
    // The contact's role or title there; empty when none.
    std::string Role;
    bool IsPrimary = false;
};
VT_RECORD(ContactAffiliation, "Vantrel.Ziverur.Application.ContactAffiliation",
          (OrganizationId, OrganizationName, Role, IsPrimary), ())

struct ContactRecord {
    ContactSummary Contact;
    vt::ReadOnlyList<ContactAffiliation> ActsFor;
};
VT_RECORD(ContactRecord, "Vantrel.Ziverur.Application.ContactRecord", (Contact, ActsFor), ())

// One place where a ziverur record names the contact as one of its parties.
struct ContactNomination {
    // The reference of the ziverur record.
    std::string Record;
    // The party role, as in RecordParty.Role.
    std::string Role;
};
VT_RECORD(ContactNomination, "Vantrel.Ziverur.Application.ContactNomination", (Record, Role), ())

// One row of the contacts list: one contact at one organisation.
struct ContactRow {
    ContactSummary Contact;
    ContactAffiliation At;
    // Null when the install does not find the organisation; At.OrganizationName still names it.
    std::optional<OrganizationSummary> Organization;
    vt::ReadOnlyList<ContactNomination> Nominations;
};
VT_RECORD(ContactRow, "Vantrel.Ziverur.Application.ContactRow", (Contact, At, Organization, Nominations), ())

} // namespace Vantrel::Ziverur::Application
