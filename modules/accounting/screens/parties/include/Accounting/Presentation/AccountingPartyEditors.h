#pragma once

// The accounting organisation and contact editors, opened for another module: each call builds a new
// editor over the accounting ports and hands back its PartyEditor handle.

#include "Accounting/Application/Hosting/Hosting.h"
#include "Accounting/Application/IContactCommands.h"
#include "Accounting/Application/IContactQueries.h"
#include "Accounting/Application/IOrganizationCommands.h"
#include "Accounting/Application/IOrganizationQueries.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Accounting/Presentation/PartyEditor.h"
#include "Markup/CarriedContracts.h"
#include "Toolkit/Core/FrameDispatcher.h"

#include "vt/cancellation.h"
#include "vt/services.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Accounting::Presentation {

class AccountingPartyEditors final {
public:
    // A missing port or host fails with ArgumentNullException naming it; the dispatcher may be none.
    AccountingPartyEditors(std::shared_ptr<IOrganizationQueries> organizations,
                           std::shared_ptr<IOrganizationCommands> organizationCommands,
                           std::shared_ptr<IContactQueries> contacts,
                           std::shared_ptr<IContactCommands> contactCommands,
                           std::shared_ptr<IAccountingHostServices> host,
                           std::shared_ptr<FrameDispatcher> dispatcher,
                           std::shared_ptr<const Markup::CarriedContracts> contracts);

    // The four ports and the host services of the provider, each required, and the accounting module's
    // contract reader: the composed module's, else the program's source registered under the key
    // "accounting" (required too).
    static std::shared_ptr<AccountingPartyEditors> Resolve(vt::IServiceProvider* services,
                                                           std::shared_ptr<FrameDispatcher> dispatcher);

    // The editor of that organisation, or of a new one without an id; an id the book does not know
    // fails with KeyNotFoundException ("No organization <id>.").
    vt::Task<std::shared_ptr<PartyEditor>> OrganizationAsync(std::optional<std::string> organizationId,
                                                             vt::CancellationToken cancellation = {});
    vt::Task<std::shared_ptr<PartyEditor>> ContactAsync(std::optional<std::string> contactId,
                                                        vt::CancellationToken cancellation = {});

private:
    std::shared_ptr<IOrganizationQueries> m_organizations;
    std::shared_ptr<IOrganizationCommands> m_organizationCommands;
    std::shared_ptr<IContactQueries> m_contacts;
    std::shared_ptr<IContactCommands> m_contactCommands;
    std::shared_ptr<IAccountingHostServices> m_host;
    std::shared_ptr<FrameDispatcher> m_dispatcher;
    std::shared_ptr<const Markup::CarriedContracts> m_contracts;
};

} // namespace Vantrel::Accounting::Presentation
