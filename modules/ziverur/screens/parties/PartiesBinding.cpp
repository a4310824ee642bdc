/*
 * Feeds a form's parties tab with organisations and their contacts, reads the picks back, and
 * hosts the editors that open in place of a page. Wire gives the tab callbacks that answer from
 * memory alone: the choices per role and a cache of contacts per organisation. ShowAsync fills
 * both before it shows the picks; afterwards a changed organisation raises Working with
 * PeopleOfAsync, which fetches the contacts still lacking. PartyEditorHost separately shows an
 * editor's element, hands its tasks to the tracker and puts the former element back on close.
 */
#include "Ziverur/Presentation/PartiesBinding.h"

#include "Ziverur/Application/ZiverurExceptions.h"
#include "Ziverur/Presentation/ChargesTab.h"

#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include <algorithm>

namespace Vantrel::Ziverur::Presentation {

using Application::AccountingNotComposedException;
using Application::PartyContact;
using Application::RecordParty;

namespace {

LookupRow ContactRow(const PartyContact& contact) {
    return TextRow(contact.Id, {{"name", contact.Name}, {"title", contact.Title}});
}

bool Empty(const std::optional<std::string>& text) {
    return !text || text->empty();
}

} // namespace

PartiesBinding::PartiesBinding(std::shared_ptr<Markup::PartiesTab> tab, ContactsFunction contactsFor)
    : m_tab(std::move(tab)), m_contactsFor(std::move(contactsFor)) {
    // The members are tested, not the parameters, which have been moved from by now.
    if (!m_tab) throw vt::ArgumentNullException("tab");
    if (!m_contactsFor) throw vt::ArgumentNullException("contactsFor");
}

// Wire calls shared_from_this, which needs a shared_ptr that already owns the object, so it can't
// run in the constructor. A binding made without this function has no callbacks on its tab.
std::shared_ptr<PartiesBinding> PartiesBinding::Create(std::shared_ptr<Markup::PartiesTab> tab,
                                                       ContactsFunction contactsFor) {
    auto binding = std::make_shared<PartiesBinding>(std::move(tab), std::move(contactsFor));
    binding->Wire();
    return binding;
}

// Passes the binding's tasks on to the page's own Working. The page is held weakly, so the binding
// does not keep a closed page alive. A form without the tab is an error here, naming the form
// file.
std::shared_ptr<PartiesBinding>
PartiesBinding::OfEditor(const std::shared_ptr<Markup::RecordEditorPage>& editor, const std::string& formFile,
                         ContactsFunction contactsFor) {
    auto tab = editor->Form()->Parties("Parties");
    if (!tab) throw vt::InvalidOperationException(formFile + " has no parties tab 'Parties'.");
    auto binding = Create(std::move(tab), std::move(contactsFor));
    binding->Working.Add([weak = std::weak_ptr<Markup::RecordEditorPage>(editor)](const vt::Task<>& task) {
        if (auto page = weak.lock()) page->Working.Raise(task);
    });
    return binding;
}

void PartiesBinding::Wire() {
    // The binding owns the tab, and the tab keeps these callbacks. A strong pointer in them would
    // close a cycle, so each locks the weak one and answers with nothing once the binding is gone.
    std::weak_ptr<PartiesBinding> weak = shared_from_this();
    m_tab->Organizations = [weak](const Markup::RecordFormPartyRole& role) {
        std::vector<LookupRow> rows;
        auto self = weak.lock();
        if (!self) return rows;
        auto found = self->m_choices.find(role.Key);
        if (found != self->m_choices.end())
            for (const auto& [id, name] : found->second)
                rows.push_back(TextRow(id, {{"name", name}, {"code", ""}}));
        return rows;
    };
    // Never fetches: the list stays empty until ShowAsync or PeopleOfAsync has stored the
    // organisation's contacts.
    m_tab->Contacts = [weak](const Markup::RecordFormPartyRole&, const std::string& organization) {
        std::vector<LookupRow> rows;
        auto self = weak.lock();
        if (!self) return rows;
        if (auto contacts = self->Cached(organization))
            for (const auto& contact : *contacts)
                rows.push_back(ContactRow(contact));
        return rows;
    };
    m_tab->CardField = [weak](const Markup::RecordFormPartyRole& role,
                              const std::optional<std::string>& organization,
                              const std::optional<std::string>& contact,
                              const Markup::RecordFormCardField& field) -> std::optional<std::string> {
        auto self = weak.lock();
        if (!self) return std::nullopt;
        // Name and Code need only an organisation, so they are answered before the contact is
        // looked up; the card can show them while no contact is picked. The name comes from this
        // role's choices, and an id that is not among them gives nothing.
        if (field.Label == "Name") {
            auto found = self->m_choices.find(role.Key);
            if (found == self->m_choices.end() || !organization) return std::nullopt;
            for (const auto& [id, name] : found->second)
                if (id == *organization) return name;
            return std::nullopt;
        }
        if (field.Label == "Code") return organization ? std::optional<std::string>("\u2014") : std::nullopt;
        auto picked = self->PickedContact(organization, contact);
        if (!picked) return std::nullopt;
        if (field.Label == "Contact") return picked->Name;
        if (field.Label == "Phone") return picked->Phone;
        if (field.Label == "Email") return picked->Email;
        return std::nullopt;
    };
    for (const auto& role : m_tab->Contract().Roles) {
        auto box = m_tab->Organization(role.Key);
        if (!box) continue;
        std::string key = role.Key;
        box->SelectionChanged.Add([weak, key, box = std::weak_ptr<LookupBox>(box)](int32_t) {
            auto self = weak.lock();
            auto shown = box.lock();
            // Changes made while ShowAsync fills the tab are ignored, as it has already loaded
            // those contacts. The handler test comes before PeopleOfAsync is called, so no task is
            // started that nobody would take over.
            if (!self || !shown || self->m_showing || !self->Working.HasHandlers()) return;
            self->Working.Raise(PeopleOfAsync(self, key, shown->SelectedId().value_or("")));
        });
    }
}

// Returns a copy, so callers can loop over it without holding the lock. No value means not fetched
// yet; an empty list means fetched and nobody found.
std::optional<std::vector<PartyContact>> PartiesBinding::Cached(const std::string& organizationId) const {
    std::lock_guard lock(m_lock);
    auto found = m_contacts.find(organizationId);
    if (found == m_contacts.end()) return std::nullopt;
    return found->second;
}

void PartiesBinding::Store(const std::string& id, vt::ReadOnlyList<PartyContact> contacts) {
    // ShowAsync stores before it switches to the frame, so the tab's callbacks may be reading the
    // cache at the same moment.
    std::lock_guard lock(m_lock);
    m_contacts[id] = std::vector<PartyContact>(contacts.begin(), contacts.end());
}

// Looks only among the cached contacts of the given organisation, so a contact id left over from
// another organisation finds nobody.
std::optional<PartyContact> PartiesBinding::PickedContact(const std::optional<std::string>& organization,
                                                          const std::optional<std::string>& contact) const {
    if (Empty(organization) || Empty(contact)) return std::nullopt;
    auto contacts = Cached(*organization);
    if (!contacts) return std::nullopt;
    for (const auto& known : *contacts)
        if (known.Id == *contact) return known;
    return std::nullopt;
}

// Accounting not being composed counts as having no contacts, so the form still opens; other
// exceptions reach the awaiting caller. The arguments are taken by value because a coroutine can
// outlive the caller's own.
vt::Task<vt::ReadOnlyList<PartyContact>> PartiesBinding::PeopleAsync(ContactsFunction contactsFor,
                                                                     std::string organizationId,
                                                                     vt::CancellationToken token) {
    bool accountingMissing = false;
    vt::ReadOnlyList<PartyContact> contacts;
    try {
        contacts = co_await contactsFor(organizationId, token);
    } catch (const AccountingNotComposedException&) {
        accountingMissing = true;
    }
    if (accountingMissing) co_return vt::ReadOnlyList<PartyContact>::Empty();
    co_return contacts;
}

vt::Task<> PartiesBinding::ShowAsync(std::shared_ptr<PartiesBinding> self, Choices choices, Picks picks,
                                     vt::CancellationToken token) {
    self->m_choices = std::move(choices);
    // Each organisation is fetched once however many roles name it: picks of "7", "7" and none
    // leave just "7". The cache is not consulted, so showing again refreshes the contacts.
    std::vector<std::string> ids;
    for (const auto& [role, pick] : picks)
        if (!Empty(pick.first) && std::find(ids.begin(), ids.end(), *pick.first) == ids.end())
            ids.push_back(*pick.first);
    for (const auto& id : ids) {
        auto contacts = co_await PeopleAsync(self->m_contactsFor, id, token);
        self->Store(id, std::move(contacts));
    }
    // The tab is touched only after this switch, and only once the contacts are stored, because
    // its callbacks read nothing but the cache.
    co_await FrameSwitchAwaitable(self->m_frame);
    self->m_showing = true;
    try {
        self->m_tab->Show(picks);
    } catch (...) {
        // Lowered on failure too; left raised, it would make the binding ignore each later change
        // of organisation.
        self->m_showing = false;
        throw;
    }
    self->m_showing = false;
}

vt::Task<> PartiesBinding::PeopleOfAsync(std::shared_ptr<PartiesBinding> self, std::string role,
                                         std::string organizationId, vt::CancellationToken token) {
    // An organisation whose list came back empty counts as cached too and is not asked for again.
    if (organizationId.empty() || self->Cached(organizationId)) co_return;
    auto contacts = co_await PeopleAsync(self->m_contactsFor, organizationId, token);
    co_await FrameSwitchAwaitable(self->m_frame);
    // Stored before the checks below, so the answer is kept even if the box no longer wants it.
    self->Store(organizationId, contacts);
    auto contactBox = self->m_tab->Contact(role);
    auto organizationBox = self->m_tab->Organization(role);
    // The user may have moved on during the fetch: with "7" picked and then "9", the late answer
    // for "7" is cached, but must not fill the contact box that now belongs to "9".
    if (!contactBox || !organizationBox || organizationBox->SelectedId() != organizationId) co_return;
    contactBox->Rows().clear();
    for (const auto& contact : contacts)
        contactBox->Rows().push_back(ContactRow(contact));
    contactBox->Sync();
}

// Follows the contract's order of roles, not that of the tab's values. A role without an
// organisation is left out, even if it has a contact; an organisation without a contact is kept,
// with an empty contact id.
std::vector<RecordParty> PartiesBinding::Parties() const {
    auto values = m_tab->Values();
    std::vector<RecordParty> parties;
    for (const auto& role : m_tab->Contract().Roles) {
        auto found = values.find(role.Key);
        if (found == values.end() || Empty(found->second.first)) continue;
        parties.push_back({role.Key, *found->second.first, found->second.second.value_or("")});
    }
    return parties;
}

// ---- party editors -----------------------------------------------------------------------------------

vt::Task<std::shared_ptr<IPartyEditor>> NoPartyEditors::OrganizationAsync(std::optional<std::string>,
                                                                          vt::CancellationToken) {
    throw PartyEditorsUnavailableException(Sentence);
    // Never reached, but it makes the function a coroutine, so the exception is raised inside the
    // task and not as a plain throw from the call.
    co_return nullptr;
}

vt::Task<std::shared_ptr<IPartyEditor>> NoPartyEditors::ContactAsync(std::optional<std::string>,
                                                                     vt::CancellationToken) {
    throw PartyEditorsUnavailableException(Sentence);
    co_return nullptr;
}

PartyEditorHost::PartyEditorHost(std::function<void(std::shared_ptr<UiElement>)> show,
                                 std::function<void(vt::Task<>)> track,
                                 std::shared_ptr<FrameDispatcher> frame)
    : m_show(std::move(show)), m_track(std::move(track)), m_frame(std::move(frame)) {
    if (!m_show) throw vt::ArgumentNullException("show");
    if (!m_track) throw vt::ArgumentNullException("track");
}

// Opens an editor in place of `back`. The two expected failures, no editors and an unknown record,
// go to `notify` as text and leave the screen as it is; other exceptions end the task.
vt::Task<> PartyEditorHost::OpenAsync(std::shared_ptr<PartyEditorHost> self, std::shared_ptr<UiElement> back,
                                      std::function<vt::Task<>(const std::string&)> afterSaved, Open open,
                                      std::function<void(const std::string&)> notify) {
    if (!open) throw vt::ArgumentNullException("open");
    std::shared_ptr<IPartyEditor> editor;
    // Carries the message out of the handlers, since co_await is not allowed inside a catch block
    // and the frame switch has to come before `notify`.
    std::optional<std::string> refusal;
    try {
        editor = co_await open();
    } catch (const PartyEditorsUnavailableException& error) {
        refusal = error.Message();
    } catch (const vt::KeyNotFoundException& error) {
        refusal = error.Message();
    }
    co_await FrameSwitchAwaitable(self->m_frame);
    if (refusal) {
        if (notify) notify(*refusal);
        co_return;
    }
    // Shared by the Saved and Closed handlers, which run after this coroutine has ended. After
    // several saves the last id counts; closing without a save leaves it empty, and `afterSaved`
    // is not run.
    auto savedId = std::make_shared<std::optional<std::string>>();
    std::weak_ptr<PartyEditorHost> weak = self;
    editor->Working().Add([weak](const vt::Task<>& task) {
        if (auto host = weak.lock()) host->m_track(task);
    });
    editor->Saved().Add([savedId](const std::string& id) { *savedId = id; });
    editor->Closed().Add([weak, back, savedId, afterSaved] {
        auto host = weak.lock();
        if (!host) return;
        host->m_open.reset();
        // The former element is back on screen before `afterSaved` starts.
        host->m_show(back);
        if (*savedId && afterSaved) host->m_track(afterSaved(**savedId));
    });
    self->m_open = editor;
    self->m_show(editor->Element());
    // Comes last, so that work the editor reports while loading already finds the handlers
    // attached and its element shown.
    editor->StartLoading();
}

} // namespace Vantrel::Ziverur::Presentation
