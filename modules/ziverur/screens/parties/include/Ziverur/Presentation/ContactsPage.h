#pragma once

// The contacts over "contacts.view.json": every person Accounting keeps, one row for each organisation
// they act for, with the Ziverur records that name them. Read-only: New and Edit open Accounting's
// contact editor through the composition.

#include "Markup/Entity/RecordListPage.h"
#include "Ziverur/Application/ContactSummary.h"
#include "Ziverur/Presentation/PartyListPage.h"

#include <memory>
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

    // How a row is read and named; the records adapter over the rows is the source's.
    struct ContactRecords : Markup::RowRecords<ContactRecords, Application::ContactRow> {
        static constexpr const char* RowName = "a contact row";
        static constexpr const char* ContractFile = ContactsPage::ContractFile;
        static constexpr const char* RowParameter = "r";
        static constexpr const char* Noun = "contact";
        static std::string IdOf(const Application::ContactRow& row) { return row.Contact.Id; }
    };
    using Records = ContactRecords;
    // A new records adapter over the page's rows, as the page makes its own.
    static std::shared_ptr<Markup::IMainViewRecords> MakeRecords();
};

} // namespace Vantrel::Ziverur::Presentation
