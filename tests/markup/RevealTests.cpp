/*
 * Checks the reveal animation from its bare timeline up to whole forms drawn on a raster surface.
 * The timeline tests drive it by hand: Begin fixes the frame, dividers and blocks, and Update
 * moves the clock through them. The trace and wipe tests call static functions that turn a
 * progress value into line segments or strips. The form tests build on SampleForm, whose reveal
 * starts after two layouts with a non-empty size. Render packs that order, two layouts, an update
 * and a draw, for the comparisons with stored images.
 */
#include "Reveal/Reveal.h"

#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/Label.h"
#include "Markup/Form.h"
#include "Toolkit/Core/Panel.h"

#include "TestSupport/GoldenImage.h"

#include <gtest/gtest.h>

namespace Vantrel::Reveal {
namespace {

// The phases end one after another: window at 1.8, dividers at 2.95, blocks at 4.3, everything at
// 6.75. At 4.75 the blocks are done but the content is still at zero, which leaves the last 2
// seconds to bring it in.
TEST(FormReveal, TimelineOfOneDividerAndOneBlock) {
    FormReveal reveal;
    const Segment dividers[] = {{{0, 50}, {100, 50}}};
    const Gfx::Rect blocks[] = {{0, 0, 50, 40}};
    reveal.Begin({0, 0, 100, 100}, dividers, blocks);
    EXPECT_TRUE(reveal.IsRunning());
    EXPECT_FLOAT_EQ(reveal.WindowDone(), 1.8f);
    EXPECT_FLOAT_EQ(reveal.DividersDone(), 2.95f);
    EXPECT_FLOAT_EQ(reveal.BlocksDone(), 4.3f);
    EXPECT_FLOAT_EQ(reveal.Duration(), 6.75f);
    reveal.Update(4.75f);
    EXPECT_NEAR(reveal.ContentOpacity(), 0, 1e-5);
    EXPECT_EQ(reveal.ChromeOpacity(), 1);
    // An update past the end is cut to the duration, so Elapsed reads 6.75 and not some larger
    // time. The end state is the plain form: content fully opaque, traced lines gone.
    reveal.Update(10);
    EXPECT_FALSE(reveal.IsRunning());
    EXPECT_FLOAT_EQ(reveal.Elapsed(), 6.75f);
    EXPECT_EQ(reveal.ContentOpacity(), 1);
    EXPECT_EQ(reveal.LineOpacity(), 0);
}

TEST(FormReveal, NothingToTraceShowsContentAtOnce) {
    FormReveal reveal;
    // With an empty frame, no dividers and no blocks the duration is zero, and the content must be
    // opaque at once. If it started at zero opacity here, no running clock would ever bring it up.
    reveal.Begin({}, {}, {});
    EXPECT_FALSE(reveal.IsRunning());
    EXPECT_EQ(reveal.Duration(), 0);
    EXPECT_EQ(reveal.ContentOpacity(), 1);
}

TEST(FormReveal, BeginFiltersAndReaimKeepsCounts) {
    FormReveal reveal;
    // The first divider starts and ends at the same point and the first block has no width. Begin
    // drops both, so one of each is left to trace.
    const Segment dividers[] = {{{0, 10}, {0, 10}}, {{0, 20}, {100, 20}}};
    const Gfx::Rect blocks[] = {{0, 0, 0, 10}, {0, 0, 30, 30}};
    reveal.Begin({0, 0, 100, 100}, dividers, blocks);
    EXPECT_EQ(reveal.Dividers().size(), 1u);
    EXPECT_EQ(reveal.Blocks().size(), 1u);
    reveal.Update(1);
    // Reaim wants as many dividers and blocks as Begin kept. No dividers against one kept is a
    // mismatch, so it returns false and leaves the old frame, whose right edge stays at 100. The
    // spans start at the second entry to skip what Begin filtered out.
    EXPECT_FALSE(reveal.Reaim({0, 0, 200, 200}, {}, std::span(blocks + 1, 1)));
    EXPECT_EQ(reveal.Frame().Right, 100);
    // With matching counts the targets move to the new size while the clock stays at 1 second, so
    // a resize in the middle of a reveal does not start it over.
    EXPECT_TRUE(reveal.Reaim({0, 0, 200, 200}, std::span(dividers + 1, 1), std::span(blocks + 1, 1)));
    EXPECT_EQ(reveal.Frame().Right, 200);
    EXPECT_FLOAT_EQ(reveal.Elapsed(), 1);
}

TEST(PenTrace, HalfFrameAndLines) {
    // Each of the four corners sends out two arms, hence eight segments. At progress 0.5 an arm
    // covers half of half its side: 25 along the 100 side and 12.5 along the 50 side. That is 37.5
    // a corner and 150 in total, half of the 300 perimeter.
    const auto segments = PenTrace::TraceFrame({0, 0, 100, 50}, 0.5f, 0);
    ASSERT_EQ(segments.size(), 8u);
    float total = 0;
    for (const auto& [a, b] : segments)
        total += PenTrace::Distance(a, b);
    EXPECT_FLOAT_EQ(total, 4 * 37.5f);
    EXPECT_FLOAT_EQ(PenTrace::Distance(segments[0].first, segments[0].second), 25);
    EXPECT_FLOAT_EQ(PenTrace::Distance(segments[1].first, segments[1].second), 12.5f);
    // A line is traced as two pieces that meet in its middle, here at 5 of 10. A line without
    // length gives no pieces at all.
    const auto line = PenTrace::TraceLine({0, 0}, {10, 0}, 1);
    ASSERT_EQ(line.size(), 2u);
    EXPECT_EQ(line[0].second.X, 5);
    EXPECT_EQ(line[1].second.X, 5);
    EXPECT_TRUE(PenTrace::TraceLine({1, 1}, {1, 1}, 1).empty());
    EXPECT_EQ(PenTrace::Corner(0, 0, 5, 0, 90).size(), 8u);
}

TEST(ContentWipe, GridShapes) {
    const Gfx::Rect bounds{0, 0, 480, 200};
    // Left to right needs just full-height columns, 48 of them across 480. The directions below
    // also vary down the height and need a grid of 48 by 20, which makes 960. Progress stays just
    // under 1 because at exactly 1 the strips collapse into a single one.
    EXPECT_EQ(ContentWipe::Strips(bounds, 0.99f, WipeStyle::Hard, WipeDirection::LeftToRight, 1).size(), 48u);
    for (auto direction :
         {WipeDirection::TopToBottom, WipeDirection::InToOut, WipeDirection::OutToIn, WipeDirection::Random})
        EXPECT_EQ(ContentWipe::Strips(bounds, 0.999f, WipeStyle::Hard, direction, 1).size(), 960u);
    EXPECT_EQ(ContentWipe::Strips(bounds, 0.999f, WipeStyle::Scatter, WipeDirection::LeftToRight, 1).size(),
              960u);
    EXPECT_EQ(ContentWipe::Strips(bounds, 0.5f, WipeStyle::Hard, WipeDirection::TopToBottom, 3),
              ContentWipe::Strips(bounds, 0.5f, WipeStyle::Columns, WipeDirection::TopToBottom, 3));
    // Finished content is one strip over the whole bounds, whatever the style, so the last frame
    // shows no seams between cells.
    for (auto style : {WipeStyle::Fade, WipeStyle::Hard, WipeStyle::Pixelate, WipeStyle::Scatter}) {
        const auto full = ContentWipe::Strips(bounds, 1, style, WipeDirection::Random, 9);
        ASSERT_EQ(full.size(), 1u);
        EXPECT_EQ(full[0], (WipeStrip{bounds, 1, 1}));
    }
    // The same number must resolve a random direction the same way each time. A result that
    // changed from call to call would make the wipe jump between frames.
    EXPECT_EQ(ContentWipe::Resolve(WipeDirection::RandomInOut, 42),
              ContentWipe::Resolve(WipeDirection::RandomInOut, 42));
    EXPECT_EQ(ContentWipe::Resolve(WipeDirection::RandomStraight, 7),
              ContentWipe::Resolve(WipeDirection::RandomStraight, 7));
    // The straight directions are the first four enumerators, so this check depends on their order
    // in the enum.
    EXPECT_LT(static_cast<int>(ContentWipe::Resolve(WipeDirection::RandomStraight, 7)), 4);
}

TEST(WipePainter, PixelateReusesOneScratchSurface) {
    auto target = Gfx::Surface::MakeRaster(480, 200);
    auto content = Gfx::Surface::MakeRaster(480, 200);
    content->GetCanvas().Clear(Gfx::Color(0xFF3574F0u));
    const auto image = content->Snapshot();
    // The painter lives outside the loop because it keeps its scratch surface between calls. Five
    // frames, from progress 0.5 to 0.7, then share one surface; a painter made anew for each frame
    // would have nothing to reuse.
    WipePainter painter;
    for (int frame = 0; frame < 5; ++frame)
        painter.Paint(target->GetCanvas(), *image, {0, 0, 480, 200}, 0.5f + 0.05f * frame,
                      WipeStyle::Pixelate, 1, WipeDirection::InToOut, 5);
    EXPECT_EQ(painter.SurfacesMade(), 1);
}

// A leaf for the block search: a control derived from Panel is not walked into.
class Tile final : public Panel {};

// Builds a 320 by 240 form of four tiles. Padding and spacing of 10 leave two columns of 145 (300
// less 10, halved) and rows of 60, 2 and 138. The 2-high tile stands in for a rule. No layout has
// run when the form is returned; callers do that themselves, since the number of layouts is part
// of what they test.
std::shared_ptr<Markup::Form> SampleForm(bool reveal) {
    auto form = std::make_shared<Markup::Form>();
    auto grid = std::make_shared<Grid>();
    grid->SetRows({GridLength::Pixel(60), GridLength::Pixel(2), GridLength::Star()});
    grid->SetColumns({GridLength::Star(), GridLength::Star()});
    grid->SetRowSpacing(10);
    grid->SetColumnSpacing(10);
    grid->SetPadding(10);
    const struct {
        uint32_t colour;
        int row, column;
    } tiles[] = {{0xFF2E3D63u, 0, 0}, {0xFFB8BCC2u, 1, 0}, {0xFF499C54u, 2, 0}, {0xFFDB5C5Cu, 2, 1}};
    for (const auto& tile : tiles) {
        auto element = std::make_shared<Tile>();
        element->SetBackground(Gfx::Color(tile.colour));
        grid->Add(element, tile.row, tile.column);
    }
    form->SetContent(grid);
    form->SetRevealOnLoad(reveal);
    form->SetBounds({0, 0, 320, 240});
    return form;
}

TEST(Form, RevealWaitsForASettledLayout) {
    auto form = SampleForm(true);
    form->Layout();
    EXPECT_TRUE(form->IsSettling());
    // The first layout leaves the form settling. The second, with the same bounds, counts as
    // settled and starts the reveal, so its blocks come from final positions.
    form->Layout();
    EXPECT_FALSE(form->IsSettling());
    EXPECT_TRUE(form->RevealElement()->IsRunning());
    EXPECT_FALSE(form->RevealElement()->Blocks().empty());
}

TEST(Form, ClicksGoThroughTheRevealToTheFormsElements) {
    auto form = SampleForm(true);
    form->Layout();
    form->Layout();
    ASSERT_TRUE(form->RevealElement()->IsRunning());
    // Topmost first: the reveal draws over the form but must not take the pointer from its elements.
    const auto hit = form->FindElementAt({40, 40});
    // The point lies in the first tile, which spans 10 to 155 across and 10 to 70 down, so there
    // is an element under the reveal to be found.
    ASSERT_NE(hit, nullptr);
    EXPECT_NE(hit, std::static_pointer_cast<UiElement>(form->RevealElement()));
}

TEST(Form, AFormWithoutAreaKeepsSettling) {
    auto form = SampleForm(true);
    // Two layouts would settle a form with a size, but here there is no area to trace. The two
    // layouts after the size is set do the job instead.
    form->SetBounds({});
    form->Layout();
    form->Layout();
    EXPECT_TRUE(form->IsSettling()) << "a page built before it is shown reveals once it has a size";
    form->SetBounds({0, 0, 320, 240});
    form->Layout();
    form->Layout();
    EXPECT_TRUE(form->RevealElement()->IsRunning());
}

TEST(Form, DividersAndBlocks) {
    auto root = std::make_shared<Panel>();
    root->Place({0, 0, 100, 100});
    auto add = [&](Gfx::Rect r) {
        auto child = std::make_shared<Panel>();
        child->Place(r);
        root->Children().Add(child);
    };
    add({0, 0, 100, 20});
    add({0, 30, 100, 50});
    add({0, 51, 100, 52}); // a 1-high rule: a line at its centre, no gap lines beside it
    add({0, 60, 10, 90});  // narrower than a quarter: no block
    const auto lines = Markup::Form::Dividers(*root);
    ASSERT_EQ(lines.size(), 2u);
    // The line sits halfway across the gap between the first two children, which runs from 20 to
    // 30.
    EXPECT_FLOAT_EQ(lines[0].first.Y, 25);
    EXPECT_FLOAT_EQ(lines[1].first.Y, 51.5f);
    // A quarter of the root is 25 each way. The first three children are 20, 20 and 1 high and the
    // last is 10 wide, so none qualifies.
    const auto blocks = Markup::Form::Blocks(*root);
    EXPECT_EQ(blocks.size(), 0u) << "all leaves are narrower or lower than a quarter";
}

TEST(Form, SecondMarkupChildIsRefused) {
    Markup::Form form;
    EXPECT_TRUE(form.MarkupChildren().empty());
    form.AddMarkupChild(std::make_shared<Label>());
    EXPECT_THROW(form.AddMarkupChild(std::make_shared<Label>()), vt::InvalidOperationException);
    EXPECT_EQ(form.MarkupChildren().size(), 1u);
}

// Lays out twice so that a form with a reveal has started it before Update moves the clock; after
// a single layout it would still be settling.
void Render(Markup::Form& form, Gfx::Surface& surface, float seconds) {
    form.Layout();
    form.Layout();
    form.Update(seconds);
    surface.GetCanvas().Clear(Gfx::Color(0xFF1E1F22u));
    form.Draw(surface.GetCanvas());
}

TEST(FormGolden, PlainForm) {
    auto surface = Gfx::Surface::MakeRaster(320, 240);
    auto form = SampleForm(false);
    Render(*form, *surface, 0);
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "markup/form-plain"));
}

TEST(FormGolden, RevealTracingAndWiping) {
    const struct {
        const char* name;
        WipeStyle style;
        float seconds;
    } frames[] = {{"markup/reveal-tracing", WipeStyle::Fade, 1.2f},
                  {"markup/reveal-fade", WipeStyle::Fade, 6.0f},
                  {"markup/reveal-pixelate", WipeStyle::Pixelate, 6.0f},
                  {"markup/reveal-hard", WipeStyle::Hard, 6.0f}};
    for (const auto& frame : frames) {
        auto surface = Gfx::Surface::MakeRaster(320, 240);
        auto form = SampleForm(true);
        // Style and direction are set before Render, whose layouts start the reveal. A new form
        // for each image starts its clock at zero, and the fixed direction leaves the style as the
        // one difference between the three images at 6 seconds.
        form->SetContentWipeStyle(frame.style);
        form->SetContentWipeDirection(WipeDirection::LeftToRight);
        Render(*form, *surface, frame.seconds);
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, frame.name)) << frame.name;
    }
}

} // namespace
} // namespace Vantrel::Reveal
