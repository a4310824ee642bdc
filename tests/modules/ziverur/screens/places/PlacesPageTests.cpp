/*
 * Drives a PlacesPage over a scripted relay and checks what its list, actions and catalogue dialog
 * do for two fixed places. An answer has to be scripted on the transport before the request that
 * uses it is made. The fixture's Page() subscribes to the page's events, so started tasks gather
 * in work and editor requests in requests. A test that raises a command which starts work must
 * wait on those tasks with GetResult before it looks at the outcome.
 */
#include "ListPageFixture.h"

#include "Ziverur/Application/PlaceCommandsRelayClient.h"
#include "Ziverur/Application/PlaceQueriesRelayClient.h"
#include "Ziverur/Presentation/PlacesPage.h"

#include "Toolkit/Controls/CommandBar.h"

#include "vt/exception.h"

#include <algorithm>

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using namespace Vantrel::Ziverur::Presentation;
using Vantrel::Markup::EditorRequest;
using Vantrel::Markup::MainViewSection;

Place LongBeach() {
    return Place{.Locode = "USLGB",
                 .Name = "Long Beach",
                 .Kind = PlaceKind::Seaport,
                 .Authority = "Port of Long Beach",
                 .Country = "US",
                 .TimeZone = "America/Los_Angeles"};
}
// Authority is a single blank while Country and TimeZone are not set at all, so the cell checks
// cover whitespace-only text as well as missing text.
Place Ontario() {
    return Place{.Locode = "USONT", .Name = "Ontario", .Kind = PlaceKind::InlandDepot, .Authority = " "};
}

// Leaving out runBy and firms gives a terminal with no operator and no code, which the section
// rows then show as dashes.
TerminalRow At(std::string name, std::string port, std::optional<OrganizationSummary> runBy = std::nullopt,
               std::string firms = "") {
    // The kind keeps its default, and the expected section rows rely on that default reading as
    // Marine.
    TerminalRow row;
    row.Terminal.Name = std::move(name);
    row.Terminal.PortLocode = std::move(port);
    row.Terminal.Firms = std::move(firms);
    row.Operator = std::move(runBy);
    return row;
}

class PlacesPageTest : public ListPageTest<PlacesPage, Place> {
protected:
    PlacesPageTest() : ListPageTest("IPlaceQueries") {}
    // With withQueries false the queries client is null but the commands client is still supplied,
    // so a test can tell the lack of queries apart from a lack of everything.
    std::shared_ptr<PlacesPage> Page(bool withQueries = true) override {
        auto page = std::make_shared<PlacesPage>(
            withQueries ? std::make_shared<PlaceQueriesRelayClient>(relay.Client) : nullptr,
            std::make_shared<PlaceCommandsRelayClient>(relay.Client), Contracts());
        page->Working.Add([this](const vt::Task<>& task) { work.push_back(task); });
        page->EditorRequested.Add([this](const EditorRequest& request) { requests.push_back(request); });
        // " uslgb " differs from "USLGB" in case and spacing. Long Beach reaches its count of 2
        // only if both spellings end up as the same port.
        page->SetTerminals([] {
            return std::vector<TerminalRow>{
                At("LBCT", " uslgb ", OrganizationSummary{.Id = "O-1", .Name = "LBCT LLC"}, "Y258"),
                At("Pier T", "USLGB")};
        });
        return page;
    }
    static Vantrel::Markup::IMainViewRecords& Records(PlacesPage& page) { return page.Adapter(); }
    // The command is looked up by name, so its position in the header does not matter. The
    // recorded failure is needed because a bare false would satisfy a test that expects the
    // command to be disabled.
    static bool CatalogueEnabled(PlacesPage& page) {
        for (const auto& item : page.View()->Frame()->HeaderCommands()->Items())
            if (item->Name() == PlacesPage::CatalogueCommand) return item->IsEnabled();
        ADD_FAILURE() << "no catalogue command";
        return false;
    }
    // Nothing empties this list, so a later loop over it waits again on tasks that have already
    // finished.
    std::vector<vt::Task<>> work;
    std::vector<EditorRequest> requests;
};

TEST_F(PlacesPageTest, CellsSummaryAndTerminalsOfAPlace) {
    auto page = Loaded({LongBeach(), Ontario()});
    auto& records = Records(*page);
    const auto longBeach = Item(*page, 0);
    const auto ontario = Item(*page, 1);
    EXPECT_EQ(records.Cell(longBeach, "kind"), "Seaport");
    EXPECT_EQ(records.Cell(ontario, "authority"), "\u2014") << "blank is a dash";
    EXPECT_EQ(records.Cell(ontario, "country"), "\u2014");
    EXPECT_EQ(records.Cell(longBeach, "tz"), "America/Los_Angeles");
    // A terminal's port is compared once normalised.
    EXPECT_EQ(records.Summary(longBeach), "Port of Long Beach. 2 terminals here.");
    EXPECT_EQ(records.SectionRows(longBeach, MainViewSection{.Label = "Terminals"}),
              (std::vector<std::vector<std::string>>{{"LBCT \u00b7 Marine", "LBCT LLC", "Y258"},
                                                     {"Pier T \u00b7 Marine", "\u2014", "\u2014"}}));
    // A place without terminals gives no rows at all, not a row of dashes.
    EXPECT_TRUE(records.SectionRows(ontario, MainViewSection{.Label = "Terminals"}).empty());
    // A section that has no rows answers with an empty list, whereas an unknown column key throws.
    EXPECT_TRUE(records.SectionRows(longBeach, MainViewSection{.Label = "Place"}).empty());
    EXPECT_EQ(records.Status(ontario), "In your list");
    // The figures are worked out from the items passed in: two places, of which one is a seaport
    // and one a depot.
    EXPECT_EQ(records.Derived("inList", page->View()->List()->Items()), "2");
    EXPECT_EQ(records.Derived("seaports", page->View()->List()->Items()), "1");
    EXPECT_EQ(records.Derived("depots", page->View()->List()->Items()), "1");
    EXPECT_EQ(records.Derived("lanes", page->View()->List()->Items()), "\u2014");
    // Caught by hand because the parameter name and the message are both inspected; FAIL is
    // reached only when nothing was thrown.
    try {
        records.Cell(longBeach, "wibble");
        FAIL();
    } catch (const vt::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "key");
        EXPECT_NE(std::string(e.what()).find("Not a column in ports.view.json."), std::string::npos);
    }
}

TEST_F(PlacesPageTest, APlaceIsNeverDeletedAndATerminalIsAddedElsewhere) {
    auto page = Loaded({LongBeach(), Ontario()});
    auto& records = Records(*page);
    // Long Beach has terminals and Ontario has none, so the refusal is shown not to depend on
    // whether the place is in use.
    for (size_t i : {0u, 1u}) {
        EXPECT_EQ(records.Refusal(Item(*page, i), Action(*page, "delete")),
                  std::optional<std::string>(PlacesPage::PlaceRecords::DeleteRefusal));
        EXPECT_FALSE(records.CanBulk(Item(*page, i), "delete"));
    }
    // The same action is refused for different reasons: a place with terminals points to where
    // another is added, a place with none says so.
    EXPECT_EQ(records.Refusal(Item(*page, 0), Action(*page, "action-1")),
              std::optional<std::string>("Add a terminal from Terminals \u203a New terminal."));
    EXPECT_EQ(records.Refusal(Item(*page, 1), Action(*page, "action-1")),
              std::optional<std::string>(PlacesPage::PlaceRecords::NoTerminal));
    EXPECT_EQ(records.Refusal(Item(*page, 1), Action(*page, "edit")), std::nullopt);

    // The actions work on the selected item, so the selection comes first. Delete is raised before
    // edit, and the single request that follows must be the one from edit.
    page->View()->List()->SetSelectedItem(Item(*page, 1));
    page->View()->Frame()->ActionInvoked.Raise("delete");
    page->View()->Frame()->ActionInvoked.Raise("edit");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Noun, "port");
    EXPECT_EQ(requests[0].Reference, "USONT");
    for (const auto& call : relay.Transport->Calls())
        EXPECT_NE(call.Operation, "DeleteAsync");
}

TEST_F(PlacesPageTest, WithoutAQueriesPortNothingIsListedOrOffered) {
    auto page = Page(false);
    page->RequeryAsync().GetResult();
    EXPECT_EQ(Empty(*page), PlacesPage::NoDatabase);
    EXPECT_FALSE(PrimaryEnabled(*page));
    EXPECT_FALSE(CatalogueEnabled(*page));

    // An empty answer is a different state from having no queries client: the message changes and
    // both commands become available.
    Answer({});
    auto listed = Page();
    listed->RequeryAsync().GetResult();
    EXPECT_EQ(Empty(*listed), PlacesPage::NoneYet);
    EXPECT_TRUE(PrimaryEnabled(*listed));
    EXPECT_TRUE(CatalogueEnabled(*listed));

    // The catalogue opens over the page's ports with its load as the page's work; a commit reloads.
    relay.Transport->Value("IPlaceQueries", "HomeCountryAsync", "null");
    relay.Transport->Value("IPlaceQueries", "CountryChoicesAsync", "[]");
    relay.Transport->Value("IPlaceQueries", "ListReferenceAsync", R"({"entries":[],"total":0})");
    relay.Transport->Value("IPlaceQueries", "CatalogueAsync", R"({"rows":[],"total":0,"inYourList":0})");
    listed->View()->Frame()->CommandInvoked.Raise(PlacesPage::CatalogueCommand);
    // The raised command and this call both ask for the dialog, yet one CatalogueAsync call is
    // expected, so asking twice must not load twice.
    auto dialog = std::dynamic_pointer_cast<PlaceCatalogueDialog>(listed->OpenCatalogueDialog());
    ASSERT_TRUE(dialog);
    // Without this check the loop could wait on nothing and the test would go on before any load
    // had run.
    ASSERT_FALSE(work.empty());
    for (auto& task : work)
        task.GetResult();
    EXPECT_EQ(CallsTo("CatalogueAsync").size(), 1u);
    // The list was already read once, so the reload is measured as a difference. Even a commit
    // that carries no places has to cause it.
    const auto lists = CallsTo("ListAsync").size();
    dialog->Committed.Raise(vt::ReadOnlyList<Place>());
    for (auto& task : work)
        task.GetResult();
    EXPECT_EQ(CallsTo("ListAsync").size(), lists + 1) << "the list reloads once after an add";
    page->View()->Frame()->CommandInvoked.Raise(PlacesPage::CatalogueCommand);
    EXPECT_FALSE(page->OpenCatalogueDialog()) << "not without a queries port";
}

TEST_F(PlacesPageTest, AnUnreachableInstallIsTheEmptyMessage) {
    // GetResult must return normally here: the page takes in the fault and shows its message word
    // for word.
    relay.Transport->Fault("IPlaceQueries", "ListAsync", Unreachable("The install did not answer in time."));
    auto page = Page();
    page->RequeryAsync().GetResult();
    EXPECT_EQ(Empty(*page), "The install did not answer in time.");
}

} // namespace
} // namespace ziverur_tests
