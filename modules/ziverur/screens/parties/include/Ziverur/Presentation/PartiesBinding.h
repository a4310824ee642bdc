#pragma once

// The parties of a quote, booking or order editor: PartiesBinding feeds the form's parties tab with the
// organisations each role may pick and their contacts, fetched when first needed, and reads the picks
// back as the record's parties. The party editors themselves (organisations and contacts) belong to
// the accounting module; IPartyEditors is the seam, and NoPartyEditors stands while it is not composed.

#include "Markup/Entity/PartiesTab.h"
#include "Markup/Entity/RecordEditorPage.h"
#include "Ziverur/Application/PartyContact.h"
#include "Ziverur/Application/RecordParty.h"

#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/UiElement.h"

#include "vt/cancellation.h"
#include "vt/event.h"
#include "vt/exception.h"
#include "vt/task.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class PartiesBinding : public std::enable_shared_from_this<PartiesBinding> {
public:
    using Choices = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;
    using Picks = std::map<std::string, Markup::PartiesTab::Pick>;
    using ContactsFunction = std::function<vt::Task<vt::ReadOnlyList<Application::PartyContact>>(
        const std::string&, vt::CancellationToken)>;

    // A null tab or contacts function is an argument error naming "tab" or "contactsFor". Call Wire
    // once the binding is owned by a shared pointer.
    PartiesBinding(std::shared_ptr<Markup::PartiesTab> tab, ContactsFunction contactsFor);
    static std::shared_ptr<PartiesBinding> Create(std::shared_ptr<Markup::PartiesTab> tab,
                                                  ContactsFunction contactsFor);
    // The binding over the editor's "Parties" tab, its tasks raised as the editor's Working. A form
    // without that tab fails with "<form file> has no parties tab 'Parties'.".
    static std::shared_ptr<PartiesBinding> OfEditor(const std::shared_ptr<Markup::RecordEditorPage>& editor,
                                                    const std::string& formFile,
                                                    ContactsFunction contactsFor);

    const std::shared_ptr<FrameDispatcher>& Frame() const { return m_frame; }
    void SetFrame(std::shared_ptr<FrameDispatcher> frame) { m_frame = std::move(frame); }
    vt::Event<vt::Task<>> Working;

    static vt::Task<> ShowAsync(std::shared_ptr<PartiesBinding> self, Choices choices, Picks picks,
                                vt::CancellationToken token = {});
    // Makes sure the people of the organisation are known (none is asked for when they are, or when
    // the identifier is empty) and refills the role's contact lookup, unless the user has picked
    // another organisation for the role meanwhile. Started by an organisation change.
    static vt::Task<> PeopleOfAsync(std::shared_ptr<PartiesBinding> self, std::string role,
                                    std::string organizationId, vt::CancellationToken token = {});
    // The people of the organisation; none without the accounting module.
    static vt::Task<vt::ReadOnlyList<Application::PartyContact>>
    PeopleAsync(ContactsFunction contactsFor, std::string organizationId, vt::CancellationToken token);
    std::vector<Application::RecordParty> Parties() const;

    // The contacts fetched so far for the organisation, if any.
    std::optional<std::vector<Application::PartyContact>> Cached(const std::string& organizationId) const;

private:
    void Wire();
    void Store(const std::string& id, vt::ReadOnlyList<Application::PartyContact> contacts);
    std::optional<Application::PartyContact> PickedContact(const std::optional<std::string>& organization,
                                                           const std::optional<std::string>& contact) const;

    std::shared_ptr<Markup::PartiesTab> m_tab;
    ContactsFunction m_contactsFor;
    mutable std::mutex m_lock;
    std::map<std::string, std::vector<Application::PartyContact>> m_contacts;
    Choices m_choices;
    std::shared_ptr<FrameDispatcher> m_frame;
    bool m_showing = false;
};

// An open organisation or contact editor as the party editor host sees it.
class IPartyEditor {
public:
    virtual ~IPartyEditor() = default;
    virtual std::shared_ptr<UiElement> Element() const = 0;
    virtual vt::Event<std::string>& Saved() = 0;
    virtual vt::Event<>& Closed() = 0;
    virtual vt::Event<vt::Task<>>& Working() = 0;
    virtual void StartLoading() = 0;
};

class IPartyEditors {
public:
    static constexpr std::string_view FullName = "Vantrel.Ziverur.Presentation.IPartyEditors";
    virtual ~IPartyEditors() = default;
    virtual vt::Task<std::shared_ptr<IPartyEditor>> OrganizationAsync(std::optional<std::string> id,
                                                                      vt::CancellationToken token = {}) = 0;
    virtual vt::Task<std::shared_ptr<IPartyEditor>> ContactAsync(std::optional<std::string> id,
                                                                 vt::CancellationToken token = {}) = 0;
};

class PartyEditorsUnavailableException : public vt::Exception {
public:
    explicit PartyEditorsUnavailableException(std::string message) : vt::Exception(std::move(message)) {}
};

// The module's default while accounting is not composed: every editor is refused.
class NoPartyEditors final : public IPartyEditors {
public:
    static constexpr const char* Sentence =
        "Governed by Vantrel Accounting \u2014 its editors are not composed in this host.";
    vt::Task<std::shared_ptr<IPartyEditor>> OrganizationAsync(std::optional<std::string> id,
                                                              vt::CancellationToken token = {}) override;
    vt::Task<std::shared_ptr<IPartyEditor>> ContactAsync(std::optional<std::string> id,
                                                         vt::CancellationToken token = {}) override;
};

// Shows a party editor in place of the page that asked for it, and that page again when it closes.
class PartyEditorHost : public std::enable_shared_from_this<PartyEditorHost> {
public:
    using Open = std::function<vt::Task<std::shared_ptr<IPartyEditor>>()>;
    // A null show or track is an argument error naming "show" or "track".
    PartyEditorHost(std::function<void(std::shared_ptr<UiElement>)> show,
                    std::function<void(vt::Task<>)> track, std::shared_ptr<FrameDispatcher> frame);

    // Shows the editor that open gives in place of back, tracks its work and shows back again when it
    // closes, then, when a party was saved meanwhile, tracks afterSaved with its identifier. An opener
    // without editors, or an identifier that names no party, tells notify why and changes nothing. A
    // null open is an argument error naming "open".
    static vt::Task<> OpenAsync(std::shared_ptr<PartyEditorHost> self, std::shared_ptr<UiElement> back,
                                std::function<vt::Task<>(const std::string&)> afterSaved, Open open,
                                std::function<void(const std::string&)> notify);
    const std::shared_ptr<IPartyEditor>& OpenEditor() const { return m_open; }

private:
    std::function<void(std::shared_ptr<UiElement>)> m_show;
    std::function<void(vt::Task<>)> m_track;
    std::shared_ptr<FrameDispatcher> m_frame;
    std::shared_ptr<IPartyEditor> m_open;
};

} // namespace Vantrel::Ziverur::Presentation
