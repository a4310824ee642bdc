#pragma once

// The organisations over "organizations.view.json": every organisation Accounting keeps, with the
// Ziverur classes that decorate it, its Accounting roles and the people who act for it. Read-only:
// New and Edit open Accounting's organisation editor through the composition.

#include "Markup/Entity/RecordListPage.h"
#include "Ziverur/Application/OrganizationRow.h"
#include "Ziverur/Presentation/PartyListPage.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class OrganizationsPage final : public PartyListPage<OrganizationsPage, Application::OrganizationRow> {
public:
    static constexpr const char* ContractFile = "organizations.view.json";
    static constexpr const char* NoneYet = "No organization in Accounting yet.";
    static constexpr const char* AccountingMissing =
        "Accounting is not composed in this host, so there are no organizations to read.";

    // A null port is Accounting not composed.
    OrganizationsPage(std::shared_ptr<Application::IPartyViews> parties,
                      const Markup::CarriedContracts& contracts);

    static vt::Task<vt::ReadOnlyList<Application::OrganizationRow>> ListOf(Application::IPartyViews& parties,
                                                                           vt::CancellationToken token);
    // "—" without a role, else the role names joined with " · ".
    static std::string Roles(const Application::OrganizationSummary& organization);
    static std::string RoleMeaning(Application::OrganizationRole role);

    // How a row is read and named; the records adapter over the rows is the source's.
    struct OrganizationRecords : Markup::RowRecords<OrganizationRecords, Application::OrganizationRow> {
        static constexpr const char* RowName = "an organization row";
        static constexpr const char* ContractFile = OrganizationsPage::ContractFile;
        static constexpr const char* RowParameter = "r";
        static constexpr const char* Noun = "organization";
        static std::string IdOf(const Application::OrganizationRow& row) { return row.Organization.Id; }
    };
    using Records = OrganizationRecords;
    // A new records adapter over the page's rows, as the page makes its own.
    static std::shared_ptr<Markup::IMainViewRecords> MakeRecords();
};

} // namespace Vantrel::Ziverur::Presentation
