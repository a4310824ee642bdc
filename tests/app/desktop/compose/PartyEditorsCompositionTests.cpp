// The ziverur module's party editors where accounting is composed beside it: accounting's own editors,
// put in place once however often the composition asks, and the default refusal where it is not.

#include "Accounting/Presentation/OrganizationEditor.h"
#include "Desktop/AccountingPartyEditorsAdapter.h"
#include "Desktop/ZiverurRegistrations.h"
#include "Toolkit/Controls/TextBox.h"
#include "Ziverur/Presentation/PartiesBinding.h"

#include "TestSupport/TestControls.h"
#include "vt/environment.h"
#include "vt/exception.h"
#include "vt/task_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <typeindex>

namespace {

namespace App = Vantrel::Accounting::Application;
using App::Parties::Contact;
using App::Parties::ContactDetail;
using App::Parties::ContactLink;
using App::Parties::ContactOutcome;
using App::Parties::Organization;
using App::Parties::PartyShown;
using Vantrel::Desktop::AccountingPartyEditorsAdapter;
using Vantrel::Ziverur::Presentation::IPartyEditors;
using Vantrel::Ziverur::Presentation::NoPartyEditors;

// Stands in for accounting's organization store. One object implements both the query and the
// command interface, and is later registered under each.
struct Organizations final : App::IOrganizationQueries, App::IOrganizationCommands {
    vt::Task<vt::ReadOnlyList<Organization>> RosterAsync(std::string, PartyShown,
                                                         vt::CancellationToken) override {
        return vt::FromResult(vt::ReadOnlyList<Organization>::Empty());
    }
    vt::Task<vt::ReadOnlyList<Organization>> ByIdsAsync(vt::ReadOnlyList<std::string>,
                                                        vt::CancellationToken) override {
        return vt::FromResult(vt::ReadOnlyList<Organization>::Empty());
    }
    vt::Task<Organization> SaveAsync(Organization organization, vt::CancellationToken) override {
        // The organization arrives by value, so the id is set on the method's own copy, which is
        // then returned. The fixed id lets the test recognise it when the handle reports the save.
        organization.Id = "org-acc-100";
        return vt::FromResult(organization);
    }
    vt::Task<std::optional<std::string>> ArchiveAsync(std::string, vt::CancellationToken) override {
        return vt::FromResult(std::optional<std::string>());
    }
};

// Stands in for the contact store, again as queries and commands in one object. Its rosters are
// empty and its writes succeed without keeping anything.
struct People final : App::IContactQueries, App::IContactCommands {
    vt::Task<vt::ReadOnlyList<Contact>> RosterAsync(std::string, PartyShown, vt::CancellationToken) override {
        return vt::FromResult(vt::ReadOnlyList<Contact>::Empty());
    }
    vt::Task<ContactDetail> OpenAsync(std::string id, vt::CancellationToken) override {
        // The method is not a coroutine, so this leaves the call itself and does not arrive
        // through a returned task.
        throw vt::KeyNotFoundException("No contact " + id);
    }
    vt::Task<vt::ReadOnlyList<ContactDetail>> ForOrganizationAsync(std::string,
                                                                   vt::CancellationToken) override {
        return vt::FromResult(vt::ReadOnlyList<ContactDetail>::Empty());
    }
    vt::Task<ContactOutcome> SaveAsync(Contact, vt::ReadOnlyList<ContactLink>,
                                       vt::CancellationToken) override {
        return vt::FromResult(ContactOutcome{});
    }
    vt::Task<> ArchiveAsync(std::string, vt::CancellationToken) override { return vt::CompletedTask(); }
};

// The host services accounting asks for. Notices are dropped, and a confirmation is answered yes
// at once, so no test waits for a user.
struct Host final : App::Hosting::IAccountingHostServices {
    void Notify(std::string, int32_t) override {}
    vt::Task<bool> ConfirmAsync(std::string, std::string, std::string, vt::CancellationToken) override {
        return vt::FromResult(true);
    }
};

// Counts the descriptors registered for the party editors' interface. Resolving the service would
// not reveal a second registration, so the collection itself is inspected.
size_t Registrations(const vt::ServiceCollection& services) {
    return static_cast<size_t>(
        std::ranges::count_if(services.Descriptors(), [](const vt::ServiceDescriptor& d) {
            return d.ServiceType == std::type_index(typeid(IPartyEditors));
        }));
}

// Goes from registration to a saved record: first the count of registrations, then the type that
// is resolved, then the events an editor's handle raises.
TEST(PartyEditorsComposition, AccountingsEditorsReplaceTheDefaultOnceAndSaveThroughTheHandle) {
    vt::ServiceCollection services;
    services.AddSingleton<Vantrel::Markup::ControlRegistry>(Vantrel::Testing::TestControls());
    Vantrel::Desktop::AddCarriedContracts(services, vt::Environment::BaseDirectory());
    Vantrel::Desktop::AddZiverurModule(services);
    // The module brings a registration of its own, which the accounting editors must replace and
    // not join.
    EXPECT_EQ(Registrations(services), 1u);
    Vantrel::Desktop::AddZiverurAccountingEditors(services);
    // Called twice on purpose: the second call must leave the count at one.
    Vantrel::Desktop::AddZiverurAccountingEditors(services);
    EXPECT_EQ(Registrations(services), 1u);
    auto organizations = std::make_shared<Organizations>();
    auto people = std::make_shared<People>();
    // Accounting's services are added after its editors, which works because they are not needed
    // until the editors are resolved. The cast selects the interface, and both registrations share
    // the same object.
    services.AddSingleton<App::IOrganizationQueries>(
        std::static_pointer_cast<App::IOrganizationQueries>(organizations));
    services.AddSingleton<App::IOrganizationCommands>(
        std::static_pointer_cast<App::IOrganizationCommands>(organizations));
    services.AddSingleton<App::IContactQueries>(std::static_pointer_cast<App::IContactQueries>(people));
    services.AddSingleton<App::IContactCommands>(std::static_pointer_cast<App::IContactCommands>(people));
    services.AddSingleton<App::Hosting::IAccountingHostServices>(
        std::static_pointer_cast<App::Hosting::IAccountingHostServices>(std::make_shared<Host>()));
    auto provider = services.BuildServiceProvider();
    auto editors = provider->GetRequiredService<IPartyEditors>();
    // Asserted, not just expected, because the rest of the test makes sense with accounting's
    // adapter alone.
    ASSERT_TRUE(std::dynamic_pointer_cast<AccountingPartyEditorsAdapter>(editors));

    auto handle = editors->OrganizationAsync(std::nullopt).GetResult();
    // The handle exposes its element under a general type. The cast reaches the concrete editor,
    // so the test can fill in the name and save as a user would.
    auto editor =
        std::dynamic_pointer_cast<Vantrel::Accounting::Presentation::OrganizationEditor>(handle->Element());
    ASSERT_TRUE(editor);
    std::vector<std::string> events;
    // Both handlers append to one list, so the comparison below checks their order as well as
    // their number: the save is reported with its id first, then the close.
    handle->Saved().Add([&](const std::string& id) { events.push_back("saved " + id); });
    handle->Closed().Add([&] { events.push_back("closed"); });
    editor->NameBox()->SetText("Inland Empire Logistics");
    editor->SaveAsync().GetResult();
    // The id was never typed in. It comes from the fake's SaveAsync, which shows that the handle
    // passes on the stored record's id.
    EXPECT_EQ(events, (std::vector<std::string>{"saved org-acc-100", "closed"}));
    provider->Dispose();
}

// The same set-up without the call that adds accounting's editors, so the module's default
// registration stays in place.
TEST(PartyEditorsComposition, WithoutAccountingTheModuleKeepsRefusingToOpenEditors) {
    vt::ServiceCollection services;
    services.AddSingleton<Vantrel::Markup::ControlRegistry>(Vantrel::Testing::TestControls());
    Vantrel::Desktop::AddCarriedContracts(services, vt::Environment::BaseDirectory());
    Vantrel::Desktop::AddZiverurModule(services);
    auto provider = services.BuildServiceProvider();
    EXPECT_TRUE(std::dynamic_pointer_cast<NoPartyEditors>(provider->GetRequiredService<IPartyEditors>()));
    provider->Dispose();
}

// The editors are asked for, but none of the accounting services they need is registered.
TEST(PartyEditorsComposition, AskingForAccountingsEditorsWithoutAccountingFailsWhenTheyAreMade) {
    vt::ServiceCollection services;
    services.AddSingleton<Vantrel::Markup::ControlRegistry>(Vantrel::Testing::TestControls());
    Vantrel::Desktop::AddCarriedContracts(services, vt::Environment::BaseDirectory());
    Vantrel::Desktop::AddZiverurModule(services);
    Vantrel::Desktop::AddZiverurAccountingEditors(services);
    auto provider = services.BuildServiceProvider();
    // Registration and building the provider stand outside this check, so an exception there would
    // fail the test. The refusal has to come when the service is resolved.
    EXPECT_THROW(provider->GetRequiredService<IPartyEditors>(), vt::InvalidOperationException);
    provider->Dispose();
}

} // namespace
