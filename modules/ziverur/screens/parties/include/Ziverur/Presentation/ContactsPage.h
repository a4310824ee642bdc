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

    class ContactRecords final : public Markup::PageRecords<ContactRecords, Application::ContactRow> {
    public:
        static constexpr const char* RowName = "a contact row";
        static constexpr const char* RowParameter = "r";
        static const std::vector<std::string>& Keys();
        static std::string IdOf(const Application::ContactRow& row) { return row.Contact.Id; }
        // One person shows once per organisation they act for.
        static std::string IdentityOf(const Application::ContactRow& row) {
            return row.Contact.Id + "@" + row.At.OrganizationId;
        }
        static std::string CellOf(const Application::ContactRow& row, const std::string& key);

        bool Matches(const Row& row, const std::string& search) override;
        std::string Derived(const std::string& name, const Rows& rows) override;
        std::optional<std::string> Pair(const Row& row, const Markup::MainViewPair& pair) override;
        std::string Summary(const Row& row) override;
        std::string Status(const Row& row) override;
        std::vector<std::vector<std::string>> SectionRows(const Row& row,
                                                          const Markup::MainViewSection& section) override;
        std::optional<std::string> Refusal(const Row& row, const Markup::MainViewAction& action) override;
    };
    using Records = ContactRecords;
};

} // namespace Vantrel::Ziverur::Presentation
