/*
 * Drives a search box through a simulated scene: key and pointer events enter at the scene, and
 * results are read back from the box and from two lists that its events fill. The fixture places
 * one box at x 20–260, y 20–48, and the pointer coordinates in the tests depend on that rectangle.
 * Text set from code and text removed by the clear button land in the same change list, while
 * searches are recorded apart. The last test compares the drawn surface with a stored picture.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Core/TextElide.h"

#include <string>
#include <vector>

using namespace Vantrel;

namespace {

class SearchBoxTest : public Testing::PanelsScene {
protected:
    void SetUp() override {
        PanelsScene::SetUp();
        box = Add(std::make_shared<SearchBox>(), Gfx::Rect::FromXYWH(20, 20, 240, 28));
        box->TextChanged.Add([this](const std::string& text) { changes.push_back(text); });
        box->SearchRequested.Add([this](const std::string& text) { searches.push_back(text); });
        Frame();
    }

    std::shared_ptr<SearchBox> box;
    std::vector<std::string> changes;
    std::vector<std::string> searches;
};

TEST_F(SearchBoxTest, DefaultsMakeRoomForTheGlyphAndTheClearButton) {
    EXPECT_EQ(box->Placeholder(), "Search...");
    EXPECT_EQ(box->PaddingLeft(), 34);
    EXPECT_EQ(box->PaddingRight(), 10);
    box->SetText("x");
    // Having text widens the right padding from 10 to 32. The clear zone starts 30 px inside the
    // right edge, 260 - 30 = 230, given in scene coordinates rather than relative to the box.
    EXPECT_EQ(box->PaddingRight(), 32);
    EXPECT_EQ(box->ClearZoneLeft(), 230);
}

TEST_F(SearchBoxTest, EnterRaisesSearchRequestedAlsoWhenEmpty) {
    scene->SetFocus(box);
    scene->KeyDown({Key::Enter, KeyModifiers::None});
    box->SetText("depot 7");
    scene->KeyDown({Key::Enter, KeyModifiers::None});
    EXPECT_EQ(searches, (std::vector<std::string>{"", "depot 7"}));
}

TEST_F(SearchBoxTest, ClearButtonEmptiesTheBoxWithoutPlacingTheCaret) {
    box->SetText("container");
    Frame();
    scene->SetFocus(box);
    const int32_t caret = box->CaretIndex();
    // x 250 lies between 230 and 260, so this press hits the clear zone. Checking the caret before
    // the release shows that the press is not taken as caret placement.
    scene->PointerDown({250, 34, 0});
    EXPECT_EQ(box->CaretIndex(), caret);
    scene->PointerUp({250, 34, 0});
    EXPECT_EQ(box->Text(), "");
    EXPECT_EQ(changes, (std::vector<std::string>{"container", ""}));
    // Cleared is searched for at once: a list does not go on showing what "container" found.
    EXPECT_EQ(searches, std::vector<std::string>{""});

    // The next press anywhere is an ordinary one; with no text the clear zone is gone too.
    box->SetText("abc");
    Frame();
    // The text area starts at 20 + 34 = 54, so x 40 is left of the first character and the caret
    // goes to 0.
    Click(40, 34);
    EXPECT_EQ(box->Text(), "abc");
    EXPECT_EQ(box->CaretIndex(), 0);
    box->SetText("");
    Click(250, 34);
    EXPECT_EQ(box->Text(), "");
    EXPECT_EQ(searches, std::vector<std::string>{""}) << "only the clear button searches, not a press";
}

TEST_F(SearchBoxTest, PressOnClearButReleaseElsewhereKeepsTheText) {
    box->SetText("keep");
    Frame();
    scene->PointerDown({250, 34, 0});
    scene->PointerUp({390, 200, 0});
    EXPECT_EQ(box->Text(), "keep");
}

TEST_F(SearchBoxTest, LongPlaceholderIsCutAtAWord) {
    box->SetPlaceholder("Search containers, bookings and drivers");
    box->SetBounds(Gfx::Rect::FromXYWH(20, 20, 200, 28));
    Frame();
    const auto font = ThemeData::Default()->Typography.Font(13);
    const auto fitted = box->FittedPlaceholder();
    EXPECT_EQ(fitted, TextElide::FitAtWord(box->Placeholder(), font, 200 - 34 - 10).value_or(""));
    // The ellipsis is three bytes in UTF-8. With a shorter string size() - 3 would wrap around and
    // substr would throw.
    ASSERT_GE(fitted.size(), 3u);
    EXPECT_EQ(fitted.substr(fitted.size() - 3), "\u2026");
    EXPECT_EQ(fitted.find(" \u2026"), std::string::npos);

    // No word fits: cut by characters.
    box->SetPlaceholder("Containernumberlookup");
    box->SetBounds(Gfx::Rect::FromXYWH(20, 20, 110, 28));
    EXPECT_EQ(box->FittedPlaceholder(), TextElide::Fit(box->Placeholder(), font, 110 - 44).value_or(""));
}

TEST_F(SearchBoxTest, StatesMatchGoldenAt1x) {
    box->SetText("MSKU 123");
    auto empty = Add(std::make_shared<SearchBox>(), Gfx::Rect::FromXYWH(20, 60, 240, 28));
    auto narrow = Add(std::make_shared<SearchBox>(), Gfx::Rect::FromXYWH(20, 100, 160, 28));
    // Leaves 160 - 34 - 10 = 116 px for the placeholder.
    narrow->SetPlaceholder("Search containers and bookings");
    auto disabled = Add(std::make_shared<SearchBox>(), Gfx::Rect::FromXYWH(20, 140, 240, 28));
    disabled->SetText("disabled");
    disabled->SetIsEnabled(false);
    Frame();
    (void)empty;
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/searchbox-states"));
}

} // namespace
