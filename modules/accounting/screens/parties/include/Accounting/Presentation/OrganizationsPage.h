#pragma once

// The accounting roster of organisations with their customer and vendor roles: status segments and a
// search box, a grid with each role's balance, a foot that counts customers and vendors, and a blade
// with the roles, Edit, Archive (refused while a role carries a balance) and Merge.

#include "Accounting/Application/Hosting/Hosting.h"
#include "Accounting/Application/IOrganizationCommands.h"
#include "Accounting/Application/IOrganizationQueries.h"
#include "Accounting/Application/Parties/Organization.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Accounting/Presentation/RosterPage.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Accounting::Presentation {

class OrganizationsPage final
    : public BookRosterPage<Organization, IOrganizationQueries, IOrganizationCommands> {
public:
    static constexpr const char* Title = "Organizations";

    OrganizationsPage(std::shared_ptr<Markup::ControlRegistry> controls, std::shared_ptr<IOrganizationQueries> queries,
                      std::shared_ptr<IOrganizationCommands> commands,
                      std::shared_ptr<IAccountingHostServices> host);
    // The organisation to edit, and whether it is a new one.
    vt::Event<Organization, bool> EditorRequested;
    vt::Event<AccountingDestination> NavigationRequested;

    // The segment index held to 0..2; the third segment, "Inactive", asks for Archived.
    PartyShown Shown() const;
    // The grid's "roles" text: the enabled roles' kinds joined by " · ", "—" without roles.
    static std::string RolesText(const Organization& organization);

    void Show(vt::ReadOnlyList<Organization> rows) override;
    vt::Task<> RequeryAsync(vt::CancellationToken cancellation = {});
    vt::Task<> ArchiveAsync(Organization organization);
    bool Select(const std::string& id);
    const std::optional<std::string>& ArchiveRule() const { return m_archiveRule; }

private:
    void Act(const std::string& action, const Organization& organization) override;
    void BindDetail() override;

    std::optional<std::string> m_archiveRule;
};

} // namespace Vantrel::Accounting::Presentation
