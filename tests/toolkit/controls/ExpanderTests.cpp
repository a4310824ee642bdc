/*
 * Checks how an Expander opens, closes, lays out its header and draws. Clicks and SetIsExpanded
 * change the state at once, while the height follows over later frames through Progress, from 1
 * for open to 0 for closed. Tests therefore draw single timed frames to look at the movement and
 * call Settle to reach its end. Geometry is compared with sums of header height, gap and content
 * height, and the look of the styles with a stored picture.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/Expander.h"
#include "Toolkit/Core/StackPanel.h"

#include "vt/exception.h"

using namespace Vantrel;
using Vantrel::Testing::Swatch;

namespace {

class ExpanderTest : public Testing::PanelsScene {
protected:
    // The content is placed before the expanded state is set, and no frame runs in between. The
    // content field keeps the swatch of the latest call, so a test with several expanders has to
    // reach the others through Content().
    std::shared_ptr<Expander> MakeExpander(bool expanded,
                                           Gfx::Rect bounds = Gfx::Rect::FromXYWH(20, 20, 300, 32)) {
        auto expander = Add(std::make_shared<Expander>(), bounds);
        expander->SetHeader("Details");
        content = std::make_shared<Swatch>(0xFF00C000, Gfx::Rect::FromXYWH(0, 0, 300, 100));
        expander->SetContent(content);
        expander->SetIsExpanded(expanded);
        return expander;
    }
    std::shared_ptr<Swatch> content;
};

TEST_F(ExpanderTest, CreatedExpandedShowsItsContentOnTheFirstFrame) {
    auto expander = MakeExpander(true);
    Frame();
    // Expanding before the first frame skips the movement: progress is already 1 after a single
    // frame, so a page that starts with open sections does not play them opening.
    EXPECT_EQ(expander->Progress(), 1);
    ASSERT_EQ(expander->Children().Count(), 2);
    EXPECT_EQ(expander->Children()[1], content);
    // The header takes 20 to 52, then a gap of 6, so the content starts at 58 and its 100 pixels
    // end at 158. The swatch's own position of 0, 0 is replaced by the expander, which also grows
    // to enclose it.
    EXPECT_EQ(content->Bounds(), Gfx::Rect::FromLTRB(20, 58, 320, 158));
    EXPECT_EQ(expander->Bounds(), Gfx::Rect::FromLTRB(20, 20, 320, 158));
    EXPECT_EQ(Pixel(100, 120), Gfx::Color(0xFF00C000));
}

TEST_F(ExpanderTest, HeaderClickTogglesAndClosingKeepsTheContentClippedUntilDone) {
    auto expander = MakeExpander(true);
    std::vector<bool> changes;
    // Subscribed after MakeExpander has opened it, so the list starts with the click's change.
    expander->ExpandedChanged.Add([&](bool value) { changes.push_back(value); });
    Frame();

    Click(100, 30);
    EXPECT_FALSE(expander->IsExpanded());
    EXPECT_EQ(changes, std::vector<bool>{false});
    // One step of the pane approach: still shown, smaller, and drawn only inside the expander.
    Frame(0.05f);
    // Exponential approach: exp(-4.6 * 0.05 / 0.18) is about 0.279. Gap and content make 106
    // pixels, so the height is about 32 + 29.5 = 61.5. After 0.18 seconds roughly 1% of the way
    // would be left.
    const float p = std::exp(-4.6f * 0.05f / 0.18f);
    EXPECT_NEAR(expander->Progress(), p, 1e-4);
    EXPECT_EQ(expander->Children().Count(), 2);
    EXPECT_NEAR(expander->Bounds().Height(), 32 + 106 * p, 1e-3);
    // A frame of zero length draws without moving the animation on, so the bottom read next
    // belongs to the pixels that are checked.
    Frame(0.0f);
    const float bottom = expander->Bounds().Bottom;
    EXPECT_EQ(Pixel(100, bottom - 3), Gfx::Color(0xFF00C000));
    EXPECT_EQ(Pixel(100, bottom + 3), Colors().AppBackground);
    // A press below the visible part does not reach the content under it.
    Click(100, bottom + 3);
    EXPECT_EQ(content->Clicks, 0);

    Settle();
    EXPECT_EQ(expander->Progress(), 0);
    // Once closed, the content leaves the child list and just the header part stays. While it was
    // still closing the count was 2, because the content has to be drawn until the end.
    EXPECT_EQ(expander->Children().Count(), 1);
    EXPECT_EQ(expander->Bounds().Height(), 32);

    Click(100, 30);
    EXPECT_TRUE(expander->IsExpanded());
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    // Setting the same value again raises nothing.
    expander->SetIsExpanded(true);
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(ExpanderTest, GrowsInsideAStackAndPushesLaterSiblingsDown) {
    auto stack = Add(std::make_shared<StackPanel>(), Gfx::Rect::FromXYWH(0, 0, 300, 300));
    // With no spacing, the sibling's top is exactly the expander's height: 32 closed, 32 + 6 + 50
    // = 88 open.
    stack->SetSpacing(0);
    auto expander = std::make_shared<Expander>();
    expander->SetBounds(Gfx::Rect::FromXYWH(0, 0, 300, 32));
    expander->SetContent(std::make_shared<Swatch>(0xFF00C000, Gfx::Rect::FromXYWH(0, 0, 300, 50)));
    auto below = std::make_shared<Swatch>(0xFF0000C0, Gfx::Rect::FromXYWH(0, 0, 300, 20));
    stack->Children().Add(expander);
    stack->Children().Add(below);
    Frame();
    Frame();
    EXPECT_EQ(below->Bounds().Top, 32);
    expander->SetIsExpanded(true);
    Settle();
    EXPECT_EQ(below->Bounds().Top, 32 + 6 + 50);
}

TEST_F(ExpanderTest, SecondMarkupChildIsRefusedAndChangesNothing) {
    auto expander = std::make_shared<Expander>();
    EXPECT_TRUE(expander->MarkupChildren().empty());
    auto first = std::make_shared<Swatch>();
    expander->AddMarkupChild(first);
    try {
        expander->AddMarkupChild(std::make_shared<Swatch>());
        // FAIL returns from the test at once, so the checks after the catch run just when the
        // expected exception came. They show that the refused child did not replace the first.
        FAIL() << "a second child was accepted";
    } catch (const vt::InvalidOperationException& e) {
        EXPECT_EQ(e.Message(), "An Expander holds one content element; a second child has nowhere to go.");
    }
    EXPECT_EQ(expander->Content(), first);
    EXPECT_EQ(expander->MarkupChildren(), std::vector<std::shared_ptr<UiElement>>{first});
}

TEST_F(ExpanderTest, HeaderGeometryDependsOnStyleAndGlyph) {
    // One header layout with the positions it has to give, in scene coordinates. An empty
    // rectangle stands for a part the getter does not report.
    struct Case {
        ExpanderHeaderStyle Style;
        IconGlyph Glyph;
        float LabelLeft;
        Gfx::Rect GlyphBox;
        Gfx::Rect ChevronBox;
    };
    // The expander spans 20 to 320 and its header is 32 high. A 16-pixel glyph and a gap of 8 move
    // the section label from 20 to 44; in a card the glyph ends at 63 and the label starts at 71.
    // The chevron ends at the right edge, 306 + 14 = 320, centred at 20 + (32 - 14) / 2 = 29.
    const Case cases[] = {
        {ExpanderHeaderStyle::Card, IconGlyph::None, 48, {}, {}},
        {ExpanderHeaderStyle::Card, IconGlyph::Settings, 71, Gfx::Rect::FromXYWH(49, 29, 14, 14), {}},
        {ExpanderHeaderStyle::SectionLabel, IconGlyph::None, 20, {}, Gfx::Rect::FromXYWH(306, 29, 14, 14)},
        {ExpanderHeaderStyle::SectionLabel, IconGlyph::Settings, 44, Gfx::Rect::FromXYWH(20, 28, 16, 16),
         Gfx::Rect::FromXYWH(306, 29, 14, 14)},
    };
    auto expander = MakeExpander(false);
    Frame();
    // No frame is drawn between the cases, so the getters have to answer from the current style
    // and glyph. The last case leaves the section label style on, which the upper-case check below
    // relies on.
    for (const auto& c : cases) {
        expander->SetHeaderStyle(c.Style);
        expander->SetGlyph(c.Glyph);
        EXPECT_EQ(expander->HeaderLabelLeft(), c.LabelLeft);
        EXPECT_EQ(expander->HeaderGlyphBounds(), c.GlyphBox);
        EXPECT_EQ(expander->HeaderChevronBounds(), c.ChevronBox);
    }
    expander->SetHeader("Straße und Größe");
    // Simple per-character mapping, as the user's culture upper-cases: ß has no single upper case.
    EXPECT_EQ(expander->HeaderText(), "STRAßE UND GRÖßE");
    // Upper-casing is applied when the text is shown and does not alter the stored header, so
    // going back to a card gives the original spelling.
    expander->SetHeaderStyle(ExpanderHeaderStyle::Card);
    EXPECT_EQ(expander->HeaderText(), "Straße und Größe");
}

TEST_F(ExpanderTest, LongSectionLabelIsElidedBeforeTheChevron) {
    auto expander = MakeExpander(false, Gfx::Rect::FromXYWH(20, 20, 200, 32));
    expander->SetHeaderStyle(ExpanderHeaderStyle::SectionLabel);
    expander->SetHeader("a very long section label that cannot possibly fit in the header row");
    Frame();
    // The header ends at 220, so the chevron covers 206 to 220, the gap 198 to 206, and the strip
    // that must hold label ink 176 to 198.
    const auto chevron = expander->HeaderChevronBounds();
    // Nothing is drawn in the 8-pixel gap before the chevron.
    EXPECT_EQ(CountOther(Gfx::Rect::FromLTRB(chevron.Left - 8, 20, chevron.Left, 52), Colors().AppBackground),
              0);
    // The label reaches close to the gap, and the chevron is drawn.
    EXPECT_GT(
        CountOther(Gfx::Rect::FromLTRB(chevron.Left - 30, 20, chevron.Left - 8, 52), Colors().AppBackground),
        0);
    EXPECT_GT(CountOther(chevron, Colors().AppBackground), 0);
}

TEST_F(ExpanderTest, StylesMatchGoldenAt1x) {
    auto closed = MakeExpander(false, Gfx::Rect::FromXYWH(20, 20, 360, 32));
    closed->SetGlyph(IconGlyph::Settings);
    auto open = MakeExpander(true, Gfx::Rect::FromXYWH(20, 64, 360, 32));
    open->SetHeader("Open section");
    auto frameless = MakeExpander(false, Gfx::Rect::FromXYWH(20, 190, 360, 32));
    frameless->SetFrame(false);
    frameless->SetHeader("Frameless, hovered");
    auto section = MakeExpander(true, Gfx::Rect::FromXYWH(20, 230, 170, 28));
    section->SetHeaderStyle(ExpanderHeaderStyle::SectionLabel);
    section->SetHeaderHeight(28);
    section->SetGlyph(IconGlyph::Filter);
    section->SetHeader("Section label that is long");
    // 20 high in place of the 100 that MakeExpander gives, which keeps the open section short
    // enough for the picture.
    section->Content()->SetBounds(Gfx::Rect::FromXYWH(0, 0, 10, 20));
    auto disabled = MakeExpander(false, Gfx::Rect::FromXYWH(210, 230, 170, 28));
    disabled->SetHeaderStyle(ExpanderHeaderStyle::SectionLabel);
    disabled->SetHeaderHeight(28);
    disabled->SetHeader("Disabled");
    disabled->SetIsEnabled(false);
    Frame();
    // The point lies in the frameless header, 190 to 222, and puts it in its hovered look.
    // Settling afterwards lets movement finish, so the picture is compared at rest.
    scene->PointerMove({200, 200});
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "../toolkit/expander-styles"));
}

} // namespace
