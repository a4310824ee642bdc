/*
 * Tests the terminals and cities list pages over a scripted relay: the text of cells, pairs and
 * sections, which actions are refused, and how a failed or refused request is worded on the page.
 * The row builders give one ordinary row and one that lacks details or is excluded; a Loaded page
 * serves them as its list and tests fetch them by position. Events feed the fixtures' vectors, and
 * a command's task must be waited on before its effect is checked. The golden tests compare both
 * pages, and the terminal catalogue dialog over its page, with stored images in two themes.
 */
#include "ListPageFixture.h"

#include "Ziverur/Application/CityCommandsRelayClient.h"
#include "Ziverur/Application/CityQueriesRelayClient.h"
#include "Ziverur/Application/PlaceCommandsRelayClient.h"
#include "Ziverur/Application/PlaceQueriesRelayClient.h"
#include "Ziverur/Application/ServiceAreaCitiesRelayClient.h"
#include "Ziverur/Application/ServiceAreaCommandsRelayClient.h"
#include "Ziverur/Application/ServiceAreaQueriesRelayClient.h"
#include "Ziverur/Application/TerminalCommandsRelayClient.h"
#include "Ziverur/Application/TerminalQueriesRelayClient.h"
#include "Ziverur/Presentation/CitiesPage.h"
#include "Ziverur/Presentation/PlacesPage.h"
#include "Ziverur/Presentation/TerminalsPage.h"

#include "TestSupport/GoldenImage.h"

#include "Toolkit/Controls/CommandBar.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Core/Theme.h"

#include "vt/exception.h"

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using namespace Vantrel::Ziverur::Presentation;
using Vantrel::Markup::MainViewPair;
using Vantrel::Markup::MainViewSection;

// The complete row: it has an operator, a time zone, gate hours and a line that calls, so nothing
// holds back its appointments action.
TerminalRow Pier400() {
    TerminalRow row;
    row.Terminal = Terminal{.Id = "T-1",
                            .Name = "APM Terminals Pier 400",
                            .OperatorOrganizationId = "O-1",
                            .Firms = "Y790",
                            .PortLocode = "USLAX",
                            .Gate = "Mon-Fri 07:00-17:00",
                            .AppointmentSystem = "eModal",
                            .TimeZone = "America/Los_Angeles",
                            .CatalogueId = "S-1",
                            .Smdg = "USLAXAPM"};
    OrganizationSummary runBy;
    runBy.Id = "O-1";
    runBy.Name = "APM Terminals Pacific LLC";
    // The terminal has no address of its own, so the Location section shows this one, taken from
    // the operator.
    runBy.Address = OrganizationAddress{
        .Line1 = "2500 Navy Way", .City = "Elizabeth", .PostalCode = "07201", .Country = "US"};
    row.Operator = runBy;
    row.Port = Place{.Locode = "USLAX", .Name = "Los Angeles"};
    // LinesCalling and Calls are filled separately, so they have to be kept in step by hand when a
    // line is added.
    row.LinesCalling = vt::ReadOnlyList<std::string>({"Maersk"});
    // Empties is left blank to show that a blank part of a line's row becomes a dash.
    row.Calls = vt::ReadOnlyList<LineCall>(
        {LineCall{.Line = "Maersk", .Services = "TP1", .Empties = "", .FreeTime = "4 days"}});
    return row;
}

// Operator, time zone and gate hours are the three things the notice bar names for this row. It
// also has no line calling, which is why its appointments action is refused.
TerminalRow Unfinished() {
    TerminalRow row;
    row.Terminal =
        Terminal{.Id = "T-2", .Name = "Everport", .OperatorOrganizationId = "", .PortLocode = "USLAX"};
    return row;
}

class TerminalsPageTest : public ListPageTest<TerminalsPage, TerminalRow> {
protected:
    TerminalsPageTest() : ListPageTest("ITerminalQueries") {}
    std::shared_ptr<TerminalsPage> Page(bool withQueries = true) override {
        auto page = std::make_shared<TerminalsPage>(
            withQueries ? std::make_shared<TerminalQueriesRelayClient>(relay.Client) : nullptr,
            std::make_shared<TerminalCommandsRelayClient>(relay.Client), Contracts());
        page->Working.Add([this](const vt::Task<>& task) { work.push_back(task); });
        // The page passes on only the terminal's id, so an empty asked means the board was never
        // requested.
        page->AppointmentsRequested.Add([this](const std::string& id) { asked.push_back(id); });
        return page;
    }
    // These tasks pile up for the length of a test; the catalogue dialog test clears them between
    // its two themes.
    std::vector<vt::Task<>> work;
    std::vector<std::string> asked;
};

TEST_F(TerminalsPageTest, CellsPairsAndLinesFollowTheTerminal) {
    auto page = Loaded({Pier400(), Unfinished()});
    // The records come from a static factory, not from the page, and still read the page's items.
    // Holding the shared pointer keeps the reference below valid.
    const std::shared_ptr<Vantrel::Markup::IMainViewRecords> adapter = TerminalsPage::MakeRecords();
    Vantrel::Markup::IMainViewRecords& records = *adapter;
    const auto pier = Item(*page, 0), everport = Item(*page, 1);
    // The key is printed on failure because all the checks share one line. Pier400 sets no status,
    // so Active is what the defaults give, and the dashes stand for details it leaves out.
    for (const auto& [key, text] :
         std::vector<std::pair<std::string, std::string>>{{"registered", "APM Terminals Pacific LLC"},
                                                          {"tax", "\u2014"},
                                                          {"status", "Active"},
                                                          {"lineCell", "1"},
                                                          {"dual", "\u2014"},
                                                          {"smdg", "USLAXAPM"},
                                                          {"reviewFlag", "\u2014"}})
        EXPECT_EQ(records.Cell(pier, key), text) << key;
    // A missing operator reads as a task to do, while missing gate hours are just a dash.
    EXPECT_EQ(records.Cell(everport, "registered"), "to pick");
    EXPECT_EQ(records.Cell(everport, "gate"), "\u2014");
    // This row is never loaded into the list: the records judge the item they are handed and do
    // not look it up in the page.
    auto blanks = Unfinished();
    blanks.Terminal.Gate = "  ";
    EXPECT_TRUE(records.Lacks(Vantrel::MakeViewItem(TerminalRow(blanks)), "gate hours"))
        << "blanks are no hours";
    EXPECT_THROW(records.Cell(pier, "nope"), vt::ArgumentOutOfRangeException);
    // City and postal code share one line, and the unset parts of the address leave no empty lines
    // behind.
    EXPECT_EQ(records.SectionLines(pier, MainViewSection{.Label = "Location"}),
              (std::vector<std::string>{"2500 Navy Way", "Elizabeth 07201", "US"}));
    // Line and service are joined into the first column; the blank Empties becomes the dash in the
    // second.
    EXPECT_EQ(records.SectionRows(pier, MainViewSection{.Label = "Lines calling here"}),
              (std::vector<std::vector<std::string>>{{"Maersk \u00b7 TP1", "\u2014", "4 days"}}));
    EXPECT_EQ(records.Pair(pier, MainViewPair{.Label = "Source"}), "Catalogue \u00b7 SMDG");
    // Everport has no operator, so there is no other terminal to name.
    EXPECT_EQ(records.Pair(everport, MainViewPair{.Label = "Also operates"}), "this terminal only");
    EXPECT_EQ(records.Refusal(everport, Action(*page, "action-1")),
              "No line calls here. Nothing can be appointed at this terminal.");
}

TEST_F(TerminalsPageTest, TheNoticeBarSaysWhatASelectedTerminalStillLacks) {
    auto page = Loaded({Pier400(), Unfinished()});
    // The notice follows the selection, so the unfinished terminal has to be selected before the
    // bar is read.
    page->View()->List()->SetSelectedItem(Item(*page, 1));
    const auto& notice = *page->View()->Frame()->NoticeBar();
    EXPECT_EQ(notice.Title(), "Still to complete");
    EXPECT_EQ(notice.Message(),
              "Add the operator, time zone, gate hours in Edit before this terminal is used.");
    // A terminal no line calls at is not handed to the appointments board; one with a line is.
    page->View()->Frame()->ActionInvoked.Raise(std::string("action-1"));
    EXPECT_TRUE(asked.empty());
    page->View()->List()->SetSelectedItem(Item(*page, 0));
    page->View()->Frame()->ActionInvoked.Raise(std::string("action-1"));
    EXPECT_EQ(asked, (std::vector<std::string>{"T-1"}));
    // Selecting and asking for appointments must leave the loaded rows as they were.
    EXPECT_EQ(page->CurrentRows().size(), 2u);
}

TEST_F(TerminalsPageTest, AccountingMissingBlocksTheEditorAndTheCatalogue) {
    // One fault on the list read has to close every way on: the primary button is disabled with
    // the reason as its tooltip, and OpenCatalogue gives no dialog.
    relay.Transport->Fault("ITerminalQueries", "ListAsync", AccountingRefusal());
    auto page = Page();
    page->RequeryAsync().GetResult();
    EXPECT_EQ(page->View()->Frame()->NoticeBar()->Title(), "Accounting not composed");
    EXPECT_FALSE(PrimaryEnabled(*page));
    EXPECT_EQ(page->View()->Frame()->PrimaryButton()->Tooltip(), TerminalsPage::AccountingMissing);
    EXPECT_FALSE(page->OpenCatalogue());
}

TEST_F(TerminalsPageTest, ADeleteTheInstallRefusesIsTheRuleNote) {
    auto page = Loaded({Pier400()});
    // The relay call fails, but the page's own task completes normally and the message ends up in
    // the rule note. A caller therefore gets no exception from a refused delete.
    relay.Transport->Fault("ITerminalCommands", "DeleteAsync",
                           {.Code = "refused", .Message = "Pier 400 still has appointments booked."});
    page->DeleteAsync(Item(*page, 0), nullptr).GetResult();
    EXPECT_EQ(page->View()->Frame()->RuleNote()->Text(), "Pier 400 still has appointments booked.");
}

TEST_F(TerminalsPageTest, Golden) {
    for (const auto& [theme, name] : {std::pair(Vantrel::ThemeData::Light(), "ziverur/terminals-list"),
                                      std::pair(Vantrel::ThemeData::Dark(), "ziverur/terminals-list-dark")}) {
        // The page is built anew for each theme, and the first row is selected so that the drawing
        // includes a selection.
        auto page = Loaded({Pier400(), Unfinished()});
        page->View()->List()->SetSelectedItem(Item(*page, 0));
        auto surface = Drawn(page, 3, 1280, 820, theme);
        EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, name));
    }
}

// ---- cities ----------------------------------------------------------------------------------------

CityView Houston() {
    // Houston is the included city: it is there because it was added individually, which changes
    // the wording of its exclude action.
    CityView row;
    row.City = ServiceAreaCity{.PlaceGeoid = "4835000",
                               .Name = "Houston",
                               .State = "TX",
                               .County = "Harris County",
                               .CbsaTitle = "Houston-Pasadena-The Woodlands, TX",
                               .Locode = "USHOU"};
    row.Reasons = vt::ReadOnlyList<std::string>({"added individually"});
    std::vector<CityCode> codes;
    // Makes the codes 77010 to 77021. The first three, 77010 to 77012, have a holder, which is
    // where "3 of 12" comes from.
    for (int i = 0; i < 12; ++i)
        codes.push_back(CityCode{.PostalCode = "770" + std::to_string(10 + i),
                                 .HeldBy = i < 3 ? std::optional<std::string>("Z-1") : std::nullopt});
    row.Codes = vt::ReadOnlyList<CityCode>(std::move(codes));
    return row;
}

CityView Channelview() {
    // Channelview is the opposite case: excluded, a CDP and without postal codes. Its county lacks
    // the word County, yet both summaries must say "Harris County" exactly once.
    CityView row;
    row.City = ServiceAreaCity{
        .PlaceGeoid = "4814236", .Name = "Channelview", .State = "TX", .County = "Harris", .IsCdp = true};
    row.Reasons = vt::ReadOnlyList<std::string>({"market Houston"});
    row.Excluded = true;
    return row;
}

// Cities arrive inside a listing, not as a bare array, because the answer also carries the rule
// count and the edition.
std::string Listing(std::vector<CityView> rows) {
    CityListing listing;
    listing.Rows = vt::ReadOnlyList<CityView>(std::move(rows));
    listing.Rules = 3;
    listing.Edition = "2024";
    return Write(listing);
}

class CitiesPageTest : public ScreenTest {
protected:
    // Only canResolve varies; storing rules is possible in both cases. That lets a test see the
    // effect of the missing reference database alone.
    std::shared_ptr<CitiesPage> Page(bool canResolve = true) {
        relay.Transport->Value("IServiceAreaQueries", "ReachAsync",
                               canResolve ? R"({"canStore":true,"canResolve":true})"
                                          : R"({"canStore":true,"canResolve":false})");
        auto page = std::make_shared<CitiesPage>(
            std::make_shared<CityQueriesRelayClient>(relay.Client),
            std::make_shared<CityCommandsRelayClient>(relay.Client),
            std::make_shared<ServiceAreaQueriesRelayClient>(relay.Client),
            std::make_shared<ServiceAreaCommandsRelayClient>(relay.Client),
            std::make_shared<ServiceAreaCitiesRelayClient>(relay.Client), Contracts());
        // The load that Loaded starts itself is not collected here. The refused-write test depends
        // on that when it expects exactly one task.
        page->Working.Add([this](const vt::Task<>& task) { work.push_back(task); });
        return page;
    }
    // Waits for the list to arrive, so the caller can use Item at once. The answer has to be
    // scripted before RequeryAsync.
    std::shared_ptr<CitiesPage> Loaded(bool canResolve = true) {
        relay.Transport->Value("ICityQueries", "ListAsync", Listing({Houston(), Channelview()}));
        auto page = Page(canResolve);
        page->RequeryAsync().GetResult();
        return page;
    }
    // The index is not checked, so it must lie within the rows currently shown, which a segment
    // filter can reduce.
    static Vantrel::ViewItem Item(CitiesPage& page, size_t i) { return page.View()->List()->Items()[i]; }
    std::vector<vt::Task<>> work;
};

TEST_F(CitiesPageTest, CellsSummariesAndActionsReadTheCity) {
    auto page = Loaded();
    auto& records = page->Adapter();
    const auto houston = Item(*page, 0), channelview = Item(*page, 1);
    // The single IsCdp flag decides the wording of both the kind and the lsad cell.
    EXPECT_EQ(records.Cell(channelview, "kind"), "Unincorporated");
    EXPECT_EQ(records.Cell(channelview, "lsad"), "CDP");
    // With no postal codes the cell has its own phrase and does not read "0 of 0".
    EXPECT_EQ(records.Cell(channelview, "heldBy"), "owns nothing");
    EXPECT_EQ(records.Cell(houston, "heldBy"), "3 of 12");
    // An excluded city still tells what would otherwise bring it in, both in this cell and in its
    // summary.
    EXPECT_EQ(records.Cell(channelview, "reason"), "Excluded \u00b7 was market Houston");
    EXPECT_EQ(records.Tone(channelview, "reason"), Vantrel::StatusTone::Neutral);
    EXPECT_EQ(records.Summary(houston),
              "Incorporated place in Harris County, 12 postal codes. In through added individually.");
    EXPECT_EQ(records.Summary(channelview), "Census-designated place in Harris County, 0 postal codes. "
                                            "Excluded; market Houston would bring it in.");
    // The label passed in is Exclude, but a city that was added individually is taken out by
    // removing that addition, so the records answer Remove.
    EXPECT_EQ(records.ActionLabel(houston, {.Name = "action-0", .Label = "Exclude"}), "Remove");
    // The two actions mirror each other: action-0 is refused for a city already excluded and
    // action-1 for one already inside.
    EXPECT_EQ(records.Refusal(channelview, {.Name = "action-0"}),
              "Already excluded. Include brings it back.");
    EXPECT_EQ(records.Refusal(houston, {.Name = "action-1"}),
              "Inside the service area. Exclude takes it out.");
    // Being excluded is not enough to name who did it; Channelview carries no such detail, so the
    // pair is a dash.
    EXPECT_EQ(records.Pair(channelview, MainViewPair{.Label = "Excluded by"}), "\u2014");
    // Blank search text matches. Otherwise a postal code has to begin with the text: "77" starts
    // 77010, while "01" occurs only in the middle of it and finds nothing.
    EXPECT_TRUE(records.Matches(houston, "  "));
    EXPECT_TRUE(records.Matches(houston, "77"));
    EXPECT_FALSE(records.Matches(houston, "01"));
    // The edition comes from the loaded listing, so it is known even when no items are passed.
    EXPECT_EQ(records.Derived("edition", {}), "2024");
}

TEST_F(CitiesPageTest, TheSegmentFilterLeavesTheCountAlone) {
    auto page = Loaded();
    // One of the two rows passes the segment. AllRows still holds both, so the filter hides rows
    // from the list without dropping them from the page.
    page->View()->Strip()->Segments()->SetSelectedIndex(1);
    ASSERT_EQ(page->View()->List()->Items().size(), 1u);
    EXPECT_EQ(page->Adapter().Derived("count", {}), "1");
    EXPECT_EQ(page->AllRows().size(), 2u);
}

TEST_F(CitiesPageTest, AddingACityNeedsARuleStoreAndAReferenceDatabase) {
    auto page = Loaded(false);
    // The checks in the loop run only when the command exists. Without this flag a renamed or
    // missing command would let the test pass unnoticed.
    bool found = false;
    for (const auto& item : page->View()->Frame()->HeaderCommands()->Items())
        if (item->Name() == CitiesPage::CatalogueCommand) {
            found = true;
            EXPECT_FALSE(item->IsEnabled());
            EXPECT_EQ(item->Tooltip(), CitiesPage::CatalogueNeeds);
        }
    EXPECT_TRUE(found);
    // OpenCatalogue refuses on its own, so a caller that bypasses the disabled command gets no
    // dialog either. With canResolve true the same call yields one.
    EXPECT_FALSE(page->OpenCatalogue());
    EXPECT_TRUE(Loaded(true)->OpenCatalogue());
}

TEST_F(CitiesPageTest, ARefusedWriteIsTheRuleNoteAndDoesNotReload) {
    auto page = Loaded();
    // Counted before the action, because loading the page has already read the list once.
    const auto lists = CallsTo("ListAsync").size();
    // The command answers with a sentence when it refuses, so this is a plain value and not a
    // fault.
    relay.Transport->Value("ICityCommands", "ExcludeAsync", "\"Houston anchors a radius rule.\"");
    page->View()->List()->SetSelectedItem(Item(*page, 0));
    page->View()->Frame()->ActionInvoked.Raise(std::string("action-0"));
    // An assertion and not an expectation, since the next step indexes the first task.
    ASSERT_EQ(work.size(), 1u);
    work[0].GetResult();
    EXPECT_EQ(page->View()->Frame()->RuleNote()->Text(), "Houston anchors a radius rule.");
    // A refused write has changed nothing, so reading the list again would be wasted work.
    EXPECT_EQ(CallsTo("ListAsync").size(), lists);
}

TEST_F(CitiesPageTest, AMissingPostalDirectoryIsTheEmptyListsSentence) {
    relay.Transport->Fault("ICityQueries", "ListAsync",
                           {.Code = "refused",
                            .Message = "No postal-code directory on this install.",
                            .Type = "Vantrel.Ziverur.Application.PostalCodeDirectoryUnavailableException"});
    // Page is used in place of Loaded, because Loaded would script a successful list over the
    // fault.
    auto page = Page();
    page->RequeryAsync().GetResult();
    EXPECT_EQ(page->View()->List()->EmptyMessage(), "No postal-code directory on this install.");
}

TEST_F(CitiesPageTest, Golden) {
    for (const auto& [theme, name] : {std::pair(Vantrel::ThemeData::Light(), "ziverur/cities-list"),
                                      std::pair(Vantrel::ThemeData::Dark(), "ziverur/cities-list-dark")}) {
        auto page = Loaded();
        // The selected city is the included one.
        page->View()->List()->SetSelectedItem(Item(*page, 0));
        auto surface = Drawn(page, 3, 1280, 820, theme);
        EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, name));
    }
}

// ---- the catalogue dialog over its page --------------------------------------------------------------

TEST_F(TerminalsPageTest, CatalogueDialogGolden) {
    // The answer is built from the application's own types and then written as JSON, so its shape
    // follows those types when they change.
    TerminalCataloguePage answer;
    std::vector<CatalogueTerminalRow> rows;
    const char* names[] = {"APM Terminals Pier 400", "Everport Terminal Services", "Fenix Marine Services",
                           "TraPac Los Angeles"};
    // Gives ids S-0 to S-3 and codes Y700 to Y703. The first row is already in the list and the
    // last would bring its port along, so the image covers both of these states beside two plain
    // rows.
    for (int i = 0; i < 4; ++i)
        rows.push_back(CatalogueTerminalRow{.Entry = CatalogueTerminal{.Id = "S-" + std::to_string(i),
                                                                       .Locode = "USLAX",
                                                                       .Code = "Y" + std::to_string(700 + i),
                                                                       .Name = names[i],
                                                                       .Operator = "Operator"},
                                            .InList = i == 0,
                                            .AddsPort = i == 3});
    answer.Rows = vt::ReadOnlyList<CatalogueTerminalRow>(std::move(rows));
    // Total and InYourList are not derived from the rows. They have to be changed together with
    // the loop above, or the footer will contradict the grid.
    answer.Total = 4;
    answer.InYourList = 1;
    // One answer serves the dialog in both themes.
    relay.Transport->Value("ITerminalQueries", "CatalogueAsync", Write(answer));
    for (const auto& [theme, name] :
         {std::pair(Vantrel::ThemeData::Light(), "ziverur/terminal-catalogue"),
          std::pair(Vantrel::ThemeData::Dark(), "ziverur/terminal-catalogue-dark")}) {
        auto page = Loaded({Pier400()});
        // The scene is put together by hand because the dialog is opened and ticked between
        // renders, and the same scene then has to go on rendering.
        auto scene = std::make_shared<Vantrel::UiScene>();
        scene->SetTheme(theme);
        auto root = std::make_shared<Vantrel::Panel>();
        root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
        // The page takes the root's bounds, so the root must be sized first.
        page->SetBounds(root->Bounds());
        root->Children().Add(page);
        scene->SetRoot(root);
        auto surface = Vantrel::Gfx::Surface::MakeRaster(1280, 820, 1);
        scene->Render(surface->GetCanvas(), 1.0f / 60);
        auto dialog = page->OpenCatalogue();
        ASSERT_TRUE(dialog);
        // The grid's rows arrive with these tasks; picking the third item before they finish would
        // index an empty list.
        for (auto& task : work)
            task.GetResult();
        // The fixture outlives one pass of the loop, so clearing keeps the second theme from
        // waiting on the first dialog's tasks.
        work.clear();
        // The third row is neither in the list nor adding a port, so ticking it changes only the
        // picked count.
        dialog->Body()->Grid()->SetTicked(dialog->Body()->Grid()->Items()[2], true);
        // Past the dialog's entrance.
        for (int i = 0; i < 20; ++i)
            scene->Render(surface->GetCanvas(), 0.1f);
        // Four rows are shown, the tick makes one picked, and the last figure matches InYourList.
        // The text is checked before the image so that a wrong count is reported in words.
        EXPECT_EQ(dialog->FooterText(), "4 shown \u00b7 1 picked \u00b7 1 already in your list");
        EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, name));
    }
}

} // namespace
} // namespace ziverur_tests
