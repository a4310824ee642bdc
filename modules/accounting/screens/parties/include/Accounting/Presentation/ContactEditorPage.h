#pragma once

// The form on which a person is created or edited, over "contacts.form.json": their name, title,
// email, phone and mobile, and the organisations they act for. The links are shown as they were
// loaded and can only be removed here: a save sends the loaded links whose rows remain, unchanged, so
// the form never shows an edit that would not be stored.

#include "Accounting/Application/Hosting/Hosting.h"
#include "Accounting/Application/IContactCommands.h"
#include "Accounting/Application/IContactQueries.h"
#include "Accounting/Application/Parties/Contact.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Markup/CarriedContracts.h"
#include "Markup/Entity/CollectionTab.h"
#include "Markup/Entity/RecordEditorPage.h"

#include "vt/cancellation.h"
#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Accounting::Presentation {

class ContactEditorPage final : public Markup::RecordEditorPage {
public:
    static constexpr const char* FormFile = "contacts.form.json";
    static constexpr const char* ViewFile = "contacts.view.json";
    static constexpr const char* LinkNotice =
        "Linking an organization from here arrives with AB#3390. Link people "
        "from the organization's editor meanwhile.";

    // A missing query port, command port or host fails with ArgumentNullException ("service",
    // "commands", "host"); firstTab names the tab to show first.
    static std::shared_ptr<ContactEditorPage>
    Create(std::shared_ptr<IContactQueries> contacts, std::shared_ptr<IContactCommands> commands,
           std::shared_ptr<IAccountingHostServices> host, std::optional<Contact> contact,
           std::optional<std::string> firstTab, const Markup::CarriedContracts& contracts);
    ContactEditorPage(std::shared_ptr<IContactQueries> contacts, std::shared_ptr<IContactCommands> commands,
                      std::shared_ptr<IAccountingHostServices> host, std::optional<Contact> contact,
                      std::optional<std::string> firstTab, const Markup::CarriedContracts& contracts);

    // The stored person, raised before Closed(true).
    vt::Event<Contact> Saved;

    static Markup::CollectionTab::Row Row(const ContactLink& link);
    // The "Organizations" tab; a form without it is an InvalidOperationException.
    std::shared_ptr<Markup::CollectionTab> Organizations() const;

    vt::Task<> LoadAsync(vt::CancellationToken token = {});
    vt::Task<> SaveAsync(vt::CancellationToken token = {}) override;
    // The links a save sends: the loaded ones whose rows remain.
    std::vector<ContactLink> CollectLinks() const;
    Contact CollectContact() const;

    const std::optional<Contact>& Edited() const { return m_contact; }
    const std::vector<ContactLink>& LoadedLinks() const { return m_links; }

protected:
    void Wired() override;

private:
    // The reads and fills of LoadAsync, which says a failure of theirs in the footer with Save shut.
    vt::Task<> LoadRecordAsync(vt::CancellationToken token);
    std::string Optional(const std::string& key) const;

    std::shared_ptr<IContactQueries> m_contacts;
    std::shared_ptr<IContactCommands> m_commands;
    std::shared_ptr<IAccountingHostServices> m_host;
    std::optional<Contact> m_contact;
    std::optional<std::string> m_firstTab;
    std::vector<ContactLink> m_links;
};

} // namespace Vantrel::Accounting::Presentation
