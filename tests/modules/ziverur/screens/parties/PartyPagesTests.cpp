/*
 * Runs the organizations and contacts list pages against a scripted relay transport and checks the
 * texts, refusals, events and pictures they produce. Some tests wrap a row with MakeViewItem and
 * question the page's records adapter directly, with no page or transport involved. Others script
 * a JSON reply, requery a page through PartyViewsRelayClient, then select rows and raise frame
 * events as a user would. The reply has to be scripted before the requery that reads it. The
 * sample rows near the top are the source of the expected strings, so a change to one of them
 * ripples through several tests.
 */
#include "ScreenFixture.h"

#include "Ziverur/Application/PartyViewsRelayClient.h"
#include "Ziverur/Presentation/ContactsPage.h"
#include "Ziverur/Presentation/OrganizationsPage.h"
#include "Ziverur/Presentation/PartiesBinding.h"
#include "Ziverur/Presentation/ZiverurHostedModule.h"

#include "TestSupport/GoldenImage.h"

#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/Theme.h"

#include "vt/exception.h"

#include <algorithm>

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using namespace Vantrel::Ziverur::Presentation;
using Vantrel::MakeViewItem;
using Vantrel::ViewItem;
using Vantrel::Markup::MainViewAction;
using Vantrel::Markup::MainViewPair;
using Vantrel::Markup::MainViewSection;

// The e-mail is not a parameter and stays unset. An empty phone is a valid input: the Contacts
// section prints it as a dash.
ContactRecord Person(std::string id, std::string name, std::string phone,
                     std::vector<ContactAffiliation> actsFor) {
    return ContactRecord{
        .Contact = ContactSummary{.Id = std::move(id), .Name = std::move(name), .Phone = std::move(phone)},
        .ActsFor = vt::ReadOnlyList<ContactAffiliation>(std::move(actsFor))};
}

// The full row, with one role but two classes and two people, so that a figure taken from the
// wrong list shows up in the expected texts. Line is left unset, which is why its "scac" cell
// reads as a dash.
OrganizationRow Harbor() {
    OrganizationRow row;
    row.Organization.Id = "org-harbor";
    row.Organization.Name = "Harbor Foods LLC";
    row.Organization.TradingName = "Harbor Foods";
    row.Organization.TaxId = "95-7654321";
    row.Organization.Phone = "+1 562 555 0110";
    row.Organization.Address = {.Line1 = "1200 Pier Ave",
                                .City = "Long Beach",
                                .State = "CA",
                                .PostalCode = "90802",
                                .Country = "US"};
    row.Organization.Roles = vt::ReadOnlyList<OrganizationRole>({OrganizationRole::Customer});
    row.Classes = vt::ReadOnlyList<std::string>({"Customer", "Consignee"});
    // Ana's affiliation with another organisation comes first and is also primary. Code that took
    // the first entry instead of matching org-harbor would print "Owner" where the tests expect
    // "Dispatcher". Bo has no affiliation with org-harbor at all, so he is listed without a role.
    row.People = vt::ReadOnlyList<ContactRecord>(
        {Person("c-ana", "Ana Ruiz", "+1 562 555 0111",
                {{.OrganizationId = "org-other",
                  .OrganizationName = "Other",
                  .Role = "Owner",
                  .IsPrimary = true},
                 {.OrganizationId = "org-harbor",
                  .OrganizationName = "Harbor Foods LLC",
                  .Role = "Dispatcher",
                  .IsPrimary = true}}),
         Person("c-bo", "Bo Kim", "",
                {{.OrganizationId = "org-other", .OrganizationName = "Other", .Role = "Clerk"}})});
    return row;
}

// No trading name, tax id, phone, class or role; only a city and a postal code.
OrganizationRow Bare() {
    OrganizationRow row;
    row.Organization.Id = "org-bare";
    row.Organization.Name = "Bare Co";
    row.Organization.Status = OrganizationStatus::Inactive;
    row.Organization.Address = {.City = "Reno", .PostalCode = "89501"};
    // The shipping line data sits apart from the organisation: Scac feeds the "scac" cell and
    // LineTerminals the "Terminals it calls at" pair, which prints 3.
    row.Line = ShippingLine{.OrganizationId = "org-bare", .Scac = "BARE"};
    row.LineTerminals = 3;
    return row;
}

// The organisation is Harbor's own record, so its role Customer is what the "Roles" pair is
// compared with. The nominations carry roles of their own, "customer" and "billTo", which appear
// in the "Ziverur" section.
ContactRow Ana() {
    return ContactRow{.Contact = ContactSummary{.Id = "c-ana",
                                                .Name = "Ana Ruiz",
                                                .Email = "ana@harbor.test",
                                                .Phone = "+1 562 555 0111"},
                      .At = {.OrganizationId = "org-harbor",
                             .OrganizationName = "Harbor Foods LLC",
                             .Role = "Dispatcher",
                             .IsPrimary = true},
                      .Organization = Harbor().Organization,
                      .Nominations = vt::ReadOnlyList<ContactNomination>(
                          {{.Record = "Q-1042", .Role = "customer"}, {.Record = "BK-7", .Role = "billTo"}})};
}

// A contact of an organisation Accounting lost, with no role and no organisation name left.
ContactRow Lost() {
    // The organisation id is kept although the name is gone, so this row still counts as one
    // organisation in the "organizations" figure.
    return ContactRow{.Contact = ContactSummary{.Id = "c-lost", .Name = "Lee Stone", .IsArchived = true},
                      .At = {.OrganizationId = "org-gone"}};
}

// Shared by both pages; Page has to be constructible from a party views client and the contracts,
// in that order.
template <class Page> class PartyPageTest : public ScreenTest {
protected:
    // Passing false gives the page a null client, the case of an installation without Accounting.
    // Pages made with a client share the fixture's relay, so a reply scripted later also reaches a
    // page made earlier.
    std::shared_ptr<Page> Made(bool withPort = true) {
        return std::make_shared<Page>(
            withPort ? std::make_shared<PartyViewsRelayClient>(relay.Client) : nullptr, Contracts());
    }
    // Scripts the reply first, then waits for the requery to finish, so the list is already filled
    // when the page is returned. Row has to match the operation: OrganizationRow for
    // OrganizationsAsync, ContactRow for ContactsAsync.
    template <class Row>
    std::shared_ptr<Page> Loaded(const std::string& operation, const std::vector<Row>& rows) {
        relay.Transport->Value("IPartyViews", operation, ListJson(rows));
        auto page = Made();
        page->RequeryAsync().GetResult();
        return page;
    }
    // An unset message and an empty one both come back as "", so a comparison with a real sentence
    // fails for either.
    static std::string Empty(Page& page) { return page.View()->List()->EmptyMessage().value_or(""); }
    static ViewItem Item(Page& page, size_t i) { return page.View()->List()->Items()[i]; }
    // Refusal takes the action object from the blade's contract, not its name, so tests fetch it
    // here. The name is printed when the lookup fails.
    static const MainViewAction& Action(Page& page, const std::string& name) {
        const auto& actions = page.View()->Contract().Blade.Actions;
        auto found =
            std::find_if(actions.begin(), actions.end(), [&](const auto& a) { return a.Name == name; });
        EXPECT_NE(found, actions.end()) << name;
        return *found;
    }
};

using OrganizationsPageTest = PartyPageTest<OrganizationsPage>;
using ContactsPageTest = PartyPageTest<ContactsPage>;

TEST_F(OrganizationsPageTest, CellsSayWhatAccountingKeepsWithDashesForWhatItDoesNot) {
    // The shared pointer stays in a local because the reference taken from it is used for the rest
    // of the test.
    const std::shared_ptr<Vantrel::Markup::IMainViewRecords> adapter = OrganizationsPage::MakeRecords();
    Vantrel::Markup::IMainViewRecords& records = *adapter;
    const auto harbor = MakeViewItem(Harbor());
    const auto bare = MakeViewItem(Bare());
    // Each entry holds the key, Harbor's text and Bare's text. Missing values become a dash with
    // two exceptions: "classesCell" stays empty when there is no class, and "contactCell" prints
    // the count 0.
    const std::vector<std::tuple<std::string, std::string, std::string>> cells = {
        {"name", "Harbor Foods LLC", "Bare Co"},
        {"trade", "Harbor Foods", "\u2014"},
        {"tax", "95-7654321", "\u2014"},
        {"phone", "+1 562 555 0110", "\u2014"},
        {"cityCell", "Long Beach", "Reno"},
        {"countryCell", "US", "\u2014"},
        {"status", "Active", "Inactive"},
        {"roleCell", "Customer", "\u2014"},
        {"classesCell", "Customer \u00B7 Consignee", ""},
        {"contactCell", "2", "0"},
        {"scac", "\u2014", "BARE"}};
    for (const auto& [key, first, second] : cells) {
        EXPECT_EQ(records.Cell(harbor, key), first) << key;
        EXPECT_EQ(records.Cell(bare, key), second) << key;
    }
    // Written as try and catch, not EXPECT_THROW, because the parameter name and the message are
    // checked too. ADD_FAILURE is reached when nothing was thrown.
    try {
        records.Cell(harbor, "fax");
        ADD_FAILURE();
    } catch (const vt::ArgumentOutOfRangeException& error) {
        EXPECT_EQ(error.ParamName(), "key");
        EXPECT_NE(std::string(error.what()).find("Not a key in organizations.view.json."), std::string::npos);
    }
    try {
        records.Cell(nullptr, "name");
        ADD_FAILURE();
    } catch (const vt::ArgumentNullException& error) {
        EXPECT_EQ(error.ParamName(), "r");
    }
}

TEST_F(OrganizationsPageTest, SummaryPairsSectionsAndAddressReadAsTheBladeShowsThem) {
    const std::shared_ptr<Vantrel::Markup::IMainViewRecords> adapter = OrganizationsPage::MakeRecords();
    Vantrel::Markup::IMainViewRecords& records = *adapter;
    const auto harbor = MakeViewItem(Harbor());
    const auto bare = MakeViewItem(Bare());
    // The word for classes follows the count, "2 Ziverur classes" but "1 Ziverur class", while
    // "Accounting roles" keeps one form for 0 and 1 alike.
    EXPECT_EQ(records.Summary(harbor),
              "Holds 2 Ziverur classes: Customer \u00B7 Consignee. Holds 1 Accounting roles: Customer.");
    auto one = Harbor();
    one.Classes = vt::ReadOnlyList<std::string>({"Customer"});
    EXPECT_EQ(records.Summary(MakeViewItem(one)),
              "Holds 1 Ziverur class: Customer. Holds 1 Accounting roles: Customer.");
    // With no class the first sentence is replaced entirely instead of reading "Holds 0", but the
    // role sentence keeps its count and shows a dash for the list.
    EXPECT_EQ(records.Summary(bare),
              "A base Organization \u2014 no Ziverur class. Holds 0 Accounting roles: \u2014.");

    // Pairs are chosen by label. A label the adapter has no value for falls back to the literal
    // written in the contract, as "Other" does below.
    EXPECT_EQ(records.Pair(bare, MainViewPair{.Label = "Roles"}), "\u2014");
    EXPECT_EQ(records.Pair(harbor, MainViewPair{.Label = "Contacts"}), "2");
    EXPECT_EQ(records.Pair(bare, MainViewPair{.Label = "Terminals it calls at"}), "3");
    EXPECT_EQ(records.Pair(harbor, MainViewPair{.Label = "Other", .Literal = "as written"}), "as written");

    // A section without entries yields no rows at all, where the pair with the same label yields a
    // dash.
    EXPECT_TRUE(records.SectionRows(bare, MainViewSection{.Label = "Roles"}).empty());
    EXPECT_EQ(records.SectionRows(harbor, MainViewSection{.Label = "Roles"}),
              (std::vector<std::vector<std::string>>{
                  {"Customer \u2014 quotes and bookings are raised for it", "Accounting", ""}}));
    // The role and "primary" come from the affiliation with this organisation only.
    EXPECT_EQ(
        records.SectionRows(harbor, MainViewSection{.Label = "Contacts"}),
        (std::vector<std::vector<std::string>>{{"Ana Ruiz \u00B7 Dispatcher", "primary", "+1 562 555 0111"},
                                               {"Bo Kim", "\u2014", "\u2014"}}));
    // Empty parts of the address vanish together with their separators. Harbor gives street, "Long
    // Beach, CA 90802" and country; Bare has no state, so the comma goes as well and a single line
    // "Reno 89501" remains.
    EXPECT_EQ(records.SectionLines(harbor, MainViewSection{.Label = "Registered address"}),
              (std::vector<std::string>{"1200 Pier Ave", "Long Beach, CA 90802", "US"}));
    EXPECT_EQ(records.SectionLines(bare, MainViewSection{.Label = "Registered address"}),
              (std::vector<std::string>{"Reno 89501"}));

    // "contacts" adds up the people of the rows, 2 for Harbor plus 0 for Bare. "withClass" counts
    // rows holding a class, here just Harbor. An unknown figure gives a dash instead of throwing,
    // unlike an unknown cell key.
    EXPECT_EQ(records.Derived("contacts", {harbor, bare}), "2");
    EXPECT_EQ(records.Derived("withClass", {harbor, bare}), "1");
    EXPECT_EQ(records.Derived("other", {harbor}), "\u2014");
    // An empty or blank search matches, and case is ignored for both the name and the city. "bare"
    // is tried on the Bare row, the other searches on Harbor.
    for (const char* search : {"", "  ", "harbor foods", "LONG BEACH", "bare"})
        EXPECT_TRUE(records.Matches(std::string(search) == "bare" ? bare : harbor, search)) << search;
    EXPECT_FALSE(records.Matches(harbor, "Reno"));
}

TEST_F(OrganizationsPageTest, EditAsksForTheRecordNewAlwaysAsksAndDeleteIsRefused) {
    auto page = Loaded("OrganizationsAsync", std::vector<OrganizationRow>{Harbor(), Bare()});
    std::vector<std::string> edits;
    int creates = 0;
    page->EditRequested.Add([&](const std::string& id) { edits.push_back(id); });
    page->CreateRequested.Add([&] { ++creates; });
    const std::shared_ptr<Vantrel::Markup::IMainViewRecords> adapter = OrganizationsPage::MakeRecords();
    Vantrel::Markup::IMainViewRecords& records = *adapter;
    // An empty result means the action is allowed; otherwise it holds the sentence explaining the
    // refusal.
    EXPECT_FALSE(records.Refusal(Item(*page, 0), Action(*page, "edit")));
    EXPECT_EQ(records.Refusal(Item(*page, 0), Action(*page, "action-1")),
              OrganizationsPage::NavigationRefusal);
    EXPECT_NE(
        records.Refusal(Item(*page, 0), Action(*page, "delete")).value_or("").find("deleted in Accounting"),
        std::string::npos);

    // The action event carries just the action's name, so the page takes the record from the
    // selection. Index 1 is Bare because the list keeps the order of the reply, and that is why
    // "org-bare" is expected.
    page->View()->List()->SetSelectedItem(Item(*page, 1));
    page->View()->Frame()->ActionInvoked.Raise("edit");
    // A refused action must have no effect even when the event is raised directly: the list of
    // edits stays at one entry and no dialog opens.
    page->View()->Frame()->ActionInvoked.Raise("delete");
    EXPECT_EQ(edits, std::vector<std::string>{"org-bare"});
    EXPECT_FALSE(page->OpenDialog()) << "no delete confirmation";
    page->View()->Frame()->PrimaryInvoked.Raise();
    EXPECT_EQ(creates, 1);

    page->Focus("org-harbor");
    EXPECT_EQ(page->Selected()->Organization.Id, "org-harbor");
    page->Focus("org-nowhere");
    EXPECT_EQ(page->Selected()->Organization.Id, "org-harbor") << "an unknown id leaves the selection";
}

TEST_F(OrganizationsPageTest, WithoutAccountingTheListSaysSoAndNewStillAsks) {
    auto page = Made(false);
    page->RequeryAsync().GetResult();
    // With no client the requery completes without touching the transport, and the page explains
    // itself through the empty message.
    EXPECT_TRUE(relay.Transport->Calls().empty());
    EXPECT_EQ(Empty(*page), OrganizationsPage::AccountingMissing);
    // The notice sits in the blade, which opens with a selection; with no row the list says it.
    ASSERT_TRUE(page->View()->Frame()->NoticeBar());
    int creates = 0;
    page->CreateRequested.Add([&] { ++creates; });
    ASSERT_TRUE(page->View()->Frame()->PrimaryButton());
    EXPECT_TRUE(page->View()->Frame()->PrimaryButton()->IsEnabled());
    page->View()->Frame()->PrimaryInvoked.Raise();
    EXPECT_EQ(creates, 1);

    // A refusal by Accounting reads the same as having no client. Another failure shows its own
    // text, and a successful empty reply shows NoneYet. The same page is requeried through all
    // three, so each outcome has to replace the previous message.
    relay.Transport->Fault("IPartyViews", "OrganizationsAsync", AccountingRefusal());
    auto refused = Made();
    refused->RequeryAsync().GetResult();
    EXPECT_EQ(Empty(*refused), OrganizationsPage::AccountingMissing);
    relay.Transport->Fault("IPartyViews", "OrganizationsAsync", Unreachable("The install is asleep."));
    refused->RequeryAsync().GetResult();
    EXPECT_EQ(Empty(*refused), "The install is asleep.");
    relay.Transport->Value("IPartyViews", "OrganizationsAsync", "[]");
    refused->RequeryAsync().GetResult();
    EXPECT_EQ(Empty(*refused), OrganizationsPage::NoneYet);
}

TEST_F(ContactsPageTest, CellsSummaryAndFiguresOfContacts) {
    const std::shared_ptr<Vantrel::Markup::IMainViewRecords> adapter = ContactsPage::MakeRecords();
    Vantrel::Markup::IMainViewRecords& records = *adapter;
    const auto ana = MakeViewItem(Ana());
    const auto lost = MakeViewItem(Lost());
    const std::vector<std::tuple<std::string, std::string, std::string>> cells = {
        {"name", "Ana Ruiz", "Lee Stone"},      {"title", "Dispatcher", "\u2014"},
        {"org", "Harbor Foods LLC", "\u2014"},  {"phone", "+1 562 555 0111", "\u2014"},
        {"email", "ana@harbor.test", "\u2014"}, {"primaryCell", "primary", "\u2014"}};
    for (const auto& [key, first, second] : cells) {
        EXPECT_EQ(records.Cell(ana, key), first) << key;
        EXPECT_EQ(records.Cell(lost, key), second) << key;
    }
    EXPECT_THROW(records.Cell(ana, "fax"), vt::ArgumentOutOfRangeException);
    // This row has no organisation record, so the "org" cell takes the name kept in the
    // affiliation; with that empty too, it showed a dash above.
    auto named = Lost();
    named.At.OrganizationName = "Gone Freight";
    EXPECT_EQ(records.Cell(MakeViewItem(named), "org"), "Gone Freight");

    EXPECT_EQ(records.Summary(ana), "Dispatcher at Harbor Foods LLC. The primary contact there.");
    // Without a role the sentence starts with "Acts for", and the one about the primary contact is
    // dropped.
    EXPECT_EQ(records.Summary(lost), "Acts for \u2014.");
    EXPECT_EQ(records.Status(ana), "Active");
    EXPECT_EQ(records.Status(lost), "Archived");
    EXPECT_EQ(records.Pair(ana, MainViewPair{.Label = "Primary"}), "Yes");
    EXPECT_EQ(records.Pair(ana, MainViewPair{.Label = "Roles"}), "Customer");
    EXPECT_EQ(records.Pair(lost, MainViewPair{.Label = "Roles"}), "\u2014");
    EXPECT_EQ(records.SectionRows(ana, MainViewSection{.Label = "Ziverur"}),
              (std::vector<std::vector<std::string>>{{"Q-1042", "customer", ""}, {"BK-7", "billTo", ""}}));

    // A second contact at the same organisation separates counting organisations from counting
    // rows: org-harbor, org-harbor and org-gone make 2, not 3. The primary flag is cleared so that
    // Ana is the one primary contact.
    auto colleague = Ana();
    colleague.Contact.Id = "c-cy";
    colleague.At.IsPrimary = false;
    EXPECT_EQ(records.Derived("organizations", {ana, MakeViewItem(colleague), lost}), "2");
    EXPECT_EQ(records.Derived("primary", {ana, MakeViewItem(colleague), lost}), "1");
    EXPECT_TRUE(records.Matches(ana, "HARBOR"));
    EXPECT_TRUE(records.Matches(ana, "ana@"));
    EXPECT_FALSE(records.Matches(lost, "@")) << "no e-mail, nothing to find there";
}

TEST_F(ContactsPageTest, EditAsksForTheContactAndActionOneIsRefused) {
    auto page = Loaded("ContactsAsync", std::vector<ContactRow>{Ana(), Lost()});
    std::vector<std::string> edits;
    page->EditRequested.Add([&](const std::string& id) { edits.push_back(id); });
    page->View()->List()->SetSelectedItem(Item(*page, 0));
    page->View()->Frame()->ActionInvoked.Raise("edit");
    // The event carries the contact's id, not that of the organisation the contact acts for.
    EXPECT_EQ(edits, std::vector<std::string>{"c-ana"});
    const std::shared_ptr<Vantrel::Markup::IMainViewRecords> adapter = ContactsPage::MakeRecords();
    Vantrel::Markup::IMainViewRecords& records = *adapter;
    // Both pages refuse this action with the same sentence, which OrganizationsPage defines.
    EXPECT_EQ(records.Refusal(Item(*page, 0), Action(*page, "action-1")),
              OrganizationsPage::NavigationRefusal);
    EXPECT_TRUE(records.Refusal(Item(*page, 0), Action(*page, "delete")));
    auto none = Made(false);
    none->RequeryAsync().GetResult();
    EXPECT_EQ(Empty(*none), ContactsPage::AccountingMissing);
}

TEST_F(OrganizationsPageTest, TheRailShowsBothPagesAndWithoutPartyEditorsTheRefusalIsTheRuleNote) {
    auto useCases = Bundle();
    // The client is put into the bundle before the module is built from it, and both replies are
    // scripted before LoadAsync, which fills the two pages in one go.
    useCases->Parties = std::make_shared<PartyViewsRelayClient>(relay.Client);
    relay.Transport->Value("IPartyViews", "OrganizationsAsync",
                           ListJson(std::vector<OrganizationRow>{Harbor()}));
    relay.Transport->Value("IPartyViews", "ContactsAsync", ListJson(std::vector<ContactRow>{Ana()}));
    auto module = std::make_shared<ZiverurHostedModule>(nullptr, useCases);
    const auto& app = module->App();
    // The cast gives null if a different page type is registered under that name, so the
    // assertions below stop the test before either pointer is used.
    auto organizations = std::dynamic_pointer_cast<OrganizationsPage>(app.Pages.at("Organizations"));
    auto contacts = std::dynamic_pointer_cast<ContactsPage>(app.Pages.at("Contacts"));
    ASSERT_TRUE(organizations);
    ASSERT_TRUE(contacts);
    module->LoadAsync().GetResult();
    EXPECT_EQ(organizations->View()->List()->Items().size(), 1u);
    EXPECT_EQ(contacts->View()->List()->Items().size(), 1u);

    organizations->View()->List()->SetSelectedItem(Item(*organizations, 0));
    organizations->View()->Frame()->ActionInvoked.Raise("edit");
    // The edit request is handled as queued work, so the test waits for it to finish before
    // reading the note it leaves in the frame.
    app.Work->WhenIdleAsync().GetResult();
    ASSERT_TRUE(organizations->View()->Frame()->RuleNote());
    EXPECT_EQ(organizations->View()->Frame()->RuleNote()->Text(), NoPartyEditors::Sentence);
}

TEST_F(OrganizationsPageTest, Golden) {
    // Each theme gets a freshly loaded page and its own reference image. A row is selected first
    // because the blade opens with a selection, so the picture covers the list and the blade
    // together.
    for (const auto& [theme, name] :
         {std::pair(Vantrel::ThemeData::Light(), "ziverur/organizations-list"),
          std::pair(Vantrel::ThemeData::Dark(), "ziverur/organizations-list-dark")}) {
        auto page = Loaded("OrganizationsAsync", std::vector<OrganizationRow>{Harbor(), Bare()});
        page->View()->List()->SetSelectedItem(Item(*page, 0));
        auto surface = Drawn(page, 3, 1280, 820, theme);
        EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, name));
    }
}

TEST_F(ContactsPageTest, Golden) {
    for (const auto& [theme, name] : {std::pair(Vantrel::ThemeData::Light(), "ziverur/contacts-list"),
                                      std::pair(Vantrel::ThemeData::Dark(), "ziverur/contacts-list-dark")}) {
        // Lost is loaded beside Ana so that the picture also contains a row whose cells are mostly
        // dashes.
        auto page = Loaded("ContactsAsync", std::vector<ContactRow>{Ana(), Lost()});
        page->View()->List()->SetSelectedItem(Item(*page, 0));
        auto surface = Drawn(page, 3, 1280, 820, theme);
        EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, name));
    }
}

} // namespace
} // namespace ziverur_tests
