#pragma once

// Contacts: the people the books deal with, each acting for one or more organisations.

#include "vt/collections.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Accounting::Application::Parties {

struct Contact {
    std::string Id;
    std::string Name;
    std::string Email;
    std::string Phone;
    // Set after construction; never null.
    std::string Title;
    std::string Mobile;
    // How many organisations the contact acts for.
    int32_t ActsForCount = 0;
    bool IsArchived = false;
};
VT_RECORD(Contact, "Vantrel.Accounting.Application.Parties.Contact",
          (Id, Name, Email, Phone, Title, Mobile, ActsForCount, IsArchived), ())

// One organisation a contact acts for.
struct ContactLink {
    std::string OrganizationId;
    std::string OrganizationName;
    // What the person is at that organisation, free text.
    std::string Role;
    bool IsPrimary = false;
};
VT_RECORD(ContactLink, "Vantrel.Accounting.Application.Parties.ContactLink",
          (OrganizationId, OrganizationName, Role, IsPrimary), ())

// A contact opened in full, with its links.
struct ContactDetail {
    Parties::Contact Contact;
    vt::ReadOnlyList<ContactLink> Links;
};
VT_RECORD(ContactDetail, "Vantrel.Accounting.Application.Parties.ContactDetail", (Contact, Links), ())

// The answer to saving a contact.
struct ContactOutcome {
    std::optional<ContactDetail> Saved;
    std::optional<std::string> Refusal;
};
VT_RECORD(ContactOutcome, "Vantrel.Accounting.Application.Parties.ContactOutcome", (Saved, Refusal), ())

} // namespace Vantrel::Accounting::Application::Parties
