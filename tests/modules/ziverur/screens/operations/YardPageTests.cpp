/*
 * Drives a YardPage with made-up boards and checks its blocks, tiles, detail pane, yard picker,
 * scrolling and keyboard use. Most tests script a board on the relay transport, wait for the
 * reload and read the page; one uses a hand-held queries port to finish two reloads in reverse
 * order. The page keeps the board, the picked position and the chosen yard between reloads, and
 * many checks are about which of these survive. The larger boards of 300 positions a block exist
 * because tiles are made only near the view, so those tests must render before they look for a
 * tile.
 */
#include "ScreenFixture.h"

#include "Ziverur/Application/YardQueriesRelayClient.h"
#include "Ziverur/Application/Yards.h"
#include "Ziverur/Presentation/YardPage.h"

#include "TestSupport/GoldenImage.h"

#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Controls/VirtualWrapPanel.h"
#include "Gfx/Surface.h"

#include "vt/culture.h"

#include <deque>
#include <functional>
#include <map>

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using Vantrel::Ziverur::Presentation::YardPage;

Yard MakeYard(std::string id, std::string name, std::vector<YardBlockSize> blocks) {
    Yard yard;
    yard.Id = std::move(id);
    yard.Name = std::move(name);
    yard.PlaceLocode = "USLAX";
    yard.Blocks = vt::ReadOnlyList<YardBlockSize>(std::move(blocks));
    return yard;
}

// A position with no unit in it. The id is padded to two digits, so block A and 2 give "A-02",
// while a third digit is kept, as in "B-300".
YardTile Open(YardBlock block, int32_t n) {
    return YardTile{.Position = Yards::PositionId(block, n), .Unit = std::nullopt, .Detail = "", .Dot = YardDot::Muted};
}

// An occupied position. Everything but the days and the dot is fixed, the gate-in time included,
// so the expected texts do not depend on the day of the run.
YardTile Unit(YardBlock block, int32_t n, std::string unit, int32_t days, YardDot dot = YardDot::Pass) {
    return YardTile{.Position = Yards::PositionId(block, n),
                    .Unit = std::move(unit),
                    .Detail = "40HC \u00B7 Maersk",
                    .Dot = dot,
                    .GatedInAt = vt::DateTimeOffset(vt::DateTime(2026, 3, 2, 9, 30, 0), vt::TimeSpan::Zero()),
                    .DaysInPosition = days};
}

// A yard with the given number of positions in each of blocks A and B, every third one occupied.
YardBoard MakeBoard(const Yard& yard, std::vector<Yard> all, int32_t perBlock = 6) {
    YardBoard board;
    board.Yards = vt::ReadOnlyList<Yard>(std::move(all));
    // The shown yard is set apart from the list of all yards, which only feeds the picker. The
    // number of tiles comes from perBlock and not from the yard's own block sizes.
    board.Yard = yard;
    std::vector<YardBlockView> blocks;
    for (auto block : {YardBlock::A, YardBlock::B}) {
        std::vector<YardTile> tiles;
        // Positions 1, 4, 7 and so on are occupied, and unit, days and dot follow from the number.
        // Position 4 holds MSKU1000148, four days in place. Six positions give two occupied ones.
        for (int32_t n = 1; n <= perBlock; ++n)
            tiles.push_back(n % 3 == 1 ? Unit(block, n, "MSKU" + std::to_string(1000000 + 37 * n), n % 5,
                                              static_cast<YardDot>(n % 4))
                                       : Open(block, n));
        blocks.push_back(YardBlockView{.Block = block, .Tiles = vt::ReadOnlyList<YardTile>(std::move(tiles))});
    }
    board.Blocks = vt::ReadOnlyList<YardBlockView>(std::move(blocks));
    return board;
}

// The sizes given here stay at 6 even in tests that ask MakeBoard for 3, 14 or 300 positions.
const Yard Harbour = MakeYard("Y-1", "Harbour yard", {{YardBlock::A, 6}, {YardBlock::B, 6}});
const Yard Inland = MakeYard("Y-2", "Inland depot", {{YardBlock::A, 6}, {YardBlock::B, 6}});

// Builds pages over the scripted relay and keeps the tasks a page starts on its own.
class YardPageTest : public ScreenTest {
protected:
    std::shared_ptr<YardPage> Page() {
        auto page = std::make_shared<YardPage>(std::make_shared<YardQueriesRelayClient>(relay.Client));
        page->Working.Add([this](const vt::Task<>& task) { work.push_back(task); });
        return page;
    }
    // The board is written out as JSON and read back by the relay client, so these tests cover
    // that round trip too.
    void Answer(const YardBoard& board) { relay.Transport->Value("IYardQueries", "BoardAsync", Write(board)); }
    // Returns a page whose first reload is complete but which has not been put into a scene. Tests
    // that need scrolling or hit testing show it themselves.
    std::shared_ptr<YardPage> Loaded(const YardBoard& board) {
        Answer(board);
        auto page = Page();
        page->RequeryAsync().GetResult();
        return page;
    }
    static std::vector<std::string> Captions(YardPage& page) {
        std::vector<std::string> captions;
        // Captions and tile panels are children of the same stack, so only the text blocks are
        // taken, in the order they stand.
        for (const auto& child : page.BlocksStack()->Children())
            if (auto text = std::dynamic_pointer_cast<Vantrel::TextBlock>(child)) captions.push_back(text->Text());
        return captions;
    }

    // Reloads the page began itself, for example after a change in the picker. Those a test calls
    // directly do not land here, so the count tells the two apart.
    std::vector<vt::Task<>> work;
};

TEST_F(YardPageTest, ShowsTheBlocksOfOneYardWithoutAPicker) {
    auto page = Loaded(MakeBoard(Harbour, {Harbour}));
    // With a single yard there is nothing to choose between, so the picker stays hidden.
    EXPECT_FALSE(page->Picker()->IsVisible());
    // The board is no map, and its note says so whatever it shows.
    EXPECT_EQ(page->GeographicNote()->Title(), "Geographic view not drawn");
    EXPECT_EQ(page->HeaderText()->Text(), page->Board()->Header());
    // Positions 1 and 4 of six are occupied in each block. Only the storage block adds that
    // storage is accruing.
    EXPECT_EQ(Captions(*page),
              (std::vector<std::string>{"BLOCK A \u2014 IMPORT LOADED   6 positions \u00B7 2 occupied",
                                        "BLOCK B \u2014 STORAGE   6 positions \u00B7 2 occupied \u00B7 storage accruing"}));
    // The stack alternates caption and panel, so child 1 holds the tiles of block A and child 3
    // those of block B.
    auto wrap = std::dynamic_pointer_cast<Vantrel::VirtualWrapPanel>(page->BlocksStack()->Children()[1]);
    ASSERT_TRUE(wrap);
    ASSERT_EQ(wrap->Children().Count(), 6);
    EXPECT_EQ(wrap->Children()[0]->Bounds().Width(), YardPage::TileWidth);
    EXPECT_EQ(wrap->Children()[0]->Bounds().Height(), YardPage::TileHeight);
    EXPECT_EQ(page->DetailTitle(), YardPage::PickPrompt);
    EXPECT_TRUE(page->DetailPairs().empty());
    auto calls = CallsTo("BoardAsync");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].ArgsJson, R"({"yardId":""})");
}

TEST_F(YardPageTest, PickingATileShowsItsDetailsAndMarksItsCard) {
    auto page = Loaded(MakeBoard(Harbour, {Harbour}));
    // One pick goes through the tile's button and the next straight through Pick; both must end in
    // the same kind of state.
    page->TileButton("A-02")->Clicked.Raise();
    EXPECT_EQ(page->DetailTitle(), "A-02 \u00B7 open");
    EXPECT_EQ(page->DetailPairs(), (std::vector<std::pair<std::string, std::string>>{
                                       {"Position", "A-02"},
                                       {"Unit", "\u2014"},
                                       {"Detail", "No unit in this position."},
                                       {"Yard", "Harbour yard"}}));
    EXPECT_EQ(page->TileCard("A-02")->BorderColor(), page->Theme().Colors.Accent);

    page->Pick("B-04");
    // An occupied position is titled by its unit, an open one by its id and "open".
    EXPECT_EQ(page->DetailTitle(), "MSKU1000148");
    // Picking another tile must take the mark off the one before, leaving it with no border colour
    // at all.
    EXPECT_FALSE(page->TileCard("A-02")->BorderColor().has_value());
    auto pairs = page->DetailPairs();
    // Two more pairs than for an open position: the gate-in time and the storage line.
    ASSERT_EQ(pairs.size(), 6u);
    EXPECT_EQ(pairs[4].first, "Gated in");
    // The page shows the time in the machine's own zone, so the expected text goes through the
    // same conversion instead of being written out.
    EXPECT_EQ(pairs[4].second, vt::ToString(page->Picked()->GatedInAt->ToLocalTime(),
                                            "d MMM yyyy \u00B7 HH:mm", vt::CultureInfo::InvariantCulture()));
    EXPECT_EQ(pairs[5], (std::pair<std::string, std::string>{"Storage", "4 days in position \u00B7 rate not drawn (AB#3328)"}));

    // An id that is not on the board clears the pick; it neither throws nor keeps the old one.
    page->Pick("Z-99");
    EXPECT_FALSE(page->Picked());
    EXPECT_EQ(page->DetailTitle(), YardPage::PickPrompt);
}

TEST_F(YardPageTest, StorageSaysDayOnlyForOne) {
    const struct {
        int32_t Days;
        // The value 31 guards against choosing the singular by the last digit.
        const char* Text;
    } cases[] = {{0, "0 days"}, {1, "1 day"}, {2, "2 days"}, {31, "31 days"}};
    // The storage rate is not drawn, and the line says so after the days.
    for (const auto& c : cases) {
        // The pairs are made without a page, and the storage line is the last of them.
        auto pairs = YardPage::PairsOf(Unit(YardBlock::B, 1, "TGHU0000001", c.Days), "Harbour yard");
        EXPECT_EQ(pairs.back().second, std::string(c.Text) + " in position \u00B7 rate not drawn (AB#3328)") << c.Days;
    }
}

TEST_F(YardPageTest, OpenTilesReadOpenInTheMutedColour) {
    auto page = Loaded(MakeBoard(Harbour, {Harbour}));
    auto card = page->TileCard("A-02");
    std::vector<std::string> texts;
    // Stays empty if no label reads "open", which the assertion below catches before the value is
    // used.
    std::optional<Vantrel::Gfx::Color> openColour;
    // A std::function and not a plain lambda, because the body has to call itself by name.
    std::function<void(const Vantrel::UiElement&)> walk = [&](const Vantrel::UiElement& element) {
        if (auto* label = dynamic_cast<const Vantrel::Label*>(&element); label && label->Text() == "open")
            openColour = label->Color();
        for (const auto& child : element.Children())
            walk(*child);
    };
    walk(*card);
    ASSERT_TRUE(openColour);
    EXPECT_EQ(*openColour, page->Theme().Colors.TextMuted);
}

TEST_F(YardPageTest, ThePickerListsEveryYardAndReloadsTheChosenOne) {
    auto page = Loaded(MakeBoard(Harbour, {Harbour, Inland}));
    EXPECT_TRUE(page->Picker()->IsVisible());
    EXPECT_EQ(page->Picker()->Items(), (std::vector<std::string>{"Harbour yard", "Inland depot"}));
    // Putting the yards into the picker also sets its selection. That must not be taken for a
    // user's choice, or each reload would start another.
    EXPECT_EQ(page->Picker()->SelectedIndex(), 0);
    // Refilling the picker while showing starts nothing.
    EXPECT_TRUE(work.empty());

    // Scripted first, because the page asks for the new board as soon as the selection changes.
    Answer(MakeBoard(Inland, {Harbour, Inland}));
    // The number is an index into the picker's items, so 1 is the inland depot, whose id the call
    // must carry.
    page->Picker()->SelectionChanged.Raise(1);
    ASSERT_EQ(work.size(), 1u);
    work[0].GetResult();
    EXPECT_EQ(CallsTo("BoardAsync").back().ArgsJson, R"({"yardId":"Y-2"})");
    EXPECT_EQ(page->Picker()->SelectedIndex(), 1);
    EXPECT_EQ(page->Board()->Yard->Id, "Y-2");
    // The plain reload keeps the yard shown.
    page->RequeryAsync().GetResult();
    EXPECT_EQ(CallsTo("BoardAsync").back().ArgsJson, R"({"yardId":"Y-2"})");
    // The reload above was called by the test, and refilling the picker with index 1 selected
    // started nothing further.
    EXPECT_EQ(work.size(), 1u);

    // There are only two yards, so index 7 is ignored and no reload starts.
    page->Picker()->SelectionChanged.Raise(7);
    EXPECT_EQ(work.size(), 1u);
}

TEST_F(YardPageTest, ThePickedPositionSurvivesAReloadOnlyWhileItExists) {
    auto page = Loaded(MakeBoard(Harbour, {Harbour}));
    page->Pick("B-04");
    // The reload brings a new board, so the pick has to be found again by its position id and the
    // mark put back on that tile.
    page->RequeryAsync().GetResult();
    ASSERT_TRUE(page->Picked());
    EXPECT_EQ(page->Picked()->Position, "B-04");
    EXPECT_EQ(page->TileCard("B-04")->BorderColor(), page->Theme().Colors.Accent);

    // With three positions a block the board ends at B-03, so the picked B-04 no longer exists.
    Answer(MakeBoard(Harbour, {Harbour}, 3));
    page->RequeryAsync().GetResult();
    EXPECT_FALSE(page->Picked());
    EXPECT_EQ(page->DetailTitle(), YardPage::PickPrompt);
}

TEST_F(YardPageTest, WithoutAYardTheBoardSaysSoAndDrawsNoBlocks) {
    YardBoard board;
    // One block is sent even so, to show that a missing yard alone is enough to draw none.
    board.Blocks = vt::ReadOnlyList<YardBlockView>({YardBlockView{.Block = YardBlock::A}});
    auto page = Loaded(board);
    EXPECT_EQ(page->HeaderText()->Text(), YardPage::NoYard);
    EXPECT_EQ(page->BlocksStack()->Children().Count(), 0);
    EXPECT_FALSE(page->Picker()->IsVisible());
    // With no yards in the list no index can be selected.
    EXPECT_EQ(page->Picker()->SelectedIndex(), -1);
}

TEST_F(YardPageTest, AnUnreachableInstallEmptiesTheBoardAndSaysWhy) {
    auto page = Loaded(MakeBoard(Harbour, {Harbour, Inland}));
    page->Pick("A-01");
    // An unreachable install is reported on the page, so the reload below returns normally. Board,
    // pick, blocks and picker are all cleared, and only the reason is left.
    relay.Transport->Fault("IYardQueries", "BoardAsync", Unreachable("The install at 127.0.0.1 did not answer."));
    page->RequeryAsync().GetResult();
    EXPECT_FALSE(page->Board());
    EXPECT_EQ(page->StatusText()->Text(), "The install at 127.0.0.1 did not answer.");
    EXPECT_EQ(page->HeaderText()->Text(), "");
    EXPECT_EQ(page->BlocksStack()->Children().Count(), 0);
    EXPECT_FALSE(page->Picker()->IsVisible());
    EXPECT_EQ(page->DetailTitle(), YardPage::PickPrompt);
}

TEST_F(YardPageTest, OtherFailuresFaultTheReloadAndLeaveThePage) {
    auto page = Loaded(MakeBoard(Harbour, {Harbour}));
    // Any fault that is not a known notice goes to the caller instead, and the board shown before
    // stays as it was.
    relay.Transport->Fault("IYardQueries", "BoardAsync", {.Code = "internal", .Message = "boom"});
    EXPECT_ANY_THROW(page->RequeryAsync().GetResult());
    ASSERT_TRUE(page->Board());
    // Two blocks, each with a caption and a panel.
    EXPECT_EQ(page->BlocksStack()->Children().Count(), 4);
}

TEST_F(YardPageTest, WithoutAPortNothingIsRead) {
    // Both ways of reloading, with and without a yard named, finish at once when there is no port.
    auto page = std::make_shared<YardPage>(nullptr);
    page->RequeryAsync().GetResult();
    page->RequeryAsync(std::string("Y-1")).GetResult();
    EXPECT_TRUE(relay.Transport->Calls().empty());
    EXPECT_EQ(page->DetailTitle(), YardPage::PickPrompt);
}

// Board answers the test hands out in its own order.
class HeldYardQueries final : public IYardQueries {
public:
    // Notes the yard asked for and leaves the answer open. Question and answer share an index:
    // Asked[1] is settled through Answers[1].
    vt::Task<YardBoard> BoardAsync(std::string yardId, vt::CancellationToken) override {
        Asked.push_back(yardId);
        Answers.emplace_back();
        return Answers.back().Task();
    }
    // This and the next method answer at once with nothing, so a page that calls them is not held
    // up.
    vt::Task<vt::ReadOnlyList<YardRow>> ListAsync(vt::CancellationToken) override {
        return vt::Task<vt::ReadOnlyList<YardRow>>::FromResult(vt::ReadOnlyList<YardRow>());
    }
    vt::Task<vt::ReadOnlyList<Place>> PlaceChoicesAsync(vt::CancellationToken) override {
        return vt::Task<vt::ReadOnlyList<Place>>::FromResult(vt::ReadOnlyList<Place>());
    }
    std::vector<std::string> Asked;
    // A deque leaves its elements where they are when it grows at the end, so an earlier
    // question's source is not moved by a later one.
    std::deque<vt::TaskCompletionSource<YardBoard>> Answers;
};

TEST_F(YardPageTest, AnEarlierReloadFinishingLastDoesNotOverwriteTheLaterOne) {
    auto queries = std::make_shared<HeldYardQueries>();
    auto page = std::make_shared<YardPage>(queries);
    // Both questions must reach the port before either call returns, as the answers are used by
    // index right below.
    auto first = page->RequeryAsync(std::string("Y-1"));
    auto second = page->RequeryAsync(std::string("Y-2"));
    // The later question is answered first, and the page shows its board.
    queries->Answers[1].TrySetResult(MakeBoard(Inland, {Harbour, Inland}));
    second.GetResult();
    EXPECT_EQ(page->Board()->Yard->Id, "Y-2");
    queries->Answers[0].TrySetResult(MakeBoard(Harbour, {Harbour, Inland}));
    // The overtaken reload still completes without an error; its board is simply dropped.
    first.GetResult();
    EXPECT_EQ(page->Board()->Yard->Id, "Y-2");
    EXPECT_EQ(page->Picker()->SelectedIndex(), 1);
}

TEST_F(YardPageTest, TheWheelScrollsTheBlocksSoTheLastPositionCanBePicked) {
    // 300 positions a block run far below the 643 px the blocks get at 1280 x 820.
    auto page = Loaded(MakeBoard(Harbour, {Harbour, Inland}, 300));
    // Lays the page out and renders it. The scene is reached through this object, so it has to
    // live for the rest of the test.
    auto shown = Show(page, 3);
    auto& scene = shown.Scene;
    auto render = [&shown] { shown.Render(3); };
    const auto& stack = *page->BlocksStack();
    const float viewTop = stack.Bounds().Top;
    const auto firstCaption = stack.Children()[0];
    const auto lastWrap = stack.Children()[3];
    // Makes sure there is something to scroll: the last panel ends below the 820-px window, and
    // the stack reaches at least as far.
    EXPECT_GT(lastWrap->Bounds().Bottom, 820.0f);
    EXPECT_GE(stack.Bounds().Bottom, lastWrap->Bounds().Bottom);

    // A point over the blocks, so the wheel goes to them.
    const Vantrel::Gfx::Point over{300, 400};
    const float captionTop = firstCaption->Bounds().Top;
    ASSERT_TRUE(scene->PointerScroll(over, -1, 0, Vantrel::KeyModifiers::None));
    render();
    // One notch moves the content up by 40 px.
    EXPECT_FLOAT_EQ(firstCaption->Bounds().Top, captionTop - 40);

    // Down to the end: the last tile of block B comes into view and a click there picks it.
    for (int i = 0; i < 400; ++i)
        scene->PointerScroll(over, -1, 0, Vantrel::KeyModifiers::None);
    render();
    // This button exists only once its row is near the view, so it is looked up after the
    // scrolling and a render.
    const auto last = page->TileButton("B-300");
    ASSERT_TRUE(last);
    const auto tile = last->Bounds();
    EXPECT_LE(tile.Bottom, 780.0f);
    EXPECT_GT(tile.Top, viewTop);
    const Vantrel::Gfx::Point centre{(tile.Left + tile.Right) / 2, (tile.Top + tile.Bottom) / 2};
    // Pressed and released at the tile's centre through the scene, so the scrolled position must
    // also hold for hit testing.
    scene->PointerDown({centre.X, centre.Y});
    scene->PointerUp({centre.X, centre.Y});
    ASSERT_TRUE(page->Picked());
    EXPECT_EQ(page->Picked()->Position, "B-300");

    // Back up to the top: the first caption returns to where it started.
    for (int i = 0; i < 400; ++i)
        scene->PointerScroll(over, 1, 0, Vantrel::KeyModifiers::None);
    render();
    // 401 notches went down and only 400 came up. The caption can be back in place only because
    // scrolling stops at the end of the blocks.
    EXPECT_FLOAT_EQ(firstCaption->Bounds().Top, captionTop);
}

// The label texts of a tile, in order.
std::vector<std::string> TileTexts(const Vantrel::UiElement& card) {
    std::vector<std::string> texts;
    std::function<void(const Vantrel::UiElement&)> walk = [&](const Vantrel::UiElement& element) {
        // A label is noted before its children are visited, so the texts come in tree order.
        if (auto* label = dynamic_cast<const Vantrel::Label*>(&element)) texts.push_back(label->Text());
        for (const auto& child : element.Children())
            walk(*child);
    };
    walk(card);
    return texts;
}

TEST_F(YardPageTest, TilesFarOutOfViewAreNotMadeAndComeBackTheSameWithThePick) {
    auto page = Loaded(MakeBoard(Harbour, {Harbour}, 300));
    // Picked before the page is shown, so the mark has to reach a tile that may be made again
    // later.
    page->Pick("A-02");
    auto shown = Show(page, 3);
    auto& scene = *shown.Scene;
    auto blockA = std::dynamic_pointer_cast<Vantrel::VirtualWrapPanel>(page->BlocksStack()->Children()[1]);
    auto blockB = std::dynamic_pointer_cast<Vantrel::VirtualWrapPanel>(page->BlocksStack()->Children()[3]);
    ASSERT_TRUE(blockA && blockB);
    // Five tiles a row at 1280 px: 60 rows of 300 positions.
    EXPECT_EQ(blockA->Columns(), 5);
    // 300 positions at five a row are 60 rows with 59 gaps of 8 px between them. The panel has its
    // full height although most tiles are not made, which keeps the scroll range right.
    EXPECT_EQ(blockA->Bounds().Height(), 60 * YardPage::TileHeight + 59 * 8);
    EXPECT_FALSE(page->TileCard("B-300"));
    std::map<std::string, std::vector<std::string>> before;
    // Taken from the first three rows, with open and occupied positions among them.
    for (const char* id : {"A-01", "A-02", "A-06", "A-07", "A-12"}) {
        ASSERT_TRUE(page->TileCard(id)) << id;
        before[id] = TileTexts(*page->TileCard(id));
    }
    EXPECT_EQ(before["A-01"],
              (std::vector<std::string>{"A-01", "\u25CF", "MSKU1000037", "40HC \u00B7 Maersk"}));
    EXPECT_EQ(before["A-02"], (std::vector<std::string>{"A-02", "\u25CF", "open", ""}));

    // Down to the end: block A's first tiles are gone, block B's last ones made where the rows put them.
    page->BlocksView()->SetScrollOffset(1e6f);
    shown.Render(2);
    EXPECT_FALSE(page->TileCard("A-02"));
    EXPECT_LT(blockA->Children().Count(), 300);
    // Indexes start at 0, so 289 is position 290. It lies in the 58th of 60 rows, close enough to
    // the end to be in view.
    const auto place = blockB->ItemBounds(289);
    const Vantrel::Gfx::Point centre{place.CenterX(), place.CenterY()};
    ASSERT_TRUE(page->BlocksView()->Bounds().Contains(centre.X, centre.Y));
    ASSERT_TRUE(page->TileButton("B-290"));
    // Hit testing at the computed place must find that very button, so the tile was made where its
    // row says and not just made.
    EXPECT_EQ(scene.FindHit(centre), page->TileButton("B-290"));
    EXPECT_EQ(TileTexts(*page->TileCard("B-290"))[0], "B-290");
    // The pane keeps the picked position while its tile is not made.
    EXPECT_EQ(page->DetailTitle(), "A-02 \u00B7 open");

    // Back to the top: the same tiles, the same texts, and the pick's mark.
    page->BlocksView()->SetScrollOffset(0);
    shown.Render(2);
    for (const auto& [id, texts] : before) {
        ASSERT_TRUE(page->TileCard(id)) << id;
        EXPECT_EQ(TileTexts(*page->TileCard(id)), texts) << id;
    }
    EXPECT_EQ(page->TileCard("A-02")->BorderColor(), page->Theme().Colors.Accent);
    EXPECT_FALSE(page->TileCard("A-01")->BorderColor().has_value());
}

TEST_F(YardPageTest, TabWalksEveryTileIntoViewAndEnterPicksIt) {
    auto page = Loaded(MakeBoard(Harbour, {Harbour}, 300));
    auto shown = Show(page, 3);
    auto& scene = *shown.Scene;
    const auto view = page->BlocksView()->Bounds();
    // Tab needs a starting point, and the loop below expects it to be the first tile.
    scene.SetFocusVisibly(page->TileButton("A-01"));
    // Through block A and on into block B, far past the tiles made at first.
    for (int32_t n = 2; n <= 303; ++n) {
        scene.KeyDown({Vantrel::Key::Tab});
        // Rendered after each press, so the newly focused tile is made and laid out before its
        // place is checked.
        shown.Render(1);
        const auto id =
            n <= 300 ? Yards::PositionId(YardBlock::A, n) : Yards::PositionId(YardBlock::B, n - 300);
        const auto button = page->TileButton(id);
        // Assertions here and not expectations, so the walk stops at the first tile that goes
        // wrong instead of repeating the failure for all the rest.
        ASSERT_TRUE(button) << id;
        ASSERT_EQ(scene.Focused(), button) << id;
        // The view scrolls by whole pixels.
        ASSERT_GE(button->Bounds().Top, view.Top - 0.5f) << id;
        ASSERT_LE(button->Bounds().Bottom, view.Bottom + 0.5f) << id;
    }
    // Focus alone picks nothing. Enter picks the tile the walk ended on, and its mark shows after
    // another render.
    scene.KeyDown({Vantrel::Key::Enter});
    ASSERT_TRUE(page->Picked());
    EXPECT_EQ(page->Picked()->Position, "B-03");
    shown.Render(1);
    EXPECT_EQ(page->TileCard("B-03")->BorderColor(), page->Theme().Colors.Accent);
}

TEST_F(YardPageTest, Golden) {
    auto page = Loaded(MakeBoard(Harbour, {Harbour, Inland}, 14));
    auto scene = std::make_shared<Vantrel::UiScene>();
    // The theme is set outright, so the picture does not depend on a default.
    scene->SetTheme(Vantrel::ThemeData::Light());
    auto root = std::make_shared<Vantrel::Panel>();
    root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    page->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    root->Children().Add(page);
    scene->SetRoot(root);
    // Position 7 is occupied, so the pane shows all six pairs, with unit MSKU1000259 at two days.
    page->Pick("B-07");
    auto surface = Vantrel::Gfx::Surface::MakeRaster(1280, 820, 1);
    // Three frames with a fixed step, of which the last is compared.
    for (int i = 0; i < 3; ++i)
        scene->Render(surface->GetCanvas(), 1.0f / 60);
    EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, "ziverur/yard-board"));
}

} // namespace
} // namespace ziverur_tests
