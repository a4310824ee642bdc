/*
 * Drives the place, terminal and city catalogue dialogs against canned answers and checks what
 * they show, keep picked and send. A test sets answers or faults on relay.Transport, builds a
 * dialog, loads or searches it, ticks grid rows and calls Add. The dialog hands its commit task to
 * Working and raises Committed when something was stored; the fixtures gather both in work and
 * committed, so results are checked after RunWork has finished the tasks. One terminal test
 * replaces the relay client with a port it answers by hand, to control the order of answers. The
 * golden tests render a dialog in both themes and compare the pictures.
 */
#include "ScreenFixture.h"

#include "Ziverur/Application/PlaceCommandsRelayClient.h"
#include "Ziverur/Application/PlaceQueriesRelayClient.h"
#include "Ziverur/Application/ServiceAreaCitiesRelayClient.h"
#include "Ziverur/Application/ServiceAreaCommandsRelayClient.h"
#include "Ziverur/Application/ServiceAreaQueriesRelayClient.h"
#include "Ziverur/Application/TerminalCommandsRelayClient.h"
#include "Ziverur/Application/TerminalQueriesRelayClient.h"
#include "Ziverur/Presentation/CityCatalogueDialog.h"
#include "Ziverur/Presentation/PlaceCatalogueDialog.h"
#include "Ziverur/Presentation/TerminalCatalogueDialog.h"

#include "TestSupport/GoldenImage.h"

#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/exception.h"
#include "vt/task_core.h"

#include <deque>

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using namespace Vantrel::Ziverur::Presentation;
using Vantrel::ViewItem;

// Numbers from 0 to 899 give three digits, so a two-letter country yields a five-character code:
// Entry(3) is USP103 and Entry(50) is USP150. Tests name rows by these codes when they check
// picks.
LocodeEntry Entry(int i, std::string country = "US") {
    // Braced initializers run left to right, so Locode has read country before the Country
    // initializer moves it away. Swapping the two would build the code from a moved-from string.
    return LocodeEntry{.Locode = country + "P" + std::to_string(100 + i),
                       .Name = "Place " + std::to_string(i),
                       .Country = std::move(country),
                       .Functions = LocodeFunctions::Port};
}

// A page of `count` catalogue rows numbered from `first`; the first `inList` of them already listed.
std::string PlacePage(int first, int count, int64_t total, int inList = 0) {
    // inList counts from the start of this page, not of the catalogue: PlacePage(50, 50, 120)
    // marks none of USP150 to USP199, whatever page 1 had marked.
    PlaceCataloguePage page;
    std::vector<CatalogueRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(CatalogueRow{.Entry = Entry(first + i), .InList = i < inList});
    page.Rows = vt::ReadOnlyList<CatalogueRow>(std::move(rows));
    // Independent of count, so a page of 50 rows can report 120 entries and leave the dialog
    // something to page through.
    page.Total = total;
    page.InYourList = inList;
    return Write(page);
}

class PlaceCatalogueTest : public ScreenTest {
protected:
    // The answer to an add command: the places the install says it stored. The codes come from
    // Entry, so they match the rows of PlacePage; AddedPlaces(0, 3) names USP100 to USP102. An
    // answer shorter than the picks stands for a partial add.
    static std::string AddedPlaces(int first, int count) {
        std::vector<Place> places;
        for (int i = 0; i < count; ++i)
            places.push_back(Place{.Locode = Entry(first + i).Locode, .Name = Entry(first + i).Name});
        return ListJson(places);
    }
    // Both handlers capture the fixture, so the dialog must not raise these events after the test
    // has ended.
    std::shared_ptr<PlaceCatalogueDialog> Dialog() {
        auto dialog = PlaceCatalogueDialog::Create(std::make_shared<PlaceQueriesRelayClient>(relay.Client),
                                                   std::make_shared<PlaceCommandsRelayClient>(relay.Client));
        // Only keeps the task. A test can therefore look at the dialog between Add and the end of
        // its commit, and decide whether a failure is expected.
        dialog->Working.Add([this](const vt::Task<>& task) { work.push_back(task); });
        dialog->Committed.Add(
            [this](const vt::ReadOnlyList<Place>& places) { committed.push_back(places.size()); });
        return dialog;
    }
    // Every answer has to be in place before LoadAsync, which is run to its end here. The answers
    // stay in force for later calls until a test sets another for the same method, which is why
    // paging tests replace CatalogueAsync before they ask for a page.
    std::shared_ptr<PlaceCatalogueDialog> Loaded(int rows = 50, int64_t total = 120, int inList = 0) {
        relay.Transport->Value("IPlaceQueries", "HomeCountryAsync", "\"US\"");
        relay.Transport->Value(
            "IPlaceQueries", "CountryChoicesAsync",
            R"json([{"code":"US","name":"United States of America (the)"},{"code":"NL","name":"Netherlands"}])json");
        relay.Transport->Value("IPlaceQueries", "ListReferenceAsync", R"({"entries":[],"total":104500})");
        relay.Transport->Value("IPlaceQueries", "CatalogueAsync", PlacePage(0, rows, total, inList));
        auto dialog = Dialog();
        dialog->LoadAsync().GetResult();
        return dialog;
    }
    // The grid's own rows for the page shown now. An index means another entry after paging, so
    // fetch the rows again rather than keep one from an earlier page.
    static std::vector<ViewItem>& Items(CatalogueDialog& dialog) { return dialog.Body()->Grid()->Items(); }
    // Ticks the half-open range from..to of the shown page: Tick(dialog, 2, 5) ticks rows 2, 3 and
    // 4. The grid must hold at least `to` rows.
    static void Tick(CatalogueDialog& dialog, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            dialog.Body()->Grid()->SetTicked(Items(dialog)[i], true);
    }
    // Finishes the commits gathered so far. A failed commit throws out of GetResult and leaves
    // work uncleared, so a test that expects a failure takes the task from work itself.
    void RunWork() {
        // The size is read again on each pass, so a task added while an earlier one finishes is
        // run as well.
        for (size_t i = 0; i < work.size(); ++i)
            work[i].GetResult();
        work.clear();
    }
    std::vector<vt::Task<>> work;
    // One entry per Committed event, holding how many items it carried: {3, 2} means two commits,
    // of three and then two places. The city dialog's event carries no list and is recorded as 0,
    // so there only the size of this vector tells anything.
    std::vector<size_t> committed;
};

TEST_F(PlaceCatalogueTest, LoadsTheFiltersAndAsksForTheFirstPageHomeCountryFirst) {
    auto dialog = Loaded();
    // The filter keeps the country's name as the directory gives it, article included; CountryName
    // below is what shortens it.
    EXPECT_EQ(dialog->Countries()->Items(),
              (std::vector<std::string>{"All countries", "US \u00b7 United States of America (the)",
                                        "NL \u00b7 Netherlands"}));
    auto calls = CallsTo("CatalogueAsync");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].ArgsJson.find("\"skip\":0"), std::string::npos) << calls[0].ArgsJson;
    EXPECT_NE(calls[0].ArgsJson.find("\"take\":50"), std::string::npos);
    // The home country reaches the query as the one to list first. It is no filter: the page is
    // still drawn from all countries.
    EXPECT_NE(calls[0].ArgsJson.find("\"firstCountry\":\"US\""), std::string::npos);
    // This total comes from ListReferenceAsync, with thousands grouped, and not from the 120 that
    // the catalogue page reports.
    EXPECT_NE(dialog->Body()->Lead()->Text().find("104,500 places on the UN/LOCODE list"), std::string::npos);
    EXPECT_EQ(Items(*dialog).size(), 50u);
    // A name ending in the parenthesised article loses it; a code the list does not hold shows itself.
    EXPECT_EQ(dialog->CountryName("US"), "United States of America");
    EXPECT_EQ(dialog->CountryName("ZZ"), "ZZ");
    // 120 entries at 50 a page make two full pages and one of 20, so the count rounds up to 3.
    EXPECT_EQ(dialog->Body()->Pager()->PageCount(), 3);
    // The place dialog has no such column, and an unknown column key throws instead of giving an
    // empty cell.
    EXPECT_THROW(dialog->Cell(Items(*dialog)[0], "port"), vt::ArgumentOutOfRangeException);
}

TEST_F(PlaceCatalogueTest, PagesAskFromTheirFirstEntryAndAPageBelowOneIsTheFirst) {
    auto dialog = Loaded();
    // skip is (page - 1) * 50, so page 3 starts at 100. Pages 0 and -4 are raised to 1 first;
    // otherwise they would ask for negative offsets.
    for (const auto& [page, skip] : std::vector<std::pair<int, const char*>>{
             {3, "\"skip\":100"}, {0, "\"skip\":0"}, {-4, "\"skip\":0"}}) {
        // The canned answer is the same for each page, so only the request is checked here,
        // through the last recorded call.
        dialog->ShowPageAsync(page).GetResult();
        EXPECT_NE(CallsTo("CatalogueAsync").back().ArgsJson.find(skip), std::string::npos) << page;
    }
    EXPECT_EQ(dialog->Page(), 1);
}

// Picks are held by the dialog apart from the grid's rows, which are replaced with every page. The
// footer compares the picks with the rows shown to say how many are out of sight.
TEST_F(PlaceCatalogueTest, PicksSurvivePagingAndTheFooterCountsThoseNotShown) {
    auto dialog = Loaded(50, 120, 2);
    // Rows already in the list are ticked and cannot be unticked; they are no picks.
    auto& grid = *dialog->Body()->Grid();
    EXPECT_TRUE(grid.IsTicked(Items(*dialog)[0]));
    EXPECT_FALSE(grid.MayTick(Items(*dialog)[0]));
    // Rows 0 and 1 are in the list already, so the picks are USP102, USP103 and USP104.
    Tick(*dialog, 2, 5);
    EXPECT_EQ(dialog->PickCount(), 3);
    EXPECT_EQ(dialog->FooterText(), "50 shown \u00b7 3 picked \u00b7 2 already in your list");
    EXPECT_EQ(dialog->Body()->AddButton()->Text(), "Add 3 places");

    relay.Transport->Value("IPlaceQueries", "CatalogueAsync", PlacePage(50, 50, 120));
    dialog->ShowPageAsync(2).GetResult();
    // This page holds USP150 to USP199, so none of the three picks is on it. The count of places
    // already listed follows the page shown and falls to 0.
    EXPECT_EQ(dialog->FooterText(), "50 shown \u00b7 3 picked (3 not shown) \u00b7 0 already in your list");
    Tick(*dialog, 0, 1);
    // The button counts picks from all pages: three from page 1 and USP150 from this one.
    EXPECT_EQ(dialog->Body()->AddButton()->Text(), "Add 4 places");

    relay.Transport->Value("IPlaceQueries", "CatalogueAsync", PlacePage(0, 50, 120, 2));
    dialog->ShowPageAsync(1).GetResult();
    // These are fresh rows for the same codes; their ticks have to be put back from the picks.
    for (size_t i = 2; i < 5; ++i)
        EXPECT_TRUE(grid.IsTicked(Items(*dialog)[i])) << i;
    EXPECT_FALSE(grid.IsTicked(Items(*dialog)[5]));
    // Four picks less the three on this page leaves USP150 as the one not shown.
    EXPECT_EQ(dialog->FooterText(), "50 shown \u00b7 4 picked (1 not shown) \u00b7 2 already in your list");

    // Cancelling drops the picks, including those on other pages.
    dialog->Cancel();
    EXPECT_EQ(dialog->PickCount(), 0);
}

TEST_F(PlaceCatalogueTest, WhatTheInstallDidNotAddStaysPickedAndTheDialogSaysSo) {
    auto dialog = Loaded();
    Tick(*dialog, 0, 5);
    // Five places are sent and three come back, so USP103 and USP104 are the ones that must stay
    // picked.
    relay.Transport->Value("IPlaceCommands", "AddFromCatalogueAsync", AddedPlaces(0, 3));
    dialog->Add();
    RunWork();
    EXPECT_EQ(dialog->PickCount(), 2);
    EXPECT_TRUE(dialog->Picks().IsPicked(Entry(3).Locode));
    EXPECT_EQ(dialog->FooterText(), "The install added 3 of 5 places; the 2 still ticked were not added.");
    EXPECT_EQ(committed, (std::vector<size_t>{3})) << "the list still reloads for what was added";

    // The second Add needs no new ticks: what was left over is sent again, and this answer covers
    // both.
    relay.Transport->Value("IPlaceCommands", "AddFromCatalogueAsync", AddedPlaces(3, 2));
    dialog->Add();
    RunWork();
    EXPECT_EQ(dialog->PickCount(), 0);
    EXPECT_EQ(committed, (std::vector<size_t>{3, 2}));
}

// Fifty picks go out at once; the fifty-first brings in the confirmation. A page holds 50 rows, so
// the test needs a second page to pass the limit.
TEST_F(PlaceCatalogueTest, MoreThanFiftyPicksAreConfirmedBeforeAnythingIsSent) {
    auto dialog = Loaded();
    Tick(*dialog, 0, 50);
    relay.Transport->Value("IPlaceQueries", "CatalogueAsync", PlacePage(50, 50, 120));
    dialog->ShowPageAsync(2).GetResult();
    Tick(*dialog, 0, 1);
    relay.Transport->Value("IPlaceCommands", "AddFromCatalogueAsync", AddedPlaces(0, 51));
    // The first press only changes the dialog's state: no task is handed to Working and no command
    // reaches the transport.
    dialog->Add();
    EXPECT_TRUE(dialog->Confirming());
    EXPECT_TRUE(work.empty());
    EXPECT_TRUE(CallsTo("AddFromCatalogueAsync").empty());
    EXPECT_EQ(dialog->FooterText(), "Add all 51? Press Add 51 places again to send them.");
    dialog->Add();
    RunWork();
    // All 51 picks travel in a single call, not split at the limit of 50.
    EXPECT_EQ(CallsTo("AddFromCatalogueAsync").size(), 1u);
}

TEST_F(PlaceCatalogueTest, AFailedAddKeepsThePicksAndSaysWhy) {
    auto dialog = Loaded();
    Tick(*dialog, 0, 2);
    relay.Transport->Fault("IPlaceCommands", "AddFromCatalogueAsync", Unreachable("The install went away."));
    dialog->Add();
    // Must stop the test on failure, since the next line indexes work[0].
    ASSERT_EQ(work.size(), 1u);
    // The fault comes out through the commit task as well as in the footer, so whoever listens to
    // Working sees the failure too. RunWork would let it escape the test.
    EXPECT_ANY_THROW(work[0].GetResult());
    EXPECT_EQ(dialog->PickCount(), 2);
    // The dialog has to leave its committing state after a failure and enable the button again;
    // otherwise the kept picks could not be sent a second time.
    EXPECT_FALSE(dialog->Committing());
    EXPECT_TRUE(dialog->Body()->AddButton()->IsEnabled());
    EXPECT_NE(dialog->FooterText().find("The install went away."), std::string::npos);
}

// Missing directories are an expected state, not an error for the caller: LoadAsync finishes
// without throwing although these calls are refused.
TEST_F(PlaceCatalogueTest, AnInstallWithoutTheDirectoryOpensWithItsSentence) {
    relay.Transport->Fault("IPlaceQueries", "HomeCountryAsync",
                           {.Code = "refused",
                            .Message = "No UN/LOCODE directory here.",
                            .Type = "Vantrel.Ziverur.Application.LocodeDirectoryUnavailableException"});
    relay.Transport->Fault("IPlaceQueries", "CountryChoicesAsync",
                           {.Code = "refused",
                            .Message = "No country directory here.",
                            .Type = "Vantrel.Ziverur.Application.CountryDirectoryUnavailableException"});
    relay.Transport->Fault("IPlaceQueries", "CatalogueAsync",
                           {.Code = "refused",
                            .Message = "No UN/LOCODE directory here.",
                            .Type = "Vantrel.Ziverur.Application.LocodeDirectoryUnavailableException"});
    auto dialog = Dialog();
    dialog->LoadAsync().GetResult();
    // Without country choices the filter still offers its fixed first entry.
    EXPECT_EQ(dialog->Countries()->Items(), (std::vector<std::string>{"All countries"}));
    EXPECT_TRUE(Items(*dialog).empty());
    // Two different sentences were refused with; the footer shows the one about the catalogue, not
    // the one about countries.
    EXPECT_EQ(dialog->FooterText(), "No UN/LOCODE directory here.");
    EXPECT_FALSE(dialog->Body()->AddButton()->IsEnabled());
}

// ---- terminals -------------------------------------------------------------------------------------

// A terminal queries port whose catalogue answers wait until the test gives them.
class PendingTerminals final : public ITerminalQueries {
public:
    // A finished task with an empty value, for the questions the ordering test has no interest in.
    template <class T> static vt::Task<T> None() { return vt::Task<T>::FromResult(T{}); }
    vt::Task<vt::ReadOnlyList<TerminalRow>> ListAsync(vt::CancellationToken) override {
        return None<vt::ReadOnlyList<TerminalRow>>();
    }
    vt::Task<vt::ReadOnlyList<OrganizationSummary>> OperatorChoicesAsync(vt::CancellationToken) override {
        return None<vt::ReadOnlyList<OrganizationSummary>>();
    }
    vt::Task<vt::ReadOnlyList<ContactChoice>> GateContactChoicesAsync(std::string,
                                                                      vt::CancellationToken) override {
        return None<vt::ReadOnlyList<ContactChoice>>();
    }
    vt::Task<std::optional<std::string>> GatePhoneAsync(std::string, vt::CancellationToken) override {
        return None<std::optional<std::string>>();
    }
    vt::Task<vt::ReadOnlyList<Place>> PortChoicesAsync(vt::CancellationToken) override {
        return None<vt::ReadOnlyList<Place>>();
    }
    // Records the search text and offset as "text@skip", then returns a task that stays open until
    // the test completes the matching entry of Pending. Pending[n] answers Asked[n].
    vt::Task<TerminalCataloguePage> CatalogueAsync(std::string text, CataloguePorts, int32_t skip, int32_t,
                                                   vt::CancellationToken) override {
        Asked.push_back(text + "@" + std::to_string(skip));
        Pending.emplace_back();
        return Pending.back().Task();
    }
    std::vector<std::string> Asked;
    // A deque grows at its end without moving its elements, so a completion source stays where it
    // is when a later request adds another.
    std::deque<vt::TaskCompletionSource<TerminalCataloguePage>> Pending;
};

TerminalCataloguePage TerminalPage(std::vector<std::string> names, int64_t total) {
    // The second row alone is marked as adding a port, so a page built from one name has no such
    // row. Ids are "T-" plus the name, which lets tests name a pick directly.
    std::vector<CatalogueTerminalRow> rows;
    for (size_t i = 0; i < names.size(); ++i)
        rows.push_back(CatalogueTerminalRow{.Entry = CatalogueTerminal{.Id = "T-" + names[i],
                                                                       .Locode = "USLAX",
                                                                       .Code = "C" + std::to_string(i),
                                                                       .Name = names[i]},
                                            .InList = false,
                                            .AddsPort = i == 1});
    return TerminalCataloguePage{.Rows = vt::ReadOnlyList<CatalogueTerminalRow>(std::move(rows)),
                                 .Total = total};
}

class TerminalCatalogueTest : public PlaceCatalogueTest {
protected:
    // Uses the relay client unless a test passes its own queries; the commands go through the
    // relay in both cases.
    std::shared_ptr<TerminalCatalogueDialog> Terminals(std::shared_ptr<ITerminalQueries> queries = nullptr) {
        if (!queries) queries = std::make_shared<TerminalQueriesRelayClient>(relay.Client);
        auto dialog = std::make_shared<TerminalCatalogueDialog>(
            queries, std::make_shared<TerminalCommandsRelayClient>(relay.Client));
        dialog->Working.Add([this](const vt::Task<>& task) { work.push_back(task); });
        dialog->Committed.Add(
            [this](const vt::ReadOnlyList<Terminal>& added) { committed.push_back(added.size()); });
        return dialog;
    }
};

TEST_F(TerminalCatalogueTest, OnlyTheLatestRequestIsShownWhateverOrderTheAnswersCome) {
    auto queries = std::make_shared<PendingTerminals>();
    auto dialog = Terminals(queries);
    // The tasks are kept and not waited for, because neither can finish before its answer is given
    // below.
    auto first = dialog->ShowPageAsync(1);
    // The blanks around the text are trimmed before it is sent, which is why Asked holds "Pier@0".
    auto search = dialog->SearchAsync("  Pier ");
    // The newer request is answered first and the older one after it. Were the last answer to win,
    // the grid would end with Fenix and TraPac.
    queries->Pending[1].TrySetResult(TerminalPage({"Pier 400"}, 1));
    queries->Pending[0].TrySetResult(TerminalPage({"Fenix", "TraPac"}, 2));
    // The overtaken request still completes, though its rows are dropped, so a caller waiting for
    // it is not left hanging.
    first.GetResult();
    search.GetResult();
    EXPECT_EQ(queries->Asked, (std::vector<std::string>{"@0", "Pier@0"}));
    ASSERT_EQ(Items(*dialog).size(), 1u);
    EXPECT_EQ(TerminalCatalogueDialog::Cell(Items(*dialog)[0], "terminal"), "Pier 400");
}

TEST_F(TerminalCatalogueTest, TerminalsTheInstallPassedOverStayPicked) {
    relay.Transport->Value("ITerminalQueries", "CatalogueAsync",
                           Write(TerminalPage({"Fenix", "TraPac", "Pier 400"}, 3)));
    auto dialog = Terminals();
    dialog->ShowPageAsync(1).GetResult();
    EXPECT_EQ(TerminalCatalogueDialog::Cell(Items(*dialog)[1], "tag"), "adds port");
    Tick(*dialog, 0, 3);
    // The stored terminal has its own Id "1"; what ties it to the pick is CatalogueId "T-Fenix".
    // Matching on Id would leave all three picked.
    relay.Transport->Value(
        "ITerminalCommands", "AddFromCatalogueAsync",
        ListJson(std::vector<Terminal>{{.Id = "1", .Name = "Fenix", .CatalogueId = "T-Fenix"}}));
    dialog->Add();
    RunWork();
    EXPECT_EQ(dialog->PickCount(), 2);
    EXPECT_FALSE(dialog->Picks().Has("T-Fenix"));
    EXPECT_EQ(dialog->FooterText(), "The install added 1 of 3 terminals; the 2 still ticked were not added.");
    EXPECT_EQ(committed, (std::vector<size_t>{1}));
}

TEST_F(TerminalCatalogueTest, WithoutACatalogueTheGridIsEmptyWithTheInstallsSentence) {
    relay.Transport->Fault("ITerminalQueries", "CatalogueAsync",
                           {.Code = "refused",
                            .Message = "This install keeps no terminal catalogue.",
                            .Type = "Vantrel.Ziverur.Application.TerminalCatalogueUnavailableException"});
    auto dialog = Terminals();
    dialog->ShowPageAsync(1).GetResult();
    EXPECT_TRUE(Items(*dialog).empty());
    EXPECT_EQ(dialog->FooterText(), "This install keeps no terminal catalogue.");
    // The grid keeps its usual hint about the port filter; the reason for the refusal is told in
    // the footer alone.
    EXPECT_EQ(dialog->Body()->Grid()->EmptyMessage(),
              "No catalogue terminal at a port in your list. Try All ports.");
    // A terminal dialog without commands is refused on construction, unlike the city dialog, which
    // accepts null and stays read-only.
    EXPECT_THROW(TerminalCatalogueDialog(std::make_shared<TerminalQueriesRelayClient>(relay.Client), nullptr),
                 vt::ArgumentNullException);
}

// ---- cities ----------------------------------------------------------------------------------------

ServiceAreaCity City(std::string geoid, std::string name, std::string county, bool cdp = false) {
    return ServiceAreaCity{.PlaceGeoid = std::move(geoid),
                           .Name = std::move(name),
                           .State = "TX",
                           .County = std::move(county),
                           .IsCdp = cdp};
}

class CityCatalogueTest : public PlaceCatalogueTest {
protected:
    // Without commands the dialog can search and tick but has nothing to store with.
    std::shared_ptr<CityCatalogueDialog> Cities(bool withCommands = true) {
        auto dialog = std::make_shared<CityCatalogueDialog>(
            std::make_shared<ServiceAreaQueriesRelayClient>(relay.Client),
            withCommands ? std::make_shared<ServiceAreaCommandsRelayClient>(relay.Client) : nullptr,
            std::make_shared<ServiceAreaCitiesRelayClient>(relay.Client));
        dialog->Working.Add([this](const vt::Task<>& task) { work.push_back(task); });
        dialog->Committed.Add([this] { committed.push_back(0); });
        return dialog;
    }
    // Sets up one place of each kind: Houston is inside the service area, Pasadena is excluded
    // from it and Channelview is neither. Channelview's county is spelt in lower case, which the
    // county filter test relies on.
    void Found() {
        relay.Transport->Value("IServiceAreaCities", "SearchAsync",
                               ListJson(std::vector<ServiceAreaCity>{
                                   City("1", "Houston", "Harris"), City("2", "Pasadena", "Harris"),
                                   City("3", "Channelview", "harris", true)}));
        ServiceAreaListing listing;
        listing.Cities = vt::ReadOnlyList<ServiceAreaMember>(
            std::vector<ServiceAreaMember>{{.City = City("1", "Houston", "Harris")}});
        listing.Excluded =
            vt::ReadOnlyList<ServiceAreaCity>(std::vector<ServiceAreaCity>{City("2", "Pasadena", "Harris")});
        relay.Transport->Value("IServiceAreaQueries", "ListAsync", Write(listing));
    }
};

TEST_F(CityCatalogueTest, ABlankSearchAsksNothingAndClearsTheGrid) {
    auto dialog = Cities();
    dialog->SearchAsync("   ").GetResult();
    // No call at all, so neither the search nor the service area listing is asked for a text that
    // is blank once trimmed.
    EXPECT_TRUE(relay.Transport->Calls().empty());
    EXPECT_EQ(dialog->Body()->Grid()->EmptyMessage(), "Search a city or a LOCODE to list census places.");
}

TEST_F(CityCatalogueTest, AnExcludedPlaceIsMarkedAndTickingItRemovesItsExclude) {
    Found();
    auto dialog = Cities();
    dialog->SearchAsync("Ha").GetResult();
    auto& grid = *dialog->Body()->Grid();
    ASSERT_EQ(Items(*dialog).size(), 3u);
    EXPECT_EQ(CityCatalogueDialog::Cell(Items(*dialog)[0], "tag"), "inside");
    EXPECT_EQ(CityCatalogueDialog::Cell(Items(*dialog)[1], "tag"), "excluded");
    EXPECT_FALSE(grid.MayTick(Items(*dialog)[0]));
    grid.SetTicked(Items(*dialog)[1], true);
    // With only an excluded place ticked, the button names the removal. Once a plain place is
    // ticked too, it counts both picks together as cities.
    EXPECT_EQ(dialog->Body()->AddButton()->Text(), "Remove exclude");
    EXPECT_NE(dialog->FooterText().find("1 exclude removed on Add"), std::string::npos)
        << dialog->FooterText();
    grid.SetTicked(Items(*dialog)[2], true);
    EXPECT_EQ(dialog->Body()->AddButton()->Text(), "Add 2 cities");
    // Counties compare ordinally: two spellings, two entries.
    EXPECT_EQ(dialog->Counties()->Items(), (std::vector<std::string>{"All counties", "Harris", "harris"}));
    // The service area was read once for the dialog.
    dialog->SearchAsync("Pa").GetResult();
    EXPECT_EQ(CallsTo("ListAsync").size(), 1u);
}

TEST_F(CityCatalogueTest, ARefusedAddKeepsThePicksAndWithoutCommandsNothingCanBeStored) {
    Found();
    auto dialog = Cities();
    dialog->SearchAsync("Ha").GetResult();
    Tick(*dialog, 1, 3);
    // The command answers with a sentence when it refuses and with null when it has stored the
    // cities. A refusal is thus an ordinary result: the task does not fail, and RunWork does not
    // throw.
    relay.Transport->Value("IServiceAreaCommands", "AddCitiesAsync",
                           "\"Channelview is not in this install's postal directory; nothing was added.\"");
    dialog->Add();
    RunWork();
    EXPECT_EQ(dialog->PickCount(), 2);
    EXPECT_EQ(dialog->FooterText(),
              "Channelview is not in this install's postal directory; nothing was added.");
    // Committed must stay silent on a refusal, since nothing was stored for a listener to reload.
    EXPECT_TRUE(committed.empty());
    relay.Transport->Value("IServiceAreaCommands", "AddCitiesAsync", "null");
    // Sends the two picks kept from the refused attempt; nothing is ticked again.
    dialog->Add();
    RunWork();
    EXPECT_EQ(dialog->PickCount(), 0);
    EXPECT_EQ(committed.size(), 1u);

    auto readOnly = Cities(false);
    readOnly->SearchAsync("Ha").GetResult();
    Tick(*readOnly, 1, 2);
    EXPECT_FALSE(readOnly->Body()->AddButton()->IsEnabled());
    // Calls the commit directly, as the disabled button cannot be pressed. The dialog must cope
    // with its missing commands by itself: it explains in the footer and keeps the pick.
    readOnly->CommitAsync().GetResult();
    EXPECT_EQ(readOnly->FooterText(), CityCatalogueDialog::NoServiceArea);
    EXPECT_EQ(readOnly->PickCount(), 1);
}

} // namespace
} // namespace ziverur_tests

namespace ziverur_tests {
namespace {

TEST_F(PlaceCatalogueTest, ARowAlreadyInTheListStaysTickedWhenClickedAndTheFiltersLeaveTheSearchRoom) {
    auto dialog = Loaded(50, 120, 1);
    auto& grid = *dialog->Body()->Grid();
    // Tries to untick a listed row. The grid has to refuse it without the attempt turning into a
    // pick.
    grid.SetTicked(Items(*dialog)[0], false);
    EXPECT_TRUE(grid.IsTicked(Items(*dialog)[0]));
    EXPECT_EQ(dialog->PickCount(), 0);
    // Bounds are only meaningful after Layout has run for the given size, so both steps come
    // before the comparison.
    dialog->Body()->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 688, 520));
    dialog->Body()->Layout();
    EXPECT_LE(dialog->Countries()->Bounds().Right, dialog->Body()->Search()->Bounds().Left);
}

} // namespace
} // namespace ziverur_tests

namespace ziverur_tests {
namespace {

// The dialog shown over a 1024 x 700 window in the theme, once its opening has run.
std::unique_ptr<Vantrel::Gfx::Surface> DialogDrawn(const std::shared_ptr<CatalogueDialog>& dialog,
                                                   std::shared_ptr<const Vantrel::ThemeData> theme) {
    auto scene = std::make_shared<Vantrel::UiScene>();
    // The theme is set before the dialog is shown, so every frame is drawn in it.
    scene->SetTheme(std::move(theme));
    auto root = std::make_shared<Vantrel::Panel>();
    root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1024, 700));
    scene->SetRoot(root);
    scene->ShowDialog(dialog);
    auto surface = Vantrel::Gfx::Surface::MakeRaster(1024, 700, 1);
    // Twenty frames of 0.1 advance the scene by 2.0 in total, enough for the opening to finish.
    // All draw on the same surface, and the last one is what the golden image is compared with.
    for (int i = 0; i < 20; ++i)
        scene->Render(surface->GetCanvas(), 0.1f);
    return surface;
}

// The place dialog with a pick on page 2 and page 1 shown: the footer counts the pick it does not show.
TEST_F(PlaceCatalogueTest, Golden) {
    for (const auto& [theme, name] :
         {std::pair(Vantrel::ThemeData::Light(), "ziverur/place-catalogue"),
          std::pair(Vantrel::ThemeData::Dark(), "ziverur/place-catalogue-dark")}) {
        // A new dialog for each theme, so picks from the light pass do not carry over into the
        // dark one.
        auto dialog = Loaded(50, 120, 2);
        // Row 3 is USP103, which stays visible; the pick made on page 2 is USP150, the one the
        // footer reports as not shown.
        Tick(*dialog, 3, 4);
        relay.Transport->Value("IPlaceQueries", "CatalogueAsync", PlacePage(50, 50, 120));
        dialog->ShowPageAsync(2).GetResult();
        Tick(*dialog, 0, 1);
        // The answer for page 1 has to be put back, or the dialog would show the rows of page 2
        // again.
        relay.Transport->Value("IPlaceQueries", "CatalogueAsync", PlacePage(0, 50, 120, 2));
        dialog->ShowPageAsync(1).GetResult();
        auto surface = DialogDrawn(dialog, theme);
        EXPECT_EQ(dialog->FooterText(),
                  "50 shown \u00b7 2 picked (1 not shown) \u00b7 2 already in your list");
        EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, name));
    }
}

// The city dialog over a search: a place inside the service area, an excluded one ticked to remove its
// exclude and a census-designated place ticked to add.
TEST_F(CityCatalogueTest, Golden) {
    for (const auto& [theme, name] :
         {std::pair(Vantrel::ThemeData::Light(), "ziverur/city-catalogue"),
          std::pair(Vantrel::ThemeData::Dark(), "ziverur/city-catalogue-dark")}) {
        Found();
        auto dialog = Cities();
        dialog->SearchAsync("Ha").GetResult();
        // Rows 1 and 2 are Pasadena, whose exclude is removed, and Channelview, which is added.
        // Row 0 is inside already and takes no tick.
        Tick(*dialog, 1, 3);
        auto surface = DialogDrawn(dialog, theme);
        EXPECT_EQ(dialog->Body()->AddButton()->Text(), "Add 2 cities");
        EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, name));
    }
}

} // namespace
} // namespace ziverur_tests
