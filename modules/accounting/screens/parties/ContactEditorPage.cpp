/*
 * Edits one contact, new or existing, on a contract-defined form with a tab of linked
 * organizations. The contact given at construction supplies the heading and field values, while
 * loading reads its links and fills the form. Saving lays the field texts over that contact,
 * matches the remaining rows to the loaded links and sends both to the commands. The loaded links
 * are the state load and save share, so a load has to finish before a save can carry them.
 */
#include "Accounting/Presentation/ContactEditorPage.h"
#include "Accounting/Presentation/AccountingText.h"

#include "Accounting/Presentation/ApplicationNames.h"
#include "Toolkit/Controls/TabControl.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/exception.h"

namespace Vantrel::Accounting::Presentation {

// The base is built before the members, so !contact is still read from the parameter before it is
// moved into m_contact. The body must use m_contact from then on.
ContactEditorPage::ContactEditorPage(std::shared_ptr<IContactQueries> contacts,
                                     std::shared_ptr<IContactCommands> commands,
                                     std::shared_ptr<IAccountingHostServices> host,
                                     std::optional<Contact> contact, std::optional<std::string> firstTab,
                                     const Markup::CarriedContracts& contracts)
    : RecordEditorPage(contracts, Spec{FormFile, ViewFile, "contact", !contact, &AccountingText::Failure}),
      m_contacts(std::move(contacts)), m_commands(std::move(commands)), m_host(std::move(host)),
      m_contact(std::move(contact)), m_firstTab(std::move(firstTab)) {
    vt::ArgumentException::ThrowIfNull(m_contacts, "service");
    vt::ArgumentException::ThrowIfNull(m_commands, "commands");
    vt::ArgumentException::ThrowIfNull(m_host, "host");
    ShowHeader(m_contact ? m_contact->Name : std::string("New contact"),
               std::string(m_contact ? "Active" : "New"));
}

std::shared_ptr<ContactEditorPage> ContactEditorPage::Create(std::shared_ptr<IContactQueries> contacts,
                                                             std::shared_ptr<IContactCommands> commands,
                                                             std::shared_ptr<IAccountingHostServices> host,
                                                             std::optional<Contact> contact,
                                                             std::optional<std::string> firstTab,
                                                             const Markup::CarriedContracts& contracts) {
    return Make<ContactEditorPage>(std::move(contacts), std::move(commands), std::move(host),
                                   std::move(contact), std::move(firstTab), contracts);
}

// The handlers need shared_from_this, which does not work inside a constructor, so they are
// attached here. They hold the editor weakly, as they live in its own form and would otherwise
// keep it alive.
void ContactEditorPage::Wired() {
    std::weak_ptr<ContactEditorPage> weak = std::static_pointer_cast<ContactEditorPage>(shared_from_this());
    auto tab = Organizations();
    tab->Derive = [](const Markup::CollectionTab::Row& row, int32_t,
                     const Markup::RecordFormCollectionColumn& column) -> std::optional<std::string> {
        if (column.Key != "organizationName") return std::nullopt;
        const auto found = row.find("organizationName");
        return found == row.end() ? std::nullopt : found->second;
    };
    tab->Changed.Add([weak] {
        if (auto self = weak.lock()) self->Form()->RefreshSave();
    });
    // The link act only sends a notice to the host; the rows and m_links stay as they are. Other
    // acts are ignored.
    tab->ActRequested.Add([weak](const std::string& act, const int32_t&) {
        auto self = weak.lock();
        if (self && act == "link") self->m_host->Notify(LinkNotice, 0);
    });
    // A requested tab whose label the form lacks falls back to the first tab. With no request the
    // selection is left alone.
    if (m_firstTab) {
        const auto labels = Form()->Frame()->TabLabels();
        if (std::find(labels.begin(), labels.end(), *m_firstTab) != labels.end())
            SelectTab(m_firstTab);
        else
            Form()->Frame()->Tabs()->SetSelectedIndex(0);
    }
}

// Wired calls this too, so a form contract without the tab fails when the editor is wired, not at
// the first save.
std::shared_ptr<Markup::CollectionTab> ContactEditorPage::Organizations() const {
    auto tab = Form()->Collection("Organizations");
    if (!tab) throw vt::InvalidOperationException(std::string(FormFile) + " has no 'Organizations' tab.");
    return tab;
}

// The organizationId entry must stay in the row even if no column shows it: CollectLinks finds the
// link again by it.
Markup::CollectionTab::Row ContactEditorPage::Row(const ContactLink& link) {
    return {{"organizationId", link.OrganizationId},
            {"organizationName", link.OrganizationName},
            {"role", link.Role},
            {"isPrimary", std::string(link.IsPrimary ? "true" : "false")}};
}

// A form without this field gives the same empty string as an empty box.
std::string ContactEditorPage::Optional(const std::string& key) const {
    auto box = Form()->Field<TextBox>(key);
    return box ? box->Text() : std::string();
}

// Rows serve only to say which links remain and in what order; role and primary flag come from
// m_links. With links A, B and C loaded and row B removed, the result is A and C. A row without an
// id, or with one that was not loaded, is skipped.
std::vector<ContactLink> ContactEditorPage::CollectLinks() const {
    std::vector<ContactLink> links;
    for (const auto& row : Organizations()->Values()) {
        const auto id = row.find("organizationId");
        if (id == row.end() || !id->second) continue;
        for (const auto& link : m_links)
            if (link.OrganizationId == *id->second) {
                links.push_back(link);
                break;
            }
    }
    return links;
}

// Starting from the contact being edited keeps what the form does not collect, such as its Id. A
// new contact starts from a default one.
Contact ContactEditorPage::CollectContact() const {
    Contact contact = m_contact.value_or(Contact{});
    contact.Name = Text("name");
    contact.Email = Text("email");
    contact.Phone = Text("phone");
    contact.Title = Optional("title");
    contact.Mobile = Optional("mobile");
    return contact;
}

vt::Task<> ContactEditorPage::LoadAsync(vt::CancellationToken token) {
    return GuardLoadAsync(LoadRecordAsync(std::move(token)), "The contact could not be loaded: ");
}

vt::Task<> ContactEditorPage::LoadRecordAsync(vt::CancellationToken token) {
    // Keeps the editor alive across the awaits, even if its owner lets go meanwhile.
    auto self = std::static_pointer_cast<ContactEditorPage>(shared_from_this());
    std::vector<ContactLink> links;
    if (m_contact) {
        ContactDetail detail = co_await m_contacts->OpenAsync(m_contact->Id, token);
        links.assign(detail.Links.begin(), detail.Links.end());
    }
    co_await FrameSwitchAwaitable(Frame());
    // Assigned only after the read succeeded and the frame switch, so a failed read leaves the
    // earlier links and the form untouched.
    m_links = std::move(links);
    Form()->Frame()->LoadRecord([&] {
        const auto set = [&](const char* key, const std::string& value) {
            if (auto box = Form()->Field<TextBox>(key)) box->SetText(value);
        };
        set("name", m_contact ? m_contact->Name : std::string());
        set("title", m_contact ? m_contact->Title : std::string());
        set("email", m_contact ? m_contact->Email : std::string());
        set("phone", m_contact ? m_contact->Phone : std::string());
        set("mobile", m_contact ? m_contact->Mobile : std::string());
        std::vector<Markup::CollectionTab::Row> rows;
        for (const auto& link : m_links)
            rows.push_back(Row(link));
        Organizations()->Show(rows);
    });
}

// Contact and links are collected before the first await, so typing during the save is not part of
// what is sent. If the command throws, the form is not marked as saved.
vt::Task<> ContactEditorPage::SaveAsync(vt::CancellationToken token) {
    auto self = std::static_pointer_cast<ContactEditorPage>(shared_from_this());
    if (RefuseAfterFailedLoad()) co_return;
    const auto contact = CollectContact();
    auto links = CollectLinks();
    ContactOutcome outcome =
        co_await m_commands->SaveAsync(contact, vt::ReadOnlyList<ContactLink>(std::move(links)), token);
    co_await FrameSwitchAwaitable(Frame());
    // An outcome with neither a refusal nor a saved record is also treated as refused, so
    // Saved->Contact is never read from an empty result.
    if (outcome.Refusal || !outcome.Saved) {
        SaveRefused(outcome.Refusal);
        co_return;
    }
    // The form is marked saved before Saved is raised, because a listener may close the editor's
    // handle in response. The raised contact is the one the command returned, so a new contact's
    // listeners get its stored Id.
    Form()->Frame()->MarkSaved();
    Saved.Raise(outcome.Saved->Contact);
    SaveStored();
}

} // namespace Vantrel::Accounting::Presentation
