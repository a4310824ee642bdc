// The people of organisations are one list: the ziverur parties and the accounting contacts read and
// write the same records, and a store an older build left with its people kept apart per organisation
// loses none of them on the way.

#include "TempDirectory.h"

#include "Install/AccountingRelay.h"
#include "Install/DemoCompany.h"
#include "Install/InstallStore.h"
#include "Install/StoreUpgrades.h"
#include "Install/ZiverurRelay.h"

#include "Ziverur/Application/ChargedRecordQueriesRelayClient.h"
#include "Ziverur/Application/OrderQueriesRelayClient.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/ZiverurRelayJson.h"

#include "Accounting/Application/ContactCommandsRelayClient.h"
#include "Accounting/Application/ContactQueriesRelayClient.h"
#include "Accounting/Application/OrganizationQueriesRelayClient.h"
#include "Accounting/Application/RateCommandsRelayClient.h"
#include "Accounting/Application/RateQueriesRelayClient.h"

#include "vt/json_bind.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"

#include <gtest/gtest.h>

namespace {

namespace StoreUpgrades = Vantrel::Install::StoreUpgrades;
using Vantrel::Install::AccountingRelay;
using Vantrel::Install::DemoCompany;
using Vantrel::Install::InstallStore;
using Vantrel::Install::ZiverurRelay;

// Unwraps a relay reply. A fault comes back as text starting with "fault: ", which is not JSON, so
// a caller that parses the result stops there instead of reading a half-empty answer; otherwise
// the "value" member is serialised again on its own.
std::string Value(const std::string& reply) {
    const auto envelope = vt::json::Parse(reply);
    if (const auto* fault = envelope.TryGetProperty("fault"))
        return "fault: " + fault->GetProperty("message").GetString();
    return vt::json::Serialize(envelope.GetProperty("value"));
}

// A store in a directory of its own for one test. The directory is declared before the store
// because members are built in order and destroyed in reverse: it exists when the database is
// opened and is removed after the store has closed.
struct Store {
    vt::testing::TempDirectory temp;
    InstallStore store{temp.Path() / "install.sqlite"};
    // Asks through a relay built for this one call, so the answer rests on what the store holds
    // and not on anything an earlier relay object kept. The id is pasted into the JSON text
    // unescaped and so must hold no quote or backslash.
    std::string PartyContacts(const std::string& organization) {
        ZiverurRelay ziverur{store};
        return Value(
            ziverur.Call("IChargedRecordQueries", "PartyContactsAsync",
                         Vantrel::Ziverur::Application::ChargedRecordQueriesRelayClient::Contract::PartyContactsAsync,
                         vt::json::Parse(R"({"organizationId":")" + organization + R"("})")));
    }
    // The accounting side of the same store, again through a relay made for the one call. The
    // arguments must be complete JSON text; a refusal that comes as a fault is returned as "fault:
    // ..." text by Value.
    std::string Accounting(const char* port, const char* method, std::string_view contract,
                           const std::string& args) {
        AccountingRelay accounting{store};
        return Value(accounting.Call(port, method, contract, vt::json::Parse(args)));
    }
};

// Writes rows in the older shape, keyed "organisation:contact", runs the upgrades over them, and
// then reads the people back from both sides.
TEST(ContactVocabulary, PeopleKeptPerOrganisationBecomeContactsWithTheirLinksAndTitles) {
    Store s;
    s.store.Write([](InstallStore::Session& session) {
        namespace Z = Vantrel::Ziverur::Application;
        // The organisations are stored beside the people because the links are expected to show an
        // organisation's name, which the partyContact rows do not carry.
        for (const auto& [id, name] :
             {std::pair{"org-1", "Pacific Coast Freight"}, std::pair{"org-2", "Harbor Fuel"}})
            session.Put("organization", id,
                        vt::json::Serialize(Z::OrganizationSummary{.Id = id, .Name = name},
                                            Z::ZiverurRelayJson().Options()));
        // The same id, ct-1, is stored under both organisations with different titles. The upgrade
        // has to make one contact of the two rows: "Logistics manager" from org-1 becomes the
        // contact's title, and "Buyer" from org-2 survives as the role on the second link.
        session.Put(
            "partyContact", "org-1:ct-1",
            R"({"id":"ct-1","name":"Renee Castillo","title":"Logistics manager","phone":"+1 562 555 0301","email":"renee@pcf.example"})");
        session.Put(
            "partyContact", "org-2:ct-1",
            R"({"id":"ct-1","name":"Renee Castillo","title":"Buyer","phone":"+1 562 555 0301","email":"renee@pcf.example"})");
        session.Put(
            "partyContact", "org-2:ct-2",
            R"({"id":"ct-2","name":"Owen Patel","title":"Accounts payable","phone":"","email":"owen@hf.example"})");
    });
    s.store.RunUpgrades(StoreUpgrades::All());
    // The old rows must be gone, otherwise the people would still be held in two places.
    EXPECT_EQ(s.store.Read([](InstallStore::Session& session) { return session.Count("partyContact"); }), 0);

    const auto renee = vt::json::Parse(
        s.Accounting("IContactQueries", "OpenAsync",
                     Vantrel::Accounting::Application::ContactQueriesRelayClient::Contract::OpenAsync,
                     R"({"id":"ct-1"})"));
    EXPECT_EQ(renee.GetProperty("contact").GetProperty("title").GetString(), "Logistics manager");
    const auto& links = renee.GetProperty("links");
    // Stops the test here if a link was lost, since the lines below index both elements.
    ASSERT_EQ(links.GetArrayLength(), 2);
    EXPECT_EQ(links.EnumerateArray()[0].GetProperty("organizationName").GetString(), "Pacific Coast Freight");
    EXPECT_TRUE(links.EnumerateArray()[0].GetProperty("isPrimary").GetBoolean());
    EXPECT_EQ(links.EnumerateArray()[1].GetProperty("role").GetString(), "Buyer");
    EXPECT_FALSE(links.EnumerateArray()[1].GetProperty("isPrimary").GetBoolean());

    // The ziverur parties offer the same people for each organisation.
    const auto harbor = vt::json::Parse(s.PartyContacts("org-2"));
    // Three rows went in and two belong to org-2, so a count of two shows both that ct-2 was kept
    // and that the list is limited to the organisation asked for.
    ASSERT_EQ(harbor.GetArrayLength(), 2);
    EXPECT_EQ(harbor.EnumerateArray()[0].GetProperty("name").GetString(), "Renee Castillo");
    EXPECT_EQ(harbor.EnumerateArray()[1].GetProperty("title").GetString(), "Accounts payable");
}

TEST(ContactVocabulary, APersonSavedInAccountingIsAPartyContactOfTheOrganisation) {
    Store s;
    // The demo is filled in first so that the upgrades have its rows to work on.
    DemoCompany::FillIfEmpty(s.store, ZiverurRelay{s.store}.Today());
    s.store.RunUpgrades(StoreUpgrades::All());
    const auto organizations = vt::json::Parse(
        s.Accounting("IOrganizationQueries", "RosterAsync",
                     Vantrel::Accounting::Application::OrganizationQueriesRelayClient::Contract::RosterAsync,
                     R"({"query":"","shown":0})"));
    const auto id = organizations.EnumerateArray()[0].GetProperty("id").GetString();
    // The count is taken before saving, so the test holds however many people the demo gives this
    // organisation.
    const auto before = vt::json::Parse(s.PartyContacts(id)).GetArrayLength();
    // The empty id asks for a new contact. Title and role differ on purpose, "Dispatcher" and
    // "Dispatch", so that the check below can tell which of the two the party contact shows.
    const auto saved = s.Accounting(
        "IContactCommands", "SaveAsync",
        Vantrel::Accounting::Application::ContactCommandsRelayClient::Contract::SaveAsync,
        R"({"contact":{"id":"","name":"Ines Duarte","email":"ines@example.com","phone":"","title":"Dispatcher","mobile":"","actsForCount":0,"isArchived":false},"links":[{"organizationId":")" +
            id + R"(","organizationName":"","role":"Dispatch","isPrimary":false}]})");
    // rfind with position 0 matches only at the start, so this asks whether the reply is a JSON
    // object. A fault begins with "fault: " and is printed as the failure message.
    ASSERT_EQ(saved.rfind("{", 0), 0u) << saved;
    const auto after = vt::json::Parse(s.PartyContacts(id));
    ASSERT_EQ(after.GetArrayLength(), before + 1);
    // The new person is looked for by name and role, as the place in the list is no part of what
    // is tested. The title a party contact shows is the role on the link.
    bool found = false;
    for (int i = 0; i < after.GetArrayLength(); ++i)
        found = found || (after.EnumerateArray()[i].GetProperty("name").GetString() == "Ines Duarte" &&
                          after.EnumerateArray()[i].GetProperty("title").GetString() == "Dispatch");
    EXPECT_TRUE(found);
}

TEST(ContactVocabulary, ANewTariffVersionThatOverlapsItsPredecessorIsRefused) {
    Store s;
    DemoCompany::FillIfEmpty(s.store, ZiverurRelay{s.store}.Today());
    s.store.RunUpgrades(StoreUpgrades::All());
    const auto tariffs = vt::json::Parse(s.Accounting(
        "IRateQueries", "RosterAsync",
        Vantrel::Accounting::Application::RateQueriesRelayClient::Contract::RosterAsync, R"({"query":""})"));
    const auto& tariff = tariffs.EnumerateArray()[0];
    const auto id = tariff.GetProperty("id").GetString();
    const auto& versions = tariff.GetProperty("versions");
    ASSERT_GT(versions.GetArrayLength(), 0);
    // The new version is given the start date of one that exists already. Whichever version this
    // is, its date is the latest start or an earlier one, so it cannot come after the latest.
    const auto from = versions.EnumerateArray()[0].GetProperty("effectiveFrom").GetString();
    const auto answer = vt::json::Parse(s.Accounting(
        "IRateCommands", "SaveNewVersionAsync",
        Vantrel::Accounting::Application::RateCommandsRelayClient::Contract::SaveNewVersionAsync,
        R"({"tariffId":")" + id + R"(","from":")" + from + R"(","rateText":"500.00","unit":"move"})"));
    // The refusal is an ordinary answer with "saved" null and a reason beside it, not a fault,
    // which is why the reply can be parsed above.
    EXPECT_EQ(answer.GetProperty("saved").ValueKind(), vt::json::JsonValueKind::Null);
    EXPECT_NE(answer.GetProperty("refusal").GetString().find("a new version starts after the latest one"),
              std::string::npos);
}

} // namespace
