// The kit for list pages that draw their own columns: rows replaced with the selection kept by a key,
// and the filter strip whose segments and search tell the page to read again.

#include "Markup/Entity/BladeListPage.h"
#include "Markup/Entity/GridListPage.h"

#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Surface.h"

#include "TestSupport/TestControls.h"
#include "vt/exception.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Vantrel::DataGrid;
using Vantrel::Markup::RecordOf;
using Vantrel::Markup::ReplaceRows;

// Equality covers both fields, so a document read again under a new title is not equal to its
// earlier self. Only the key from NumberOf ties the two together.
struct Doc {
    static constexpr std::string_view FullName = "Tests.Doc";
    std::string Number;
    std::string Title;
    friend bool operator==(const Doc&, const Doc&) = default;
};

// The key that ReplaceRows matches old and new rows by. It leaves out the title, so a rename does
// not lose the selection or a tick.
std::string NumberOf(const Doc& doc) {
    return doc.Number;
}

class StripPage final : public Vantrel::Markup::GridListPage {
public:
    // Changed is a member and is therefore constructed before this body runs, so it already exists
    // when FilterBy receives it.
    StripPage() : GridListPage(Vantrel::Testing::TestControls(), nullptr) {
        FilterBy({"All", "Open"}, "Search docs\u2026", Changed);
        BuildFrame();
    }
    vt::Event<> Changed;
};

TEST(GridListKit, ARefillKeepsTheSelectionOnTheRecordWithTheSameKey) {
    auto shared = std::make_shared<DataGrid>();
    auto& grid = *shared;
    ReplaceRows<Doc>(grid, std::vector<Doc>{{"D-1", "first"}, {"D-2", "second"}}, NumberOf);
    // D-2 is selected at index 1. After the refill it stands at index 0 and D-3 at index 1, so a
    // selection kept by position would land on the wrong record.
    grid.SetSelectedItem(grid.Items()[1]);

    // A fresh read of the same record under a new title, moved to the front.
    ReplaceRows<Doc>(grid, std::vector<Doc>{{"D-2", "second, renamed"}, {"D-3", "third"}}, NumberOf);
    const auto* selected = RecordOf<Doc>(grid.SelectedItem());
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->Title, "second, renamed");
    // The selected item is the one from the new list, not the old item kept alive beside it.
    EXPECT_EQ(grid.SelectedItem(), grid.Items()[0]);

    // Once the record is gone nothing is selected.
    ReplaceRows<Doc>(grid, std::vector<Doc>{{"D-3", "third"}}, NumberOf);
    // D-3 is still listed, but the selection does not move over to it.
    EXPECT_EQ(grid.SelectedItem(), nullptr);
}

// A fresh read keeps what the person ticked on the records still listed, by key, while the grid
// still lets each be ticked; a record that may no longer be ticked (a bill now paid) drops out.
TEST(GridListKit, ARefillKeepsTheTicksOnTheRecordsStillTickable) {
    auto shared = std::make_shared<DataGrid>();
    auto& grid = *shared;
    grid.SetCanTick(true);
    // An item that holds no Doc cannot be ticked, and neither can one titled "closed".
    grid.SetCanTickItem([](const Vantrel::ViewItem& item) {
        const auto* doc = RecordOf<Doc>(item);
        return doc && doc->Title != "closed";
    });
    ReplaceRows<Doc>(grid, std::vector<Doc>{{"D-1", "open"}, {"D-2", "open"}, {"D-3", "open"}}, NumberOf);
    grid.SetTicked(grid.Items()[0], true);
    grid.SetTicked(grid.Items()[1], true);
    // The counter is attached after the two ticks above, so it counts only what the refill raises.
    int told = 0;
    grid.TicksChanged.Add([&told] { ++told; });

    // Each record tests one case. D-1 was ticked, moves from index 0 to 2 and is renamed, and
    // keeps its tick. D-2 was ticked but is now closed, so it loses it. D-3 was never ticked and
    // stays so. One tick is left.
    ReplaceRows<Doc>(grid, std::vector<Doc>{{"D-3", "open"}, {"D-2", "closed"}, {"D-1", "open, renamed"}}, NumberOf);
    const auto ticked = grid.TickedItems();
    ASSERT_EQ(ticked.size(), 1u);
    EXPECT_EQ(RecordOf<Doc>(ticked[0])->Title, "open, renamed");
    EXPECT_GT(told, 0) << "the page hears that its ticks changed";
}

// The page is shown in a frame of its own scene: a showing that begins after the page has been read
// asks for another read, once per showing; a page never read waits for its first read.
TEST(GridListKit, EachShowingOfAReadPageAsksForAnotherRead) {
    auto page = std::make_shared<StripPage>();
    auto root = std::make_shared<Vantrel::Panel>();
    root->Children().Add(page);
    root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 900, 600));
    page->SetBounds(root->Bounds());
    auto scene = std::make_shared<Vantrel::UiScene>();
    scene->SetRoot(root);
    auto surface = Vantrel::Gfx::Surface::MakeRaster(900, 600, 1);
    // Draws the given number of frames, 0.1 apart. Each change of visibility or root below is
    // followed by at least one frame before the count is checked.
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i)
            scene->Render(surface->GetCanvas(), 0.1f);
    };
    int asked = 0;
    page->ShownAgain.Add([&asked] { ++asked; });
    frames(2);
    EXPECT_EQ(asked, 0) << "nothing was read yet";

    (void)page->StartRead();
    // The page is drawn hidden for one frame first, so that making it visible begins a new
    // showing.
    page->SetIsVisible(false);
    frames(1);
    page->SetIsVisible(true);
    frames(3);
    EXPECT_EQ(asked, 1) << "shown again after a read: one more read, not one a frame";

    page->SetIsVisible(false);
    // Hiding asks for nothing: the count stays at 1 until the page is visible again.
    frames(2);
    EXPECT_EQ(asked, 1);
    page->SetIsVisible(true);
    frames(1);
    EXPECT_EQ(asked, 2);

    // Another root takes the page out of the scene while the page itself stays visible. Putting
    // the old root back counts as a new showing, which brings the count from 2 to 3.
    scene->SetRoot(std::make_shared<Vantrel::Panel>());
    frames(1);
    scene->SetRoot(root);
    frames(2);
    EXPECT_EQ(asked, 3) << "its host mounted again shows it again";
}

TEST(GridListKit, TheStripsSegmentsAndSearchAskThePageToReadAgain) {
    auto page = std::make_shared<StripPage>();
    int changes = 0;
    page->Changed.Add([&changes] { ++changes; });
    const auto& strip = page->Filters();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->Segments()->Items(), (std::vector<std::string>{"All", "Open"}));
    EXPECT_EQ(strip->Segments()->SelectedIndex(), 0);
    EXPECT_EQ(changes, 0) << "choosing the first segment while building is no change";

    strip->Segments()->SetSelectedIndex(1);
    EXPECT_EQ(changes, 1);
    // Raises the search box's event directly, as a search would. The segment made the first change
    // and this makes the second.
    strip->Search()->SearchRequested.Raise(std::string("D-1"));
    EXPECT_EQ(changes, 2);
}

// The using declaration in the public part lets the test call ShowEmptyText on the page.
class SentencePage final : public Vantrel::Markup::GridListPage {
public:
    SentencePage() : GridListPage(Vantrel::Testing::TestControls(), nullptr, false) {
        BuildFrameWithEmptyText(std::make_shared<Vantrel::Panel>(), "Nothing yet.");
    }
    using GridListPage::ShowEmptyText;
};

TEST(GridListKit, TheEmptySentenceTakesTheGridsPlaceOnlyWhileNoRowShows) {
    auto page = std::make_shared<SentencePage>();
    const auto& sentence = page->EmptyText();
    ASSERT_NE(sentence, nullptr);
    EXPECT_EQ(sentence->Text(), "Nothing yet.");

    // A count of zero replaces the sentence's text, shows it and hides the grid; the count of
    // three further down swaps the two back.
    page->ShowEmptyText(0, "No row matches.");
    EXPECT_EQ(sentence->Text(), "No row matches.");
    EXPECT_TRUE(sentence->IsVisible());
    EXPECT_FALSE(page->GridView()->IsVisible());

    page->ShowEmptyText(3, "No row matches.");
    EXPECT_FALSE(sentence->IsVisible());
    EXPECT_TRUE(page->GridView()->IsVisible());
}

// Reads its view in the constructor, so missing contracts stop the page while it is being made and
// not at its first read.
class ContractPage final : public Vantrel::Markup::BladeListPage {
public:
    explicit ContractPage(std::shared_ptr<const Vantrel::Markup::CarriedContracts> contracts)
        : BladeListPage(Vantrel::Testing::TestControls(), nullptr, "0 docs") {
        ReadViewFrom(std::move(contracts), "docs.view.json");
    }
};

TEST(GridListKit, ABladeListPageOverAViewContractNeedsItsContracts) {
    try {
        ContractPage page(nullptr);
        FAIL() << "a page without contracts was built";
    } catch (const vt::ArgumentNullException& error) {
        // The parameter name matters because the base constructor is given a null as well.
        // CountedPage below passes the same null and is built, so the exception here is about the
        // contracts.
        EXPECT_EQ(error.ParamName(), "contracts");
    }
}

class CountedPage final : public Vantrel::Markup::BladeListPage {
public:
    CountedPage() : BladeListPage(Vantrel::Testing::TestControls(), nullptr, "2 bills") { BuildFrame(); }
    using BladeListPage::ShowNoSelection;
    // The text is stored before the call, since RecountEmptyBlade takes no argument and works from
    // what the page holds.
    void Recount(std::string count) {
        m_countText = std::move(count);
        RecountEmptyBlade();
    }
};

TEST(GridListKit, TheEmptyBladeSaysTheCountAndARecountReachesItOnlyWhileShown) {
    CountedPage page;
    page.Recount("3 bills");
    // Before ShowNoSelection there may be no empty blade at all. If there is one, the new count
    // must not have reached it.
    if (const auto& empty = page.Frame()->EmptyState()) { EXPECT_NE(empty->Count()->Text(), "3 bills"); }
    page.ShowNoSelection("Bills", "bill", false);
    const auto& empty = page.Frame()->EmptyState();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Title()->Text(), "Bills");
    // The count stored while the blade was not shown appears once it is, in place of the "2 bills"
    // given to the constructor.
    EXPECT_EQ(empty->Count()->Text(), "3 bills");
    EXPECT_EQ(empty->Body()->Text(), Vantrel::Markup::MainViewContract::DefaultEmptyBody("bill"));
    // With the blade shown, a recount reaches it at once, and an empty count clears the text.
    page.Recount("");
    EXPECT_EQ(empty->Count()->Text(), "");
}

} // namespace

TEST(GridListKit, CountsFootLinesAndEmptySentences) {
    using Vantrel::Markup::CountOf;
    using Vantrel::Markup::EmptySentence;
    using Vantrel::Markup::FootLine;
    EXPECT_EQ(CountOf(1, "bill", "bills"), "1 bill");
    EXPECT_EQ(CountOf(0, "bill", "bills"), "0 bills");
    // Empty and absent parts are dropped together with their separator, so four parts with two of
    // them blank give a single dot between "a" and "c".
    EXPECT_EQ(FootLine({std::string("a"), std::string(), std::nullopt, std::string("c")}), "a \u00b7 c");
    EXPECT_EQ(FootLine({std::nullopt, std::string()}), "");
    // The search text is trimmed before it is quoted, and a search that has text goes before the
    // "None due." sentence.
    EXPECT_EQ(EmptySentence("bills", "  acme ", std::string("None due."), "None yet."),
              "No bills match \u201cacme\u201d.");
    // A search of blanks alone counts as no search. The third argument then answers, and if it is
    // absent or empty the fourth does.
    EXPECT_EQ(EmptySentence("bills", "   ", std::string("None due."), "None yet."), "None due.");
    EXPECT_EQ(EmptySentence("bills", "   ", std::nullopt, "None yet."), "None yet.");
    EXPECT_EQ(EmptySentence("bills", "  ", std::string(), "None yet."), "None yet.");
}
