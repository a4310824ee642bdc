// The service area beside the map: the rules list's cells, drafts that need something chosen,
// numbered previews that decide "Add rule" and the rule it adds, the removal that asks first, and the
// action offered for a city picked on the map.
#include "MapFakes.h"
#include "ScreenFixture.h"

#include "TestSupport/GoldenImage.h"

#include "Ziverur/Presentation/MapContract.h"
#include "Ziverur/Presentation/MapPage.h"
#include "Ziverur/Presentation/MapSidePane.h"
#include "Ziverur/Presentation/SelectionPane.h"
#include "Ziverur/Presentation/ServiceAreaPage.h"
#include "Ziverur/Presentation/ServiceAreaPanel.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Maps/MapView.h"
#include "Toolkit/Views/DataGrid.h"

#include "vt/datetime.h"

#include <gtest/gtest.h>

namespace {

using namespace ziverur_tests;
using namespace Vantrel::Ziverur::Application;
using namespace Vantrel::Ziverur::Presentation;
using Vantrel::Maps::MapFeatureRef;

// Returned by value, so a test can change the Kind or Key of its copy without touching another's.
// AddedBy and AddedAt stay unset here, which is the case where a row shows a dash for who added
// it.
ServiceAreaRule MarketRule() {
    ServiceAreaRule rule;
    rule.Kind = ServiceAreaRuleKind::Market;
    rule.Key = "31080";
    rule.Label = "Los Angeles-Long Beach-Anaheim, CA";
    return rule;
}

// Only the geoid and the name tell two test cities apart; state, county and position are the same
// for each. The "CA" set here is what later appears in a pane title such as "Torrance, CA".
ServiceAreaCity City(std::string geoid, std::string name) {
    ServiceAreaCity city;
    city.PlaceGeoid = std::move(geoid);
    city.Name = std::move(name);
    city.State = "CA";
    city.County = "Los Angeles";
    city.Latitude = 33.8;
    city.Longitude = -118.2;
    return city;
}

// An accepted preview: the last member is the refusal, and leaving it empty is what lets "Add
// rule" turn on. A refused preview carries its sentence there instead.
ServiceAreaPreview Adds(int32_t count) {
    return {count, 0, 0, std::nullopt};
}

// One FakeArea stands behind each port the page is given, so a test sets the answers and reads
// back the previews and commands on the same object. Previews stay pending until the test settles
// them, which lets it choose the order in which they answer.
class ServiceAreaTest : public ScreenTest {
protected:
    std::shared_ptr<FakeArea> area = std::make_shared<FakeArea>();
    // Tasks the page announces through Working, kept so that Finish can wait for work that a click
    // or a selection started and returned no task for.
    std::vector<vt::Task<>> work;

    // With queries false only the first port is null; the other two still get the fake, so the
    // page can write but not read. The Working handler captures this fixture, so the page must not
    // announce work after the fixture is gone.
    std::shared_ptr<ServiceAreaPage> Page(bool queries = true) {
        auto map = std::make_shared<MapPage>(nullptr, MapContract::Checked(Contracts()));
        auto page =
            std::make_shared<ServiceAreaPage>(map, queries ? area : nullptr, nullptr, area, area, nullptr);
        page->Working.Add([this](const vt::Task<>& task) { work.push_back(task); });
        return page;
    }
    // Picks the n-th search result, as a click on the results grid does.
    static void Pick(ServiceAreaPanel& panel, size_t n) {
        panel.Results()->SetSelectedItem(panel.Results()->Items().at(n));
    }
    // Waits for the announced work and then forgets it, so a later call covers only what was
    // started since. A test that depends on a held preview settles it before calling this.
    void Finish() {
        for (auto& task : work)
            task.GetResult();
        work.clear();
    }
    // A test may end with a call still open: CountyLoadsTheStatesOnce, for one, does not answer
    // its county preview. Cancelling here ends such calls before the fake goes away.
    ~ServiceAreaTest() override {
        area->Previews.CancelUnsettled();
        area->Lists.CancelUnsettled();
    }
};

TEST(ServiceAreaRuleRowTest, Cells) {
    auto added = MarketRule();
    added.AddedBy = "jane";
    // In UTC this moment is 04:30 on 2 March. The expected cell says 2025-03-01, so the date must
    // be taken in the offset it was stored with.
    added.AddedAt = vt::DateTimeOffset(vt::DateTime(2025, 3, 1, 23, 30, 0), vt::TimeSpan::FromHours(-5));
    // A negative count is written with the real minus sign, U+2212, not a hyphen. A rule without
    // an added time gives an em dash, and thousands are grouped with a comma.
    const std::vector<std::tuple<ServiceAreaRuleRow, std::string, std::string>> cases = {
        {{MarketRule(), -1}, "\u22121", "\u2014"},
        {{MarketRule(), 0}, "0", "\u2014"},
        {{added, 1234}, "1,234", "jane \u00b7 2025-03-01"},
    };
    for (const auto& [row, cities, when] : cases) {
        EXPECT_EQ(row.CitiesCell(), cities);
        EXPECT_EQ(row.AddedCell(), when);
    }
}

// Cities are tied to a rule by the text of its reason. Both cities carry the market's reason,
// which gives 2, and Lomita's second reason adds nothing to it. The exclude rule gives -1 even
// though the listing's Excluded list was left unset, so that figure does not come from counting
// that list.
TEST(ServiceAreaRuleRowTest, CountsTheCitiesCarryingEachRulesReason) {
    auto exclude = MarketRule();
    exclude.Kind = ServiceAreaRuleKind::Exclude;
    ServiceAreaListing listing;
    listing.Rules = vt::ReadOnlyList<ServiceAreaRule>({MarketRule(), exclude});
    listing.Cities = vt::ReadOnlyList<ServiceAreaMember>(
        {{City("1", "Carson"), vt::ReadOnlyList<std::string>({MarketRule().Reason()})},
         {City("2", "Lomita"),
          vt::ReadOnlyList<std::string>({MarketRule().Reason(), "added individually"})}});
    auto rows = ServiceAreaPanel::RowsOf(listing);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Cities, 2);
    EXPECT_EQ(rows[1].Cities, -1);
}

TEST_F(ServiceAreaTest, WithoutACustomerDatabaseThereAreNoRulesAndNoCityAction) {
    auto page = Page(false);
    // With no port to read from, the requery must still complete: it leaves the note and an empty
    // grid with its own message.
    page->RequeryAsync().GetResult();
    auto& panel = *page->Panel();
    EXPECT_EQ(panel.Note()->Text(), ServiceAreaPanel::NoDatabase);
    EXPECT_TRUE(panel.RulesGrid()->Items().empty());
    EXPECT_EQ(*panel.RulesGrid()->EmptyMessage(), "No rule yet. Add a market to start.");
    area->ListAnswer.Cities = {};
    page->ShowCity({"1", "city"}, City("1", "Carson"));
    // The commands port alone says rules can be stored until the install's reach is read.
    EXPECT_EQ(panel.ActionWord(), "Add city");
}

TEST_F(ServiceAreaTest, NothingChosenDraftsNothingAndPreviewsNothing) {
    auto page = Page();
    auto& panel = *page->Panel();
    // Index 0 is the market kind, 1 the county kind, and 2 a kind that has no search results.
    panel.KindBox()->SetSelectedIndex(2);
    Finish();
    EXPECT_FALSE(panel.Draft());
    EXPECT_TRUE(area->Previewed.empty());
    EXPECT_FALSE(panel.AddRule()->IsEnabled());
    // A market with nothing picked is no rule either, though the kind is set.
    panel.KindBox()->SetSelectedIndex(0);
    Finish();
    EXPECT_FALSE(panel.Draft());
    EXPECT_TRUE(area->Previewed.empty());
}

TEST_F(ServiceAreaTest, OnlyTheLatestPreviewDecidesAndTheCommitAddsWhatItJudged) {
    area->Markets = {{"31080", "Los Angeles-Long Beach-Anaheim, CA"},
                     {"40140", "Riverside-San Bernardino, CA"}};
    auto page = Page();
    auto& panel = *page->Panel();
    // The task is not awaited, but the fake has already answered the search, so the results are
    // there for Pick to select.
    auto search = panel.SearchAsync("los");
    Pick(panel, 0);
    Pick(panel, 1);
    // The search's own preview had nothing picked and asked nothing.
    ASSERT_EQ(area->Previews.Calls.size(), 2u);
    // The Riverside preview is refused; the Los Angeles one answers last and must not win.
    area->Previews.Calls[1].TrySetResult(
        ServiceAreaPreview{0, 0, 0, std::string("Riverside is outside every lane.")});
    area->Previews.Calls[0].TrySetResult(Adds(88));
    Finish();
    EXPECT_EQ(panel.PreviewText()->Text(), "Riverside is outside every lane.");
    EXPECT_FALSE(panel.AddRule()->IsEnabled());
    // The commit is called directly, past the disabled button, so the empty command list proves
    // that CommitAsync checks the preview itself.
    panel.CommitAsync().GetResult();
    EXPECT_TRUE(area->Commands.empty());

    Pick(panel, 0);
    EXPECT_FALSE(panel.AddRule()->IsEnabled()); // pending
    area->Previews.Calls.back().TrySetResult(Adds(88));
    Finish();
    EXPECT_TRUE(panel.AddRule()->IsEnabled());
    // The selection moves on but its preview has not answered: nothing may be added meanwhile.
    Pick(panel, 1);
    // Los Angeles has an accepted preview at this point. A commit that relied on the last answered
    // preview would add market:31080 here, so the pending one for Riverside has to block it.
    panel.CommitAsync().GetResult();
    EXPECT_TRUE(area->Commands.empty());
    area->Previews.Calls.back().TrySetResult(Adds(12));
    Finish();
    panel.CommitAsync().GetResult();
    EXPECT_EQ(area->Commands, (std::vector<std::string>{"add market:40140"}));
    // What the preview said is no longer true once the rule is stored.
    EXPECT_EQ(panel.PreviewText()->Text(), "");
    (void)search;
}

TEST_F(ServiceAreaTest, AReachThatCannotStoreKeepsAddRuleOff) {
    // The reach takes effect once RequeryAsync has read it, which is why this test requeries
    // before searching. The preview is accepted and its text is shown, so CanStore alone keeps the
    // button off.
    area->Reach = {.CanStore = false, .CanResolve = true};
    area->Markets = {{"31080", "Los Angeles"}};
    auto page = Page();
    page->RequeryAsync().GetResult();
    auto& panel = *page->Panel();
    panel.SearchAsync("los").GetResult();
    Pick(panel, 0);
    area->Previews.Calls.back().TrySetResult(Adds(3));
    Finish();
    EXPECT_EQ(panel.PreviewText()->Text(), Adds(3).Text());
    EXPECT_FALSE(panel.AddRule()->IsEnabled());
}

TEST_F(ServiceAreaTest, ARefusedAddIsTheNoteAndReloadsNothing) {
    area->Markets = {{"31080", "Los Angeles"}};
    auto page = Page();
    int changes = 0;
    // Counts the signal that the stored rules have changed; a refused add must leave it at 0.
    page->Panel()->Changed.Add([&] { ++changes; });
    auto& panel = *page->Panel();
    panel.SearchAsync("los").GetResult();
    Pick(panel, 0);
    area->Previews.Calls.back().TrySetResult(Adds(3));
    Finish();
    // A text here is the command's refusal. It becomes the panel's note word for word.
    area->CommandAnswer = "That market is already a rule.";
    panel.CommitAsync().GetResult();
    EXPECT_EQ(panel.Note()->Text(), "That market is already a rule.");
    EXPECT_TRUE(panel.Note()->IsVisible());
    EXPECT_EQ(changes, 0);
}

// The dialog's "1 city" comes from the listing: Carson is the one city that carries the rule's
// reason. The click on Remove only opens the dialog, so no command may exist until the dialog's
// own button is raised.
TEST_F(ServiceAreaTest, RemoveAsksWithTheCitiesItTakesAndRemovesThatRule) {
    area->ListAnswer.Rules = vt::ReadOnlyList<ServiceAreaRule>({MarketRule()});
    area->ListAnswer.Cities = vt::ReadOnlyList<ServiceAreaMember>(
        {{City("1", "Carson"), vt::ReadOnlyList<std::string>({MarketRule().Reason()})}});
    auto page = Page();
    page->RequeryAsync().GetResult();
    auto& panel = *page->Panel();
    EXPECT_FALSE(panel.Remove()->IsEnabled());
    panel.RulesGrid()->SetSelectedItem(panel.RulesGrid()->Items().at(0));
    EXPECT_TRUE(panel.Remove()->IsEnabled());
    panel.Remove()->Clicked.Raise();
    ASSERT_TRUE(panel.RemoveDialog());
    EXPECT_NE(panel.RemoveDialog()->Title().find("1 city"), std::string::npos)
        << panel.RemoveDialog()->Title();
    EXPECT_TRUE(area->Commands.empty());
    // Remove is the first button; Cancel, the default, is the last.
    panel.RemoveDialog()->Buttons().front()->Clicked.Raise();
    Finish();
    EXPECT_EQ(area->Commands, (std::vector<std::string>{"remove " + MarketRule().Id()}));
}

// A read of the area begun before a rule was added that answers after the read the add began: the
// rules stay as the later read found them.
TEST_F(ServiceAreaTest, AnEarlierReadThatAnswersLateDoesNotCoverALaterOne) {
    auto page = Page();
    // From here each read stays open until the test answers it. Both requeries start before either
    // answer, so Calls[0] belongs to the earlier one and Calls[1] to the later.
    area->HoldLists = true;
    auto earlier = page->RequeryAsync();
    auto later = page->RequeryAsync();
    ASSERT_EQ(area->Lists.Calls.size(), 2u);
    auto added = ServiceAreaListing::Empty(std::nullopt);
    added.Rules = vt::ReadOnlyList<ServiceAreaRule>({MarketRule()});
    area->Lists.Calls[1].TrySetResult(added);
    later.GetResult();
    area->Lists.Calls[0].TrySetResult(ServiceAreaListing::Empty(std::nullopt));
    // The stale read must still complete, though its answer is dropped. Had its empty listing been
    // applied, the grid would hold 0 rules instead of 1.
    earlier.GetResult();
    EXPECT_EQ(page->Panel()->RulesGrid()->Items().size(), 1u);
}

// ShowCity judges a city by the listing that the requery loaded. City 1 is among the members and
// can be excluded, city 2 is among the excluded and can be restored, and city 3 is in neither and
// can be added. For a member, the reading is the text of its reason.
TEST_F(ServiceAreaTest, ACityPickedOnTheMapOffersTheActionThatFitsIt) {
    area->ListAnswer.Cities = vt::ReadOnlyList<ServiceAreaMember>(
        {{City("1", "Carson"), vt::ReadOnlyList<std::string>({"Los Angeles market"})}});
    area->ListAnswer.Excluded = vt::ReadOnlyList<ServiceAreaCity>({City("2", "Avalon")});
    auto page = Page();
    page->RequeryAsync().GetResult();
    auto& pane = *page->Map()->Side()->Selection();
    struct Case {
        ServiceAreaCity City;
        std::string Word;
        std::string Reading;
        std::string Command;
    };
    const std::vector<Case> cases = {
        {City("1", "Carson"), "Exclude", "Los Angeles market", "exclude 1"},
        {City("2", "Avalon"), "Remove exclude", "Excluded", "remove exclude:2"},
        {City("3", "Irvine"), "Add city", "Not in your service area", "add city 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Word);
        // The page and the fake are shared by the cases, so the earlier case's command has to go
        // before the exact comparison below.
        area->Commands.clear();
        page->ShowCity({c.City.PlaceGeoid, "city"}, c.City);
        EXPECT_EQ(pane.ActionButton()->Text(), c.Word);
        EXPECT_EQ(pane.ActionButton()->Variant(),
                  c.Word == "Exclude" ? Vantrel::ButtonVariant::Secondary : Vantrel::ButtonVariant::Primary);
        // The comparison takes the last fact, so the service area line must stay at the end of the
        // pane's facts.
        EXPECT_EQ(pane.Facts().back(), (SelectionPane::Fact{"Service area", c.Reading}));
        pane.ActionButton()->Clicked.Raise();
        Finish();
        EXPECT_EQ(area->Commands, (std::vector<std::string>{c.Command}));
    }
}

// No requery has run, so neither city is known from a listing and SelectAsync has to ask. City 7
// is in Found and 404 is not, and the second call must drop Torrance rather than leave it
// selected.
TEST_F(ServiceAreaTest, AnUnseenCityIsLookedUpAndAnUnknownOneClearsTheSelection) {
    area->Found = {City("7", "Torrance")};
    auto page = Page();
    page->SelectAsync({"7", "city"}).GetResult();
    ASSERT_TRUE(page->Panel()->SelectedCity());
    EXPECT_EQ(page->Map()->Side()->Selection()->Title(), "Torrance, CA");
    page->SelectAsync({"404", "city"}).GetResult();
    EXPECT_FALSE(page->Panel()->SelectedCity());
}

TEST_F(ServiceAreaTest, CountyLoadsTheStatesOnce) {
    area->States = {"CA", "NV"};
    auto page = Page();
    auto& panel = *page->Panel();
    panel.KindBox()->SetSelectedIndex(1);
    panel.KindBox()->SetSelectedIndex(0);
    // The second visit to the county kind must reuse the states already loaded, so StateCalls
    // stays at 1.
    panel.KindBox()->SetSelectedIndex(1);
    Finish();
    EXPECT_EQ(area->StateCalls, 1);
    EXPECT_EQ(panel.StateBox()->Items(), area->States);
    panel.StateBox()->SetSelectedIndex(0);
    // Choosing a state loads its counties, and the county box has nothing to select until that
    // work is done.
    Finish();
    panel.CountyBox()->SetSelectedIndex(0);
    // The fake records a preview when it is asked for, so the drafted rule can be checked without
    // answering it.
    ASSERT_FALSE(area->Previewed.empty());
    EXPECT_EQ(area->Previewed.back().Id(), "county:06037");
}

TEST_F(ServiceAreaTest, ASearchForAKindWithoutResultsAsksNothing) {
    auto page = Page();
    auto& panel = *page->Panel();
    panel.KindBox()->SetSelectedIndex(2);
    Finish();
    // The search still completes for this kind, but it must not reach the port.
    panel.SearchAsync("x").GetResult();
    EXPECT_EQ(area->SearchCalls, 0);
    EXPECT_TRUE(panel.Results()->Items().empty());
}

} // namespace

namespace {

// One city per rule gives both rows a count of 1. Each theme gets a page of its own and its own
// image, and the city is shown before drawing so that the selection pane is part of the picture.
TEST_F(ServiceAreaTest, Golden) {
    auto county = MarketRule();
    county.Kind = ServiceAreaRuleKind::County;
    county.Key = "06059";
    county.Label = "Orange";
    county.AddedBy = "jane";
    area->ListAnswer.Rules = vt::ReadOnlyList<ServiceAreaRule>({MarketRule(), county});
    area->ListAnswer.Cities = vt::ReadOnlyList<ServiceAreaMember>(
        {{City("1", "Carson"), vt::ReadOnlyList<std::string>({MarketRule().Reason()})},
         {City("2", "Irvine"), vt::ReadOnlyList<std::string>({county.Reason()})}});
    for (const auto& [theme, name] : {std::pair(Vantrel::ThemeData::Light(), "ziverur/service-area"),
                                      std::pair(Vantrel::ThemeData::Dark(), "ziverur/service-area-dark")}) {
        auto page = Page();
        page->RequeryAsync().GetResult();
        page->ShowCity({"1", "city"}, City("1", "Carson"));
        auto surface = Drawn(page, 3, PageWidthIn1280Window, PageHeightIn820Window, theme);
        EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, name));
    }
}

} // namespace
