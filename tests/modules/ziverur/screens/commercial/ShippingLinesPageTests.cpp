/*
 * Checks the shipping-lines list in two layers: the record adapter that turns a row into text, and
 * the page around it with its notices, actions, delete and place in the module. Three row builders
 * give a complete line, an orphaned one and one with a stale desk, and the expected texts follow
 * from how these differ. The adapter is called directly on view items, while a page gets its rows
 * through the relay. Editor requests are collected in a list so that a test can count and read
 * them.
 */
#include "ListPageFixture.h"

#include "Ziverur/Application/ShippingLineCommandsRelayClient.h"
#include "Ziverur/Application/ShippingLineQueriesRelayClient.h"
#include "Ziverur/Presentation/ShippingLinesPage.h"
#include "Ziverur/Presentation/ZiverurHostedModule.h"

#include "TestSupport/GoldenImage.h"

#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/Theme.h"

#include "vt/exception.h"

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using namespace Vantrel::Ziverur::Presentation;
using Vantrel::ViewItem;

// The complete row. Its trading and registered names differ on purpose of the checks: "Harbor
// Line" must appear in the name cell and the longer form in the registered cell, so a mix-up of
// the two shows.
ShippingLineRow Harbor() {
    ShippingLineRow row;
    row.Line = ShippingLine{.OrganizationId = "org-harbor", .Scac = "HRBL", .DeskContactId = "con-ines"};
    OrganizationSummary organization;
    organization.Id = "org-harbor";
    organization.Name = "Harbor Line Shipping Inc.";
    organization.TradingName = "Harbor Line";
    organization.TaxId = "95-1234567";
    organization.Roles =
        vt::ReadOnlyList<OrganizationRole>({OrganizationRole::Customer, OrganizationRole::Vendor});
    row.Organization = organization;
    row.DeskContact = ContactSummary{
        .Id = "con-ines", .Name = "Ines Park", .Email = "imports@harbor.example", .Phone = "+1 562 555 0100"};
    row.Terminals = vt::ReadOnlyList<std::string>({"Pier 4", "APM Pier 400"});
    return row;
}
// Accounting no longer knows the organisation, and the desk contact went with it.
ShippingLineRow Orphaned() {
    ShippingLineRow row;
    // Organization is left unset, so the name cell has only the code to fall back on and reads
    // GONE. DeskContactStale alone, with no contact, gives the longer "no longer in Accounting"
    // text.
    row.Line = ShippingLine{.OrganizationId = "org-gone", .Scac = "GONE"};
    row.DeskContactStale = true;
    return row;
}
// A copy of Harbor() with parts taken away. The contact's name and phone remain, so these show
// with "(stale)" after them. The code stays HRBL, so a failure message prints the same code for
// both rows.
ShippingLineRow StaleDesk() {
    ShippingLineRow row = Harbor();
    row.Line.OrganizationId = "org-pacific";
    // Without a trading name the name cell falls back to Name, here "Pacific Crest".
    row.Organization->TradingName.reset();
    row.Organization->Name = "Pacific Crest";
    row.Organization->Status = OrganizationStatus::Inactive;
    row.Organization->TaxId.reset();
    row.Organization->Roles = {};
    row.DeskContact->Email.clear();
    row.DeskContactStale = true;
    row.Terminals = {};
    return row;
}

class ShippingLinesPageTest : public ListPageTest<ShippingLinesPage, ShippingLineRow> {
protected:
    ShippingLinesPageTest() : ListPageTest("IShippingLineQueries") {}
    // Passing false builds the page without queries; the commands client is supplied either way.
    std::shared_ptr<ShippingLinesPage> Page(bool withQueries = true) override {
        auto page = std::make_shared<ShippingLinesPage>(
            withQueries ? std::make_shared<ShippingLineQueriesRelayClient>(relay.Client) : nullptr,
            std::make_shared<ShippingLineCommandsRelayClient>(relay.Client), Contracts());
        page->EditorRequested.Add([this](const EditorRequest& request) { requests.push_back(request); });
        return page;
    }
    static ViewItem Of(ShippingLineRow row) { return Vantrel::MakeViewItem(std::move(row)); }
    // Gives empty text both when the bar was never made and when it is hidden, so an empty title
    // means that no notice is showing.
    static std::string NoticeTitle(ShippingLinesPage& page) {
        const auto& bar = page.View()->Frame()->NoticeBar();
        return bar && bar->IsVisible() ? bar->Title() : std::string();
    }
    std::vector<EditorRequest> requests;
    // Must stay declared ahead of `records`: members are initialised in declaration order, and the
    // reference below binds to what this pointer holds.
    const std::shared_ptr<Vantrel::Markup::IMainViewRecords> adapter = ShippingLinesPage::MakeRecords();
    Vantrel::Markup::IMainViewRecords& records = *adapter;
};

TEST_F(ShippingLinesPageTest, CellsPairsAndSummaryReadTheOrganisationAndTheDesk) {
    struct Case {
        ShippingLineRow row;
        const char* key;
        std::string text;
    };
    // The name cell tries the trading name, then the registered name, then the code, one row for
    // each step. A missing value shows as a dash or a sentence, not as blank text.
    const Case cases[] = {{Harbor(), "name", "Harbor Line"},
                          {StaleDesk(), "name", "Pacific Crest"},
                          {Orphaned(), "name", "GONE"},
                          {Harbor(), "registered", "Harbor Line Shipping Inc."},
                          {Orphaned(), "registered", "not in Accounting"},
                          {Harbor(), "tax", "95-1234567"},
                          {StaleDesk(), "tax", "\u2014"},
                          {Orphaned(), "tax", "\u2014"},
                          {Harbor(), "statusCell", "Active"},
                          {StaleDesk(), "status", "Inactive"},
                          {Orphaned(), "status", "\u2014"},
                          {Harbor(), "deskContactId", "Ines Park"},
                          {StaleDesk(), "deskContactId", "Ines Park (stale)"},
                          {Orphaned(), "deskContactId", "stale \u2014 no longer in Accounting"},
                          {Harbor(), "termCell", "Pier 4 \u00B7 APM Pier 400"},
                          {StaleDesk(), "termCell", "no terminal linked"}};
    for (const auto& c : cases)
        EXPECT_EQ(records.Cell(Of(c.row), c.key), c.text) << c.row.Line.Scac << " " << c.key;
    // An unknown column key is an error and not an empty cell, so a mistyped key in a view
    // definition is noticed.
    EXPECT_THROW(records.Cell(Of(Harbor()), "eta"), vt::ArgumentOutOfRangeException);

    using Vantrel::Markup::MainViewPair;
    EXPECT_EQ(records.Pair(Of(Harbor()), MainViewPair{.Label = "Roles"}), "Customer \u00B7 Vendor");
    EXPECT_EQ(records.Pair(Of(StaleDesk()), MainViewPair{.Label = "Roles"}), "\u2014");
    EXPECT_EQ(records.Pair(Of(StaleDesk()), MainViewPair{.Label = "Phone"}), "+1 562 555 0100 (stale)");
    EXPECT_EQ(records.Pair(Of(StaleDesk()), MainViewPair{.Label = "Email"}), "\u2014");
    EXPECT_EQ(records.Pair(Of(Harbor()), MainViewPair{.Label = "Terminals linked"}), "2");
    EXPECT_EQ(records.Summary(Of(Harbor())), "Ocean carrier. Calls at 2 terminals. Registered as Harbor Line "
                                             "Shipping Inc.; the base contract is shared with Accounting.");
    EXPECT_EQ(records.Summary(Of(Orphaned())), "Ocean carrier. Calls at 0 terminals. Registered as not in "
                                               "Accounting; the base contract is shared with Accounting.");
    // Status gives empty text for an orphaned row, whereas the "status" cell of the same row shows
    // a dash.
    EXPECT_EQ(records.Status(Of(Orphaned())), "");
    // Harbor() brings 2 terminals and StaleDesk() none, so the figure is 2; no rows at all still
    // gives "0".
    EXPECT_EQ(records.Derived("terminalLinks", {Of(Harbor()), Of(StaleDesk())}), "2");
    EXPECT_EQ(records.Derived("terminalLinks", {}), "0");

    // Lower-case fragments find the row by its code (HRBL), its trading name and its registered
    // name, so matching ignores case and accepts a part.
    for (const char* search : {"hrb", "harbor line", "shipping inc"})
        EXPECT_TRUE(records.Matches(Of(Harbor()), search)) << search;
    EXPECT_FALSE(records.Matches(Of(Orphaned()), "harbor"));
}

TEST_F(ShippingLinesPageTest, RefusalsAndNoticesFollowTheSelectedLine) {
    auto page = Loaded({Harbor(), Orphaned(), StaleDesk()});
    const auto& open = Action(*page, "action-1");
    EXPECT_EQ(records.Refusal(Item(*page, 0), open), std::string(ShippingLinesPage::NavigationRefusal));
    // An orphaned row is refused with the action's own rule. The same action without any Refusals
    // falls back to the general navigation sentence, as the next check shows.
    EXPECT_EQ(records.Refusal(Item(*page, 1), open), open.Refusals[0].Rule);
    EXPECT_EQ(records.Refusal(Item(*page, 1), Vantrel::Markup::MainViewAction{.Name = "action-1"}),
              std::string(ShippingLinesPage::NavigationRefusal));
    EXPECT_FALSE(records.Refusal(Item(*page, 0), Action(*page, "delete")));

    EXPECT_EQ(NoticeTitle(*page), "");
    // Row 1 is the orphaned line, which also has DeskContactStale set. The missing organisation
    // takes precedence over the stale desk in the notice.
    page->View()->List()->SetSelectedItem(Item(*page, 1));
    EXPECT_EQ(NoticeTitle(*page), ShippingLinesPage::MissingTitle);
    page->View()->List()->SetSelectedItem(Item(*page, 2));
    EXPECT_EQ(NoticeTitle(*page), ShippingLinesPage::StaleTitle);
    // Returning to the complete row must take the notice away again, not leave the last one
    // standing.
    page->View()->List()->SetSelectedItem(Item(*page, 0));
    EXPECT_EQ(NoticeTitle(*page), "");
    page->View()->Frame()->ActionInvoked.Raise("edit");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Noun, "shipping line");
    EXPECT_EQ(requests[0].Reference, "org-harbor");

    // A failed list read ends as a notice on the page; RequeryAsync itself does not throw, so
    // GetResult needs no guard here.
    relay.Transport->Fault("IShippingLineQueries", "ListAsync", Unreachable("The install did not answer."));
    page->RequeryAsync().GetResult();
    EXPECT_EQ(page->Notice(), "The install did not answer.");
    page->View()->Frame()->PrimaryInvoked.Raise();
    // The one request is the earlier edit; the primary action added none.
    EXPECT_EQ(requests.size(), 1u) << "no editor opens while a notice is held";
}

// The install refuses deleting a line that bookings still use with a "refused" fault: the list shows
// the sentence as its rule note and keeps the line.
TEST_F(ShippingLinesPageTest, TheDeleteNamesTheLineAndShowsTheInstallsRefusal) {
    auto page = Loaded({Harbor()});
    page->View()->List()->SetSelectedItem(Item(*page, 0));
    page->View()->Frame()->ActionInvoked.Raise("delete");
    ASSERT_TRUE(page->OpenDialog());
    EXPECT_EQ(page->OpenDialog()->Title(), "Delete Harbor Line?");
    const std::string refusal =
        "Harbor Line is on 3 bookings; it stays a shipping line while they are on the books.";
    relay.Transport->Fault("IShippingLineCommands", "DeleteAsync", {.Code = "refused", .Message = refusal});
    // Called directly and not through the dialog's button. The "refused" fault must be turned into
    // the rule note inside DeleteAsync and not reach the caller.
    EXPECT_NO_THROW(page->DeleteAsync(Item(*page, 0), nullptr).GetResult());
    ASSERT_TRUE(page->View()->Frame()->RuleNote());
    EXPECT_EQ(page->View()->Frame()->RuleNote()->Text(), refusal);
    EXPECT_EQ(page->View()->List()->Items().size(), 1u);
    auto args = CallsTo("DeleteAsync");
    ASSERT_FALSE(args.empty());
    // The delete identifies the line by its organisation id, not by its code.
    EXPECT_NE(args.back().ArgsJson.find("org-harbor"), std::string::npos);
}

TEST_F(ShippingLinesPageTest, Golden) {
    for (const auto& [theme, name] :
         {std::pair(Vantrel::ThemeData::Light(), "ziverur/shipping-lines-list"),
          std::pair(Vantrel::ThemeData::Dark(), "ziverur/shipping-lines-list-dark")}) {
        // One row of each kind puts the normal, missing and stale texts into a single picture.
        // Selecting the complete row keeps the notice bar out of it.
        auto page = Loaded({Harbor(), Orphaned(), StaleDesk()});
        page->View()->List()->SetSelectedItem(Item(*page, 0));
        auto surface = Drawn(page, 3, 1280, 820, theme);
        EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, name));
    }
}

TEST_F(ShippingLinesPageTest, TheShippingLinesRowShowsThePageInTheModule) {
    auto useCases = Bundle();
    // The relay clients go into the bundle before the module is built from it, and the page is
    // looked for straight after construction.
    useCases->ShippingLines = std::make_shared<ShippingLineQueriesRelayClient>(relay.Client);
    useCases->ShippingLineCommands = std::make_shared<ShippingLineCommandsRelayClient>(relay.Client);
    Answer({Harbor()});
    auto module = std::make_shared<ZiverurHostedModule>(nullptr, useCases);
    const auto& app = module->App();
    ASSERT_TRUE(app.ShippingLines);
    // Both must be the same object: a second page under the navigation name would not show what a
    // requery of app.ShippingLines loads.
    EXPECT_EQ(app.Pages.at("Shipping lines"), app.ShippingLines);
    app.ShippingLines->RequeryAsync().GetResult();
    EXPECT_EQ(app.ShippingLines->View()->List()->Items().size(), 1u);
}

} // namespace
} // namespace ziverur_tests
