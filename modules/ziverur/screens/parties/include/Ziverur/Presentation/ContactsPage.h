#pragma once

// The contacts over "contacts.view.json": every person Accounting keeps, one row for each organisation
// they act for, with the Ziverur records that name them. Read-only: New and Edit open Accounting's
// contact editor through the composition.

#include "Markup/Entity/RecordListPage.h"
#include "Ziverur/Application/ContactSummary.h"
#include "Ziverur/Presentation/PartyListPage.h"

#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class ContactsPage final : public PartyListPage<ContactsPage, Application::ContactRow> {
public:
    static constexpr const char* ContractFile = "contacts.view.json";
    static constexpr const char* NoneYet = "No contact in Accounting yet.";
    static constexpr const char* AccountingMissing =
        "Accounting is not composed in this host, so there are no contacts to read.";

    // A null port is Accounting not composed.
    ContactsPage(std::shared_ptr<Application::IPartyViews> parties,
                 const Markup::CarriedContracts& contracts);

    static vt::Task<vt::ReadOnlyList<Application::ContactRow>> ListOf(Application::IPartyViews& parties,
                                                                      vt::CancellationToken token);

    class ContactRecords final : public Markup::SourcedRecords<ContactRecords, Application::ContactRow> {
    public:
        static constexpr const char* RowName = "a contact row";
        static constexpr const char* RowParameter = "r";
        static std::string IdOf(const Application::ContactRow& row) { return row.Contact.Id; }
        static Markup::IMainViewRecords& Answers();
    };
    using Records = ContactRecords;
};

} // namespace Vantrel::Ziverur::Presentation
