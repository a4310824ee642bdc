/*
 * Checks how a Minimap turns text into one bar per line and how an EditorStatusStrip words its
 * segments and problem count. Bars are tested twice, as indent and length pairs and as pixels
 * counted in a rendered frame, where hidden lines and clipping show. The strip's texts need no
 * scene, while its look at two widths is compared with a golden image.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Views/EditorStatusStrip.h"
#include "Toolkit/Views/Minimap.h"

#include <string>
#include <vector>

using namespace Vantrel;

namespace {

class MinimapTest : public Testing::PanelsScene {
protected:
    // Rows of the map (3 pixels each, default line height) that hold any bar pixel.
    std::vector<bool> InkedRows(const Minimap& map, int rows) {
        std::vector<bool> inked;
        const auto& b = map.Bounds();
        // The bottom right pixel stands for the background, so no bar may reach it. In the 9-pixel
        // map below it lies in the third pixel of the last row, which the count of two pixels per
        // row leaves out.
        const auto background = Pixel(b.Left + b.Width() - 1, b.Bottom - 1);
        for (int r = 0; r < rows; ++r)
            inked.push_back(CountOther(Gfx::Rect::FromLTRB(b.Left, b.Top + float(r) * 3, b.Right,
                                                           b.Top + float(r) * 3 + 2),
                                       background) > 0);
        return inked;
    }
};

TEST_F(MinimapTest, BarsCountIndentAndTrimmedLength) {
    Minimap map;
    map.SetText("a\n    bc\n   ");
    // A pair holds the leading spaces and then the length without spaces at either end: "    bc"
    // gives 4 and 2, and a line of three spaces gives 3 and 0.
    EXPECT_EQ(map.Bars(), (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {4, 2}, {3, 0}}));
    // Tabs are not indent; characters count in UTF-16 units; a carriage return is trailing space.
    map.SetText("\tx\r\n  \xC3\xA9\xF0\x9F\x98\x80 ");
    // In the first line the tab and the x count as 2. In the second, the two-byte character counts
    // 1 and the four-byte one counts 2 as a surrogate pair, which makes 3.
    EXPECT_EQ(map.Bars(), (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {2, 3}}));
    // Hidden lines are numbered from zero and stay hidden when new text is set.
    map.SetHiddenLines(std::make_shared<std::set<int32_t>>(std::set<int32_t>{1}));
    map.SetText("a\nb\nc");
    EXPECT_EQ(map.DrawnLines(), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(map.DrawnLineCount(), 2);
}

TEST_F(MinimapTest, HiddenLinesMoveTheRestUpAndBoundsClip) {
    auto map = Add(std::make_shared<Minimap>(), Gfx::Rect::FromXYWH(20, 20, 10, 9));
    map->SetText("aaaa\nbbbb\n\ncccc\ndddd");
    Frame();
    // Three rows fit in 9 pixels: line 2 is empty but keeps its row; line 3 is below the edge.
    EXPECT_EQ(InkedRows(*map, 3), (std::vector<bool>{true, true, false}));
    // The map ends at 29, where a fourth row would begin. This strip must be one even color, so
    // the bar of "cccc" was clipped.
    EXPECT_EQ(CountOther(Gfx::Rect::FromXYWH(20, 29, 10, 3), Pixel(25, 31)), 0);
    // Hiding the empty line moves "cccc" up into the third row, which now has ink.
    map->SetHiddenLines(std::make_shared<std::set<int32_t>>(std::set<int32_t>{2}));
    Frame();
    EXPECT_EQ(InkedRows(*map, 3), (std::vector<bool>{true, true, true}));
    // A bar longer than the map stops at its right edge; one that starts past it draws nothing.
    map->SetText("xxxxxxxxxxxxxxxxxxxx\n          yy");
    map->SetHiddenLines(nullptr);
    Frame();
    const auto background = Pixel(25, 28);
    EXPECT_EQ(CountOther(Gfx::Rect::FromXYWH(30, 20, 5, 6), background), 0);
    EXPECT_GT(CountOther(Gfx::Rect::FromXYWH(20, 20, 10, 2), background), 0);
    EXPECT_EQ(CountOther(Gfx::Rect::FromXYWH(20, 23, 10, 2), background), 0);
}

TEST(EditorStatusStripTest, SegmentsAndProblemText) {
    EditorStatusStrip strip;
    EXPECT_EQ(strip.Segments(), (std::vector<std::string>{"Ln 1, Col 1", "Spaces: 2", "UTF-8", "JSON"}));
    EXPECT_EQ(strip.ProblemText(), "no problems");
    // A count below zero reads like zero, and only 1 takes the singular.
    const std::vector<std::pair<int32_t, std::string>> counts = {
        {-2, "no problems"}, {1, "1 problem"}, {3, "3 problems"}};
    for (const auto& [count, text] : counts) {
        strip.SetProblemCount(count);
        EXPECT_EQ(strip.ProblemText(), text);
    }
    // Zero spaces and an empty encoding drop their segments altogether, leaving two of the four.
    strip.SetIndentSpaces(0);
    strip.SetEncoding("");
    strip.SetLine(12);
    strip.SetColumn(7);
    EXPECT_EQ(strip.Segments(), (std::vector<std::string>{"Ln 12, Col 7", "JSON"}));
}

TEST_F(MinimapTest, StatusStripsWideAndNarrow) {
    auto wide = Add(std::make_shared<EditorStatusStrip>(), Gfx::Rect::FromXYWH(0, 20, 400, 26));
    auto failing = Add(std::make_shared<EditorStatusStrip>(), Gfx::Rect::FromXYWH(0, 60, 400, 26));
    failing->SetProblemCount(3);
    failing->SetLanguage("YAML");
    failing->SetIndentSpaces(4);
    // At 220 wide this strip has little more than half the room of the others, so the image also
    // covers the cramped layout.
    auto narrow = Add(std::make_shared<EditorStatusStrip>(), Gfx::Rect::FromXYWH(0, 100, 220, 26));
    narrow->SetProblemCount(1);
    Frame();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/editor-status-strips"));
}

} // namespace
