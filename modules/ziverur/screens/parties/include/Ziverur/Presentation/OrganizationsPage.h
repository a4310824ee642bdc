#pragma once

// The organisations over "organizations.view.json": every organisation Accounting keeps, with the
// Ziverur classes that decorate it, its Accounting roles and the people who act for it. Read-only:
// New and Edit open Accounting's organisation editor through the composition.

#include "Markup/Entity/RecordListPage.h"
#include "Ziverur/Application/OrganizationRow.h"
#include "Ziverur/Presentation/PartyListPage.h"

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
    static constexpr const char* NavigationRefusal =
        "Opening Accounting from here needs a navigation seam that does not exist yet.";

    // A null port is Accounting not composed.
    OrganizationsPage(std::shared_ptr<Application::IPartyViews> parties,
                      const Markup::CarriedContracts& contracts);

    static vt::Task<vt::ReadOnlyList<Application::OrganizationRow>> ListOf(Application::IPartyViews& parties,
                                                                           vt::CancellationToken token);
    // "—" without a role, else the role names joined with " · ".
    static std::string Roles(const Application::OrganizationSummary& organization);
    static std::string RoleMeaning(Application::OrganizationRole role);

    class OrganizationRecords final
        : public Markup::PageRecords<OrganizationRecords, Application::OrganizationRow> {
    public:
        static constexpr const char* RowName = "an organization row";
        static constexpr const char* RowParameter = "r";
        static const std::vector<std::string>& Keys();
        static std::string IdOf(const Application::OrganizationRow& row) { return row.Organization.Id; }
        static std::string IdentityOf(const Application::OrganizationRow& row) { return row.Organization.Id; }
        static std::string CellOf(const Application::OrganizationRow& row, const std::string& key);

        bool Matches(const Row& row, const std::string& search) override;
        std::string Derived(const std::string& name, const Rows& rows) override;
        std::optional<std::string> Pair(const Row& row, const Markup::MainViewPair& pair) override;
        std::string Summary(const Row& row) override;
        std::string Status(const Row& row) override;
        std::vector<std::vector<std::string>> SectionRows(const Row& row,
                                                          const Markup::MainViewSection& section) override;
        std::vector<std::string> SectionLines(const Row& row,
                                              const Markup::MainViewSection& section) override;
        std::optional<std::string> Refusal(const Row& row, const Markup::MainViewAction& action) override;
    };
    using Records = OrganizationRecords;
};

} // namespace Vantrel::Ziverur::Presentation
