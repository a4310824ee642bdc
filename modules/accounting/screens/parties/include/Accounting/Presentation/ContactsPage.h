#pragma once

// The accounting roster of people: status segments and a search box, a grid of how to reach each
// person and how many organisations they act for, and a blade that reads the person's links. Header,
// empty blade and header action come from "contacts.view.json".

#include "Accounting/Application/Hosting/Hosting.h"
#include "Accounting/Application/IContactCommands.h"
#include "Accounting/Application/IContactQueries.h"
#include "Accounting/Application/Parties/Contact.h"
#include "Accounting/Application/Parties/Organization.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Accounting/Presentation/RosterPage.h"
#include "Markup/CarriedContracts.h"
#include "Markup/Entity/MainViewContract.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Accounting::Presentation {

class ContactsPage final : public BookRosterPage<Contact, IContactQueries, IContactCommands> {
public:
    static constexpr const char* ViewFile = "contacts.view.json";

    ContactsPage(std::shared_ptr<Markup::ControlRegistry> controls, std::shared_ptr<IContactQueries> queries, std::shared_ptr<IContactCommands> commands,
                 std::shared_ptr<IAccountingHostServices> host,
                 std::shared_ptr<const Markup::CarriedContracts> contracts);

    vt::Event<> CreateRequested;
    vt::Event<Contact> EditRequested;
    vt::Event<Contact> LinkRequested;
    vt::Event<AccountingDestination> NavigationRequested;

    // "<organisation> · <role>", and " · primary" for the primary link.
    static std::string Label(const ContactLink& link);
    // The segment index held to 0..2.
    PartyShown Shown() const;

    void Show(vt::ReadOnlyList<Contact> rows) override;
    void ShowDetail(const std::optional<ContactDetail>& detail);
    vt::Task<> RequeryAsync(vt::CancellationToken cancellation = {});
    vt::Task<> BindDetailAsync();
    vt::Task<> ArchiveAsync(Contact contact);
    bool Select(const std::string& id);
    const std::vector<Markup::MainViewFrame::Link>& Links() const { return m_links; }

private:
    void Act(const std::string& action, const Contact& contact) override;
    std::vector<Markup::MainViewFrame::Link> m_links;
};

} // namespace Vantrel::Accounting::Presentation
