/*
 * Checks the JSON viewer from its text functions up to its drawing. JsonFolding turns text into
 * fold regions and works out the visible lines, and Tokenize yields line starts and coloured
 * spans. The view tests then toggle folds by call or by click and watch the collapsed lines, the
 * hidden lines and the content height. Line numbers are zero-based throughout, and a collapsed
 * region keeps its first line visible while the rest, closing line included, is hidden.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Views/JsonView.h"
#include "Toolkit/Views/Minimap.h"

#include <string>
#include <vector>

using namespace Vantrel;

namespace {

using TK = JsonTokenKind;

class JsonViewTest : public Testing::PanelsScene {
protected:
    std::shared_ptr<JsonView> MakeView(const std::string& text, bool folding = true) {
        auto view = Add(std::make_shared<JsonView>(), Gfx::Rect::FromXYWH(10, 10, 300, 200));
        view->SetShowFolding(folding);
        view->SetText(text);
        return view;
    }
};

const char* const Nested = "{\n"                // 0
                           "  \"a\": [\n"       // 1
                           "    {\n"            // 2
                           "      \"b\": 1\n"   // 3
                           "    }],\n"          // 4
                           "  \"c\": [1, 2],\n" // 5
                           "  \"d\": \"x\"\n"   // 6
                           "  ,\"e\": null\n"   // 7
                           "  ,\"f\": true\n"   // 8
                           "}";                 // 9

TEST(JsonFoldingTest, RegionsAreOrderedOutermostFirst) {
    EXPECT_EQ(JsonFolding::Regions(Nested), (std::vector<FoldRegion>{{0, 9, '{'}, {1, 4, '['}, {2, 4, '{'}}));
    // Same-line pairs make no region; stray closers and unclosed openers are ignored.
    EXPECT_TRUE(JsonFolding::Regions("{\"a\": [1, 2]}").empty());
    EXPECT_TRUE(JsonFolding::Regions("}\n]\n{\n").empty());
    // A closer of the other kind still closes; the region keeps its opener.
    const auto mixed = JsonFolding::Regions("[\n1\n}");
    ASSERT_EQ(mixed.size(), 1u);
    EXPECT_EQ(mixed[0].Close(), ']');
    EXPECT_EQ(mixed[0].HiddenLines(), 2);
    // A string left open ends with its line; the lines after it still count.
    EXPECT_EQ(JsonFolding::Regions("{\n\"a\n[\n]\n}"), (std::vector<FoldRegion>{{0, 4, '{'}, {2, 3, '['}}));
    // Brackets in strings and comments do not count, but their line breaks do.
    EXPECT_EQ(JsonFolding::Regions("{ \"x{\": 1, // {\n/* [\n */ \"y\n\"\n}"),
              (std::vector<FoldRegion>{{0, 4, '{'}}));
}

TEST(JsonFoldingTest, VisibleLinesSkipCollapsedRegions) {
    const std::vector<FoldRegion> regions{{0, 9, '{'}, {1, 4, '['}, {1, 3, '{'}};
    EXPECT_EQ(JsonFolding::VisibleLines(10, regions, {1}), (std::vector<int32_t>{0, 1, 5, 6, 7, 8, 9}));
    EXPECT_EQ(JsonFolding::VisibleLines(10, regions, {0, 1}), (std::vector<int32_t>{0}));
    EXPECT_EQ(JsonFolding::RegionStartingAt(regions, 1)->EndLine, 4);
    EXPECT_EQ(JsonFolding::RegionStartingAt(regions, 2), nullptr);
}

TEST(JsonViewTokens, TokensCarryUtf16OffsetsAndKinds) {
    // Offsets count UTF-16 units, not bytes. The key starts at 1 and spans 5: two quotes, one unit
    // for the accented letter and two for the emoji, which takes four bytes in UTF-8. The
    // unfinished word still becomes a keyword, and the unclosed string still becomes a string
    // token.
    const auto t = JsonView::Tokenize("{\"\xC3\xA9\xF0\x9F\x98\x80\": -1.5e3, \"s\": tru\n \"open");
    EXPECT_EQ(t.LineStarts, (std::vector<int32_t>{0, 25}));
    const std::vector<JsonToken> expected = {
        {0, 1, TK::Punctuation},  {1, 5, TK::Key},          {6, 1, TK::Punctuation},
        {8, 6, TK::Number},       {14, 1, TK::Punctuation}, {16, 3, TK::Key},
        {19, 1, TK::Punctuation}, {21, 3, TK::Keyword},     {26, 5, TK::String}};
    EXPECT_EQ(t.Tokens, expected);
    // Empty text: one line, nothing else.
    const auto empty = JsonView::Tokenize("");
    EXPECT_EQ(empty.LineStarts, (std::vector<int32_t>{0}));
    EXPECT_TRUE(empty.Tokens.empty());
}

TEST_F(JsonViewTest, EmptyTextIsOneRowTall) {
    auto view = MakeView("");
    Frame();
    EXPECT_EQ(view->LineCount(), 1);
    EXPECT_TRUE(view->FoldRegions().empty());
    // One row is 12.5 * 1.5 = 18.75 tall, and 16 of padding brings the height to 34.75.
    EXPECT_FLOAT_EQ(view->ContentHeightForTest(), 12.5f * 1.5f + 16);
}

TEST_F(JsonViewTest, CollapsingHidesLinesAndSurvivesTheSameRegions) {
    auto view = MakeView(Nested);
    Frame();
    EXPECT_FLOAT_EQ(view->ContentHeightForTest(), 10 * 12.5f * 1.5f + 16);
    view->ToggleFold(1);
    EXPECT_EQ(view->HiddenLines(), (std::set<int32_t>{2, 3, 4}));
    Frame();
    // Three of the ten lines are hidden, leaving 7 * 18.75 + 16 = 147.25.
    EXPECT_FLOAT_EQ(view->ContentHeightForTest(), 7 * 12.5f * 1.5f + 16);
    // A line that starts no region changes nothing.
    view->ToggleFold(3);
    EXPECT_EQ(view->CollapsedLines(), (std::set<int32_t>{1}));
    // The same text keeps it; a text where line 1 still opens a region keeps it too; one where it
    // does not drops it.
    view->SetText(Nested);
    EXPECT_EQ(view->CollapsedLines(), (std::set<int32_t>{1}));
    view->SetText(std::string(Nested) + "\n");
    EXPECT_EQ(view->CollapsedLines(), (std::set<int32_t>{1}));
    view->SetText("{\n}");
    EXPECT_TRUE(view->CollapsedLines().empty());
}

TEST_F(JsonViewTest, FoldingOffShowsEverythingAndKeepsCollapses) {
    auto view = MakeView(Nested);
    view->ToggleFold(0);
    view->SetShowFolding(false);
    EXPECT_TRUE(view->HiddenLines().empty());
    view->ToggleFold(1);
    EXPECT_EQ(view->CollapsedLines(), (std::set<int32_t>{0}));
    view->SetShowFolding(true);
    EXPECT_EQ(view->HiddenLines().size(), 9u);
}

TEST_F(JsonViewTest, ClicksInTheGutterToggleTheRowsLine) {
    auto view = MakeView(Nested);
    Frame();
    // Two toggles cancel out, so the clicks start with every line visible and row numbers equal to
    // line numbers.
    view->ToggleFold(0);
    view->ToggleFold(0);
    const auto& host = *view->Host();
    const float row = 12.5f * 1.5f;
    // Line 1 is on row 1; the click lands in the 12-pixel fold column.
    Click(host.Bounds().Left + 4, host.Bounds().Top + 8 + row * 1.5f);
    EXPECT_EQ(view->CollapsedLines(), (std::set<int32_t>{1}));
    // Right of the fold column, and below the last row, nothing happens.
    Click(host.Bounds().Left + 20, host.Bounds().Top + 8 + row * 1.5f);
    // Row 40 is far past the ten rows, whose last one ends at 8 + 187.5 = 195.5.
    Click(host.Bounds().Left + 4, host.Bounds().Top + 8 + row * 40);
    EXPECT_EQ(view->CollapsedLines(), (std::set<int32_t>{1}));
}

TEST_F(JsonViewTest, ColoursResolveFromPropertiesThenPalette) {
    JsonView view;
    // A colour set on the view wins over the palette for that token kind; the other kinds keep
    // their palette colour. Punctuation has no colour of its own and resolves to nullopt.
    view.SetKeyColor(0xFFFF0000);
    EXPECT_EQ(view.Resolve(TK::Key, true), Gfx::Color(0xFFFF0000));
    EXPECT_EQ(view.Resolve(TK::String, true), Gfx::Color(0xFF92C353));
    EXPECT_EQ(view.Resolve(TK::Number, false), Gfx::Color(0xFFB45D0E));
    EXPECT_EQ(view.Resolve(TK::Punctuation, false), std::nullopt);
    EXPECT_EQ(view.ResolveBackground(Colors()), Colors().Surface);
    view.SetChromeless(true);
    // The top byte is alpha, so a chromeless view has a fully transparent background.
    EXPECT_EQ(view.ResolveBackground(Colors()).Argb, 0x00FFFFFFu);
}

TEST_F(JsonViewTest, DrawsFoldedTextBesideItsMinimap) {
    auto view = MakeView("{\n"
                         "  \"name\": \"K\xC3\xB6ln \xE2\x86\x92 Br\xC3\xBC"
                         "ssel\", \"id\": 42,\n"
                         "  \"stops\": [\n"
                         "    \"Antwerp\",\n"
                         "    \"Rotterdam\"\n"
                         "  ],\n"
                         "  \"weight\": -12.5e3,\n"
                         "  \"sealed\": true,\n"
                         "  \"meta\": {\n"
                         "    \"by\": null\n"
                         "  }\n"
                         "}");
    view->SetBounds(Gfx::Rect::FromXYWH(10, 10, 320, 220));
    view->ToggleFold(2);
    auto map = Add(std::make_shared<Minimap>(), Gfx::Rect::FromXYWH(340, 10, 50, 220));
    map->SetText(view->Text());
    // The minimap gets its own copy of the hidden lines, so it has to be taken after the fold; a
    // later toggle in the view would not reach this set.
    map->SetHiddenLines(std::make_shared<std::set<int32_t>>(view->HiddenLines()));
    Frame();
    Frame();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/jsonview-folded"));
}

} // namespace
