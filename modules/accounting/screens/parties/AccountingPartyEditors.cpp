/*
 * Opens an organization or a contact for editing and hands it back as a PartyEditor handle. Each
 * open reads the record if an id was given, switches to the frame, makes the editor and binds it
 * to a handle. Work, saves and closes then flow from editor to handle, while close requests and
 * loading flow the other way. An organization is already filled when handed over; a contact still
 * needs the handle's load to run.
 */
#include "Accounting/Presentation/AccountingPartyEditors.h"

#include "Accounting/Presentation/AccountingContracts.h"
#include "Accounting/Presentation/AccountingHostedModule.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Accounting/Presentation/ContactEditorPage.h"
#include "Accounting/Presentation/OrganizationEditor.h"
#include "Markup/ControlRegistry.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/exception.h"

#include <functional>

namespace Vantrel::Accounting::Presentation {

namespace {

// The handle over a new editor: its work goes out through the handle, a save hands over the saved
// party's id (and closes the handle), and leaving without a save closes it.
template <class Editor>
std::shared_ptr<PartyEditor> HandleOver(const std::shared_ptr<Editor>& editor,
                                        std::shared_ptr<FrameDispatcher> dispatcher,
                                        std::function<void(Editor&)> close, PartyEditor::Load load) {
    // The frame goes in first, because the contact editor's load and save switch to it before they
    // touch the form.
    editor->SetFrame(std::move(dispatcher));
    std::weak_ptr<Editor> weak = editor;
    auto handle = std::make_shared<PartyEditor>(
        [weak, close = std::move(close)] {
            if (auto alive = weak.lock()) close(*alive);
        },
        std::move(load), editor);
    // The handle is given the editor, so the editor's handlers hold the handle weakly to avoid a
    // cycle. Once the handle is gone, what the editor raises goes nowhere.
    std::weak_ptr<PartyEditor> weakHandle = handle;
    editor->Working.Add([weakHandle](vt::Task<> task) {
        if (auto shown = weakHandle.lock()) shown->Working.Raise(std::move(task));
    });
    // Generic because the editors' Saved events carry different records; all it needs is an Id.
    editor->Saved.Add([weakHandle](const auto& saved) {
        if (auto shown = weakHandle.lock()) shown->Save(saved.Id);
    });
    // A save has closed the handle already through Save; only leaving without one closes it here.
    editor->Closed.Add([weakHandle](const bool& saved) {
        if (auto shown = weakHandle.lock(); shown && !saved) shown->Closed.Raise();
    });
    return handle;
}

} // namespace

AccountingPartyEditors::AccountingPartyEditors(std::shared_ptr<IOrganizationQueries> organizations,
                                               std::shared_ptr<IOrganizationCommands> organizationCommands,
                                               std::shared_ptr<IContactQueries> contacts,
                                               std::shared_ptr<IContactCommands> contactCommands,
                                               std::shared_ptr<IAccountingHostServices> host,
                                               std::shared_ptr<FrameDispatcher> dispatcher,
                                               std::shared_ptr<const Markup::CarriedContracts> contracts)
    : m_organizations(std::move(organizations)), m_organizationCommands(std::move(organizationCommands)),
      m_contacts(std::move(contacts)), m_contactCommands(std::move(contactCommands)), m_host(std::move(host)),
      m_dispatcher(std::move(dispatcher)), m_contracts(std::move(contracts)) {
    // The checks read the members because the parameters have already been moved from. The
    // dispatcher is not checked, so a null one is accepted here.
    vt::ArgumentException::ThrowIfNull(m_organizations, "organizations");
    vt::ArgumentException::ThrowIfNull(m_organizationCommands, "organizationCommands");
    vt::ArgumentException::ThrowIfNull(m_contacts, "contacts");
    vt::ArgumentException::ThrowIfNull(m_contactCommands, "contactCommands");
    vt::ArgumentException::ThrowIfNull(m_host, "host");
    vt::ArgumentException::ThrowIfNull(m_contracts, "contracts");
}

std::shared_ptr<AccountingPartyEditors>
AccountingPartyEditors::Resolve(vt::IServiceProvider* services, std::shared_ptr<FrameDispatcher> dispatcher) {
    if (!services) throw vt::ArgumentNullException("services");
    // The program's accounting source, which the composed module reads too.
    auto useCases = services->GetService<AccountingUseCases>();
    // The bundle's contracts win, so these editors read the same forms as the module's pages. The
    // keyed registration is asked only when there is no bundle or its Contracts is null.
    std::shared_ptr<const Markup::CarriedContracts> contracts =
        useCases && useCases->Contracts
            ? useCases->Contracts
            : services->GetRequiredKeyedService<Markup::CarriedContracts>(AccountingContracts::ServiceKey);
    return std::make_shared<AccountingPartyEditors>(
        services->GetRequiredService<IOrganizationQueries>(),
        services->GetRequiredService<IOrganizationCommands>(),
        services->GetRequiredService<IContactQueries>(), services->GetRequiredService<IContactCommands>(),
        services->GetRequiredService<IAccountingHostServices>(), std::move(dispatcher), std::move(contracts));
}

// With an id, even an empty one, the record is looked up, and finding nothing throws
// KeyNotFoundException before an editor exists. Members are used again after the awaits, so this
// object must outlive the task.
vt::Task<std::shared_ptr<PartyEditor>>
AccountingPartyEditors::OrganizationAsync(std::optional<std::string> organizationId,
                                          vt::CancellationToken cancellation) {
    // A new organisation: no id or name yet, active.
    Organization organization;
    organization.Status = PartyStatus::Active;
    if (organizationId) {
        std::vector<std::string> ids{*organizationId};
        auto found =
            co_await m_organizations->ByIdsAsync(vt::ReadOnlyList<std::string>(std::move(ids)), cancellation);
        if (found.empty())
            throw vt::KeyNotFoundException(std::string("No organization ") + *organizationId + ".");
        organization = *found.begin();
    }
    co_await FrameSwitchAwaitable(m_dispatcher);
    auto editor = std::make_shared<OrganizationEditor>(m_organizationCommands, m_host);
    // No load callback is given, since the record has been read by now.
    auto handle = HandleOver<OrganizationEditor>(
        editor, m_dispatcher, [](OrganizationEditor& alive) { alive.RequestBack(); }, nullptr);
    // Edit follows HandleOver so that anything the editor raises while filling already reaches the
    // handle. The second argument marks a new record: true without an id, false for an id such as
    // "o-7".
    editor->Edit(std::move(organization), !organizationId.has_value());
    co_return handle;
}

vt::Task<std::shared_ptr<PartyEditor>>
AccountingPartyEditors::ContactAsync(std::optional<std::string> contactId,
                                     vt::CancellationToken cancellation) {
    std::optional<Application::Parties::Contact> contact;
    if (contactId) {
        // Only the contact is kept from this read, for the heading and fields; LoadRecordAsync
        // reads the links when the handle's load runs.
        ContactDetail detail = co_await m_contacts->OpenAsync(*contactId, cancellation);
        contact = detail.Contact;
    }
    co_await FrameSwitchAwaitable(m_dispatcher);
    auto editor = ContactEditorPage::Create(m_contacts, m_contactCommands, m_host, std::move(contact),
                                            std::nullopt, *m_contracts);
    std::weak_ptr<ContactEditorPage> weak = editor;
    co_return HandleOver<ContactEditorPage>(
        editor, m_dispatcher, [](ContactEditorPage& alive) { alive.Form()->Frame()->RequestBack(); },
        [weak](vt::CancellationToken token) -> vt::Task<> {
            // A load asked for after the editor has gone completes at once and reads nothing.
            auto alive = weak.lock();
            if (!alive) return vt::CompletedTask();
            return alive->LoadAsync(std::move(token));
        });
}

} // namespace Vantrel::Accounting::Presentation
