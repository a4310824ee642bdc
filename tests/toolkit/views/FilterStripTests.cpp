/*
 * Lays out filter strips and fact grids in a test scene, checks the resulting bounds and compares
 * one golden image. MakeStrip adds a filled strip at the origin; a test then changes its items and
 * calls Frame before it reads any bounds. Controls that get no room, or have nothing to show, are
 * expected to be parked with empty bounds. The facts test also follows the preferred height, which
 * depends on the width the values wrap at.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Views/FactsGrid.h"
#include "Toolkit/Views/FilterStrip.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/TextBlock.h"

#include <string>
#include <vector>

using namespace Vantrel;

namespace {

class FilterStripTest : public Testing::PanelsScene {
protected:
    std::shared_ptr<FilterStrip> MakeStrip(float width) {
        auto strip = Add(std::make_shared<FilterStrip>(), Gfx::Rect::FromXYWH(0, 0, width, 44));
        strip->Segments()->Items() = {"All", "Open"};
        strip->List()->Items() = {"Mine", "Everyone"};
        return strip;
    }
};

TEST_F(FilterStripTest, FitsTheControlsToTheWidth) {
    // A negative ListLeft or SearchLeft means that control must be parked; SearchWidth is then not
    // compared.
    struct Case {
        float Width;
        bool List;
        bool Search;
        float SegmentsWidth, ListLeft, SearchLeft, SearchWidth;
    };
    // Segments prefer less than their own width here, so they claim 236.
    const std::vector<Case> cases = {
        {600, true, true, 236, 260, 444, 140}, {400, true, true, 236, -1, -1, 0},
        {800, true, true, 236, 260, 444, 240}, {600, false, true, 236, -1, 260, 240},
        {600, true, false, 236, 260, -1, 0},
    };
    for (const auto& c : cases) {
        // Drops the previous case's strip so that one strip at a time is in the scene.
        root->Children().Clear();
        auto strip = MakeStrip(c.Width);
        if (!c.List) strip->List()->Items().clear();
        strip->SetShowSearch(c.Search);
        Frame();
        SCOPED_TRACE(c.Width);
        EXPECT_FLOAT_EQ(strip->Segments()->Bounds().Left, 16);
        EXPECT_FLOAT_EQ(strip->Segments()->Bounds().Width(), c.SegmentsWidth);
        EXPECT_FLOAT_EQ(strip->Segments()->Bounds().Top, 8);
        if (c.ListLeft < 0) {
            EXPECT_TRUE(strip->List()->Bounds().IsEmpty());
        } else {
            EXPECT_FLOAT_EQ(strip->List()->Bounds().Left, c.ListLeft);
        }
        if (c.SearchLeft < 0) {
            EXPECT_TRUE(strip->Search()->Bounds().IsEmpty());
        } else {
            EXPECT_FLOAT_EQ(strip->Search()->Bounds().Left, c.SearchLeft);
            EXPECT_FLOAT_EQ(strip->Search()->Bounds().Width(), c.SearchWidth);
        }
    }
}

TEST_F(FilterStripTest, WideSegmentsTakeTheWholeRowAndParkTheRest) {
    auto strip = MakeStrip(300);
    strip->Segments()->Items() = {"Everything", "Open orders", "Closed orders", "Cancelled orders"};
    Frame();
    // Guards the next check: unless the segments want more than 300 - 2 * 16 = 268, the width
    // would not show that they were cut to the row.
    ASSERT_GT(strip->Segments()->PreferredWidth(), 268);
    EXPECT_FLOAT_EQ(strip->Segments()->Bounds().Width(), 268);
    EXPECT_TRUE(strip->List()->Bounds().IsEmpty());
    EXPECT_TRUE(strip->Search()->Bounds().IsEmpty());
}

TEST_F(FilterStripTest, FactsGridWrapsValuesAndReportsItsHeight) {
    auto facts = std::make_shared<FactsGrid>();
    EXPECT_FLOAT_EQ(facts->PreferredHeight(), 0);
    facts->Show(
        {{"Ref", "A-1"}, {"Notes", "one two three four five six seven eight nine ten eleven twelve"}});
    // Never laid out with usable bounds: 22 per fact.
    EXPECT_FLOAT_EQ(facts->PreferredHeight(), 44);

    facts->SetBounds(Gfx::Rect::FromXYWH(10, 10, 104 + 90, 200));
    root->Children().Add(facts);
    // Shows the same facts again now that the bounds leave 90 for the value column, so Notes wraps
    // at that width.
    facts->Show(facts->Facts());
    // Children alternate label and value, so 2 and 3 belong to the second fact.
    const auto& label = static_cast<TextBlock&>(*facts->Children()[2]);
    const auto& value = static_cast<TextBlock&>(*facts->Children()[3]);
    const auto lines = static_cast<float>(value.Lines().size());
    ASSERT_GE(lines, 3);
    const float rowHeight = 22 + (lines - 1) * FactsGrid::SingleLineHeight(value);
    EXPECT_FLOAT_EQ(facts->PreferredHeight(), 22 + rowHeight);
    Frame();
    // The first fact takes one row of 22, so the second starts at 10 + 22 = 32; values start after
    // the label column, at 10 + 104 = 114.
    EXPECT_FLOAT_EQ(label.Bounds().Top, 32);
    EXPECT_FLOAT_EQ(value.Bounds().Left, 114);

    // Narrower than the label column: nothing shows and the last height stays.
    facts->SetBounds(Gfx::Rect::FromXYWH(10, 10, 100, 200));
    Frame();
    EXPECT_FALSE(label.IsVisible());
    EXPECT_FLOAT_EQ(facts->PreferredHeight(), 22 + rowHeight);
}

TEST_F(FilterStripTest, Golden) {
    auto strip = MakeStrip(400);
    strip->SetBounds(Gfx::Rect::FromXYWH(0, 0, 400, 44));
    strip->Segments()->Items() = {"All", "Open", "Done"};
    strip->List()->Items().clear();
    auto facts = Add(std::make_shared<FactsGrid>(), Gfx::Rect::FromXYWH(10, 60, 380, 200));
    facts->Show({{"Container", "MSKU 123456-7"},
                 {"Route", "Rotterdam terminal to the inland depot at Venlo, via the customs yard"},
                 {"Weight", "24,300 kg"}});
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/views-filter-strip-facts"));
}

} // namespace
