/*
 * Checks the InfoBar in two ways. Its measuring functions are called on a bar that is in no scene,
 * with expected values worked out from the fixed insets and the theme font; drawing, layout and
 * clicks are checked on bars placed in the test scene, after frames have run. The two meet in the
 * wrapped tests, where the lines from WrapLines at the width from TextWidth have to agree with the
 * height and the pixels of the drawn bar. Golden images cover the overall look.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Core/StackPanel.h"

#include "vt/text.h"

using namespace Vantrel;
using Line = Vantrel::InfoBar::WrappedLine;

namespace {

class InfoBarTest : public Testing::PanelsScene {
protected:
    std::shared_ptr<InfoBar> MakeBar(std::string title, std::string message, Gfx::Rect bounds) {
        auto bar = Add(std::make_shared<InfoBar>(), bounds);
        bar->SetTitle(std::move(title));
        bar->SetMessage(std::move(message));
        return bar;
    }
    // Size 13 has to match the bar's default font size, because the expected heights and line
    // breaks are computed from this font and compared with what the bar measures by itself.
    static Gfx::Font BarFont() { return ThemeData::Default()->Typography.Font(13); }
    static float Width(const std::string& text) { return GlyphFallback::Measure(text, BarFont()); }
};

TEST_F(InfoBarTest, WidthsAndHeightsFollowTheFixedInsets) {
    InfoBar bar;
    // Closable: the text stops where the cross's zone begins, less its gap, which is where it is clipped.
    EXPECT_EQ(bar.TextWidth(400), 400 - 45 - (16 + 17 + 6 + 6));
    // 50 - 45 - 45 would be -40; the width is held at 0.
    EXPECT_EQ(bar.TextWidth(50), 0);
    bar.SetIsClosable(false);
    // Without the cross the text starts at the same 45 but runs to 16 before the right edge: 339
    // pixels instead of 310.
    EXPECT_EQ(bar.TextWidth(400), 400 - 16 - 17 - 12 - 16);
    EXPECT_FLOAT_EQ(bar.MeasuredHeight(400), BarFont().LineSpacing() + 22);
    // One line of small text is shorter than the minimum.
    bar.SetFontSize(8);
    // Guards the premise: if the small font were tall enough to reach 34 by itself, the next check
    // would not show the minimum at work.
    ASSERT_LT(ThemeData::Default()->Typography.Font(8).LineSpacing() + 22, 34);
    EXPECT_EQ(bar.MeasuredHeight(400), 34);
    bar.SetWrapMessage(true);
    EXPECT_EQ(bar.MeasuredHeight(400), 34);
}

// The number in a line counts the characters at its start that belong to the title, so the two
// parts can be told apart after they share a line: "Saved with two warnings" has 5, a line of
// message text has 0.
TEST_F(InfoBarTest, WrapKeepsTitleWordsApartAndNeverBreaksAWord) {
    InfoBar bar;
    bar.SetTitle("Saved");
    bar.SetMessage("with two warnings");
    // Everything fits on one line.
    EXPECT_EQ(bar.WrapLines(1000, BarFont()), (std::vector<Line>{{"Saved with two warnings", 5}}));
    // Room for about one word per line.
    const float narrow = Width("warnings") + 1;
    EXPECT_EQ(bar.WrapLines(narrow, BarFont()),
              (std::vector<Line>{{"Saved", 5}, {"with two", 0}, {"warnings", 0}}));

    bar.SetTitle("Load failed");
    bar.SetMessage("unreachable-install-address-that-is-long ok");
    // The address is far wider than the room. It keeps a line to itself, uncut, and "ok" goes on
    // to the next line.
    const auto lines = bar.WrapLines(Width("Load failed") + 2, BarFont());
    EXPECT_EQ(lines, (std::vector<Line>{
                         {"Load failed", 11}, {"unreachable-install-address-that-is-long", 0}, {"ok", 0}}));

    // No words, or no room: one line, the title when there is one.
    bar.SetMessage("   ");
    // With no room the title stays whole on one line instead of being split into its two words.
    EXPECT_EQ(bar.WrapLines(0, BarFont()), (std::vector<Line>{{"Load failed", 11}}));
    bar.SetTitle("");
    bar.SetMessage("Only a message");
    EXPECT_EQ(bar.WrapLines(-1, BarFont()), (std::vector<Line>{{"Only a message", 0}}));
}

TEST_F(InfoBarTest, AWrappedLineIsNeverWiderAsDrawnThanItsRoom) {
    // The title and the message are drawn a gap apart, wider than a space: a line measured with a space
    // ran past its room and lost its last word to the clip.
    InfoBar bar;
    bar.SetTitle("3 containers are at or past their last free day");
    bar.SetMessage("1 is on a customs hold and cannot be appointed until the hold clears.");
    size_t words = 0;
    float longest = 0; // a word wider than the room keeps a line of its own
    for (const auto& part : {bar.Title(), bar.Message()})
        for (const auto& word : vt::text::Split(part, ' ', vt::StringSplitOptions::RemoveEmptyEntries)) {
            ++words;
            longest = std::max(longest, Width(word));
        }
    // Starting just above the longest word leaves no word with an excuse to overflow. The small
    // step moves the breaks through the text, so the end of the title falls in the middle of a
    // line at some widths and at its end at others.
    for (float room = longest + 1; room < 900; room += 7) {
        const auto lines = bar.WrapLines(room, BarFont());
        size_t laid = 0;
        for (const auto& line : lines) {
            EXPECT_LE(InfoBar::DrawnWidth(line, BarFont()), room) << line.Text << " in " << room;
            // Splitting at spaces also counts a line that holds both parts, since its text joins
            // them with a space. A word lost or laid twice changes the total of 24.
            laid += vt::text::Split(line.Text, ' ', vt::StringSplitOptions::RemoveEmptyEntries).size();
        }
        EXPECT_EQ(laid, words) << "every word is laid at " << room;
    }
    // Where the title ends, " " would fit but the gap does not: the message starts the next line.
    const float tight = Width("Saved") + Width(" x") + 1;
    bar.SetTitle("Saved");
    bar.SetMessage("x");
    EXPECT_EQ(bar.WrapLines(tight, BarFont()), (std::vector<Line>{{"Saved", 5}, {"x", 0}}));
}

TEST_F(InfoBarTest, AnUnclosableWrappedBarDrawsToItsInnerEdgeAndMatchesGolden) {
    // Without a cross the text has the room up to 16 px from the bar's edge, and is drawn there.
    auto bar = MakeBar("3 containers are at or past their last free day",
                       "1 is on a customs hold and cannot be appointed until the hold clears.",
                       Gfx::Rect::FromXYWH(10, 10, 380, 34));
    bar->SetIsClosable(false);
    bar->SetWrapMessage(true);
    bar->SetSeverity(InfoBarSeverity::Error);
    Frame();
    Frame();
    const auto lines = bar->WrapLines(bar->TextWidth(380), BarFont());
    ASSERT_GE(lines.size(), 2u);
    float widest = 0;
    for (const auto& line : lines)
        widest = std::max(widest, InfoBar::DrawnWidth(line, BarFont()));
    // Makes sure the text is long enough to matter: the bar ends at 390, and a closable one would
    // stop its text 45 before that, at 345.
    ASSERT_GT(10 + 45 + widest, 390 - 45) << "a line reaches past where the old clip cut it";
    const auto fill = InfoBar::Palette(InfoBarSeverity::Error, Colors()).Fill;
    const auto& b = bar->Bounds();
    // Looks at the strip from 45 to 16 pixels before the right edge, which text reaches only when
    // there is no cross. The 6 pixels left out above and below keep the bar's border from being
    // counted.
    EXPECT_GT(CountOther(Gfx::Rect::FromLTRB(b.Right - 45, b.Top + 6, b.Right - 16, b.Bottom - 6), fill), 0);
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "../toolkit/infobar-wrapped-unclosable"));
}

TEST_F(InfoBarTest, WrappedBarGrowsWithItsLines) {
    // The height of 10 is deliberately wrong; layout has to replace it with the height of the
    // wrapped lines.
    auto bar = MakeBar("Warning", "the install answered slowly and some tiles were not loaded in time",
                       Gfx::Rect::FromXYWH(20, 20, 220, 10));
    bar->SetWrapMessage(true);
    Frame();
    const auto lines = bar->WrapLines(bar->TextWidth(220), BarFont());
    // More than two lines are needed so that the growth is told apart from a bar at its usual
    // height.
    ASSERT_GT(lines.size(), 2u);
    EXPECT_FLOAT_EQ(bar->Bounds().Height(), lines.size() * BarFont().LineSpacing() + 22);
}

TEST_F(InfoBarTest, CrossClosesTheBarWhichThenTakesNoRoomAndIsNotHit) {
    auto stack = Add(std::make_shared<StackPanel>(), Gfx::Rect::FromXYWH(0, 0, 400, 300));
    // With no spacing, the top of the swatch below is exactly the height the bar takes up.
    stack->SetSpacing(0);
    auto bar = std::make_shared<InfoBar>();
    bar->SetBounds(Gfx::Rect::FromXYWH(0, 0, 400, 34));
    bar->SetMessage("Could not reach the install.");
    auto below = std::make_shared<Testing::Swatch>(0xFF0000C0, Gfx::Rect::FromXYWH(0, 0, 400, 20));
    stack->Children().Add(bar);
    stack->Children().Add(below);
    int closed = 0;
    bar->Closed.Add([&] { ++closed; });
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(below->Bounds().Top, bar->MeasuredHeight(400));
    // 39 is the right margin of 16, the 17 of the cross and 6 before it. The zone starts at 361,
    // and the text ends another 6 earlier, at 355.
    EXPECT_FLOAT_EQ(bar->CloseZoneLeft(), 400 - 39);

    // Left of the close zone: nothing.
    Click(bar->CloseZoneLeft() - 1, 17);
    EXPECT_TRUE(bar->IsOpen());
    Click(bar->CloseZoneLeft() + 5, 17);
    EXPECT_FALSE(bar->IsOpen());
    EXPECT_EQ(closed, 1);
    // The click alone closes the bar; its height and the swatch below follow when layout runs in a
    // frame.
    Frame();
    Frame();
    EXPECT_EQ(bar->Bounds().Height(), 0);
    EXPECT_EQ(below->Bounds().Top, 0);
    EXPECT_FALSE(bar->HitTest({200, 0}));
    // The point lay inside the open bar and now belongs to what moved up. A closed bar that still
    // took hits would swallow clicks meant for it.
    EXPECT_NE(scene->FindHit({200, 5}), bar);
}

TEST_F(InfoBarTest, CrossRegionOfAnUnclosableBarDoesNothing) {
    auto bar = MakeBar("Note", "Read only", Gfx::Rect::FromXYWH(0, 0, 400, 34));
    bar->SetIsClosable(false);
    int closed = 0;
    bar->Closed.Add([&] { ++closed; });
    Frame();
    // 390 lies in what would be the close zone, 361 to 400, if the bar were closable.
    Click(390, 17);
    EXPECT_TRUE(bar->IsOpen());
    EXPECT_EQ(closed, 0);
}

TEST_F(InfoBarTest, PaletteFollowsTheSeverity) {
    const auto& c = Colors();
    EXPECT_EQ(InfoBar::Palette(InfoBarSeverity::Info, c).Accent, c.Accent);
    EXPECT_EQ(InfoBar::Palette(InfoBarSeverity::Success, c).Glyph, IconGlyph::Check);
    EXPECT_EQ(InfoBar::Palette(InfoBarSeverity::Warning, c).Accent, Gfx::Color(0xFFE0A800));
    const auto error = InfoBar::Palette(InfoBarSeverity::Error, c);
    EXPECT_EQ(error.Accent, Gfx::Color(0xFFD2354B));
    EXPECT_EQ(error.Glyph, IconGlyph::Error);
    EXPECT_EQ(error.Fill, InfoBar::Blend(c.Surface, 0xFFD2354B, 0.14f));
    // A value outside the enum is treated like Info instead of failing.
    EXPECT_EQ(InfoBar::Palette(static_cast<InfoBarSeverity>(9), c).Glyph, IconGlyph::Info);
}

TEST_F(InfoBarTest, EmptyTitleDrawsTheMessageMutedAtTheTextStart) {
    auto bar = MakeBar("", "IIIIIIIIII", Gfx::Rect::FromXYWH(0, 100, 400, 34));
    Frame();
    Frame();
    // The brightest ink of the text is the muted colour, not the title's white.
    int brightest = 0;
    // Starts at the text, so the coloured icon is not sampled. The background counts too, which
    // works because it is darker than the muted text; the tolerance allows for smoothed edges.
    for (int x = 45; x < 45 + int(Width("IIIIIIIIII")); ++x)
        for (int y = 100; y < 134; ++y)
            brightest = std::max(brightest, int(surface->PixelAt(x, y).Red()));
    EXPECT_NEAR(brightest, Colors().TextMuted.Red(), 12);
    // Nothing of the text left of x = 45.
    const auto fill = InfoBar::Palette(InfoBarSeverity::Info, Colors()).Fill;
    // The icon ends at 16 + 17 = 33, so the strip from 36 to 45 holds plain fill unless the text
    // starts too early.
    EXPECT_EQ(CountOther(Gfx::Rect::FromLTRB(36, 104, 45, 130), fill), 0);
}

TEST_F(InfoBarTest, SeveritiesMatchGoldenAt1x) {
    const std::pair<InfoBarSeverity, const char*> bars[] = {{InfoBarSeverity::Info, "Heads up"},
                                                            {InfoBarSeverity::Success, "Saved"},
                                                            {InfoBarSeverity::Warning, "Slow"},
                                                            {InfoBarSeverity::Error, "Load failed"}};
    float y = 10;
    for (auto [severity, title] : bars) {
        auto bar =
            MakeBar(title, "The message follows the title and is clipped before the cross when too long.",
                    Gfx::Rect::FromXYWH(10, y, 380, 34));
        bar->SetSeverity(severity);
        // 34 of height and 10 of space put the bars at 10, 54, 98 and 142. The wrapped one comes
        // last, at 186, because it grows downwards and would run into a bar below it.
        y += 44;
    }
    auto wrapped =
        MakeBar("Saved with warnings", "two lanes have no rate yet and one tariff expires next week",
                Gfx::Rect::FromXYWH(10, y, 300, 34));
    wrapped->SetWrapMessage(true);
    wrapped->SetSeverity(InfoBarSeverity::Warning);
    Frame();
    Frame();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "../toolkit/infobar-severities"));
}

} // namespace
