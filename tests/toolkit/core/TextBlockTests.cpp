/*
 * Checks how labels and text blocks measure, wrap, elide, align and select text. Expected sizes
 * are computed from the default theme's font at size 13 rather than written as pixel counts, so
 * they follow the font in use. Drawing tests paint onto a raster surface and look for ink or
 * compare pixels. The selection tests instead run a whole scene, sending pointer and key events to
 * a block that a first frame has already laid out.
 */
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"
#include "Gfx/Surface.h"

#include "vt/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace Vantrel {
namespace {

// Keeps the copied text in memory, so a test can read it without touching the system clipboard.
class RecordingClipboard : public IClipboard {
public:
    std::string Stored;
    std::string Text() override { return Stored; }
    void SetText(std::string value) override { Stored = std::move(value); }
};

// The columns [first, last] that hold any ink of the given colour's channel above the background.
std::pair<int, int> InkColumns(Gfx::Surface& surface, int top = 0, int bottom = -1) {
    // A negative bottom means the full height of the surface.
    if (bottom < 0) bottom = surface.Height();
    // These start values survive when no ink is found, so a right column of -1 means nothing was
    // drawn. Only alpha is examined, whatever the colour, so the surface must not have been filled
    // beforehand; the threshold skips faint edge pixels.
    int left = surface.Width(), right = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < surface.Width(); ++x)
            if (surface.PixelAt(x, y).Alpha() > 40) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

// Runs an update with no elapsed time and then the layout, for elements that no scene drives.
void LayOut(UiElement& element) {
    element.Update(0);
    element.Layout();
}

TEST(LabelTest, AutoSizeTakesTheMeasuredSize) {
    auto label = std::make_shared<Label>("Gate 7");
    label->SetAutoSize(true);
    // The 1 × 1 size is there to be replaced; the left and top edges must stay as given.
    label->SetBounds(Gfx::Rect::FromXYWH(10, 20, 1, 1));
    LayOut(*label);
    const auto font = ThemeData::Default()->Typography.Font(13);
    const auto metrics = font.Metrics();
    EXPECT_FLOAT_EQ(label->Bounds().Height(), std::nearbyint(metrics.Descent - metrics.Ascent));
    EXPECT_FLOAT_EQ(label->Bounds().Width(), font.MeasureText(std::string_view("Gate 7")));
    EXPECT_FLOAT_EQ(label->Bounds().Left, 10);
    EXPECT_FLOAT_EQ(label->Bounds().Top, 20);

    const float plain = label->Measure().Width;
    label->SetTracking(2);
    // Six clusters: five gaps.
    EXPECT_FLOAT_EQ(label->Measure().Width, plain + 10);
    // Tracking is still 2 here, so counting gaps as clusters minus one would give -2 for empty
    // text; the width has to stay 0.
    label->SetText("");
    EXPECT_FLOAT_EQ(label->Measure().Width, 0);
}

TEST(LabelTest, DrawsElidedOrNothingOrWhole) {
    const auto font = ThemeData::Default()->Typography.Font(13);
    const float whole = GlyphFallback::Measure("Rotterdam Europoort", font);
    struct Case {
        float Width;
        bool ExpectInk;
        bool ExpectWhole;
    };
    const Case cases[] = {
        {whole + 2, true, true},  // fits
        {whole / 2, true, false}, // elided
        {3, false, false},        // narrower than the ellipsis
        {0, true, true},          // no width: the whole text, unelided
    };
    for (const auto& c : cases) {
        auto surface = Gfx::Surface::MakeRaster(300, 30);
        Label label("Rotterdam Europoort");
        label.SetColor(0xFF000000u);
        label.SetBounds(Gfx::Rect::FromXYWH(5, 5, c.Width, 20));
        label.Draw(surface->GetCanvas());
        const auto [left, right] = InkColumns(*surface);
        EXPECT_EQ(right >= 0, c.ExpectInk) << c.Width;
        // Without ink the columns are only the start values, 300 and -1, and comparing them would
        // mean nothing.
        if (!c.ExpectInk) continue;
        EXPECT_GE(left, 5);
        if (c.ExpectWhole) {
            // The ink of the last glyph can end before its advance does, so reaching nine tenths
            // of the measured width counts as whole.
            EXPECT_GT(right, 5 + whole * 0.9f) << c.Width;
        } else {
            EXPECT_LE(right, 5 + c.Width + 1) << c.Width;
        }
    }
}

TEST(LabelTest, AutoSizedLabelAwayFromTheOriginDrawsItsWholeText) {
    // Placed at these left edges the measured width comes back from the bounds a rounding step
    // short; the label must still draw exactly what it draws in a roomier box.
    const std::pair<const char*, float> cases[] = {
        {"Dates", 379}, {"Note", 379}, {"Customer PO", 191}, {"Sizes", 29}, {"not priced", 624.926514f}};
    for (const auto& [text, left] : cases) {
        // Draws the same text at the same left edge, either in the box the label sized for itself
        // or in one 8 pixels wider than its measure.
        auto draw = [&](bool autoSized) {
            auto surface = Gfx::Surface::MakeRaster(800, 30);
            auto label = std::make_shared<Label>(text);
            label->SetColor(0xFF000000u);
            label->SetAutoSize(autoSized);
            label->SetBounds(Gfx::Rect::FromXYWH(left, 5, autoSized ? 1 : label->Measure().Width + 8, 20));
            LayOut(*label);
            // Replaces the height of 20 with the measured one, so the two boxes differ in width
            // but not in height and every differing pixel comes from the fit.
            if (!autoSized)
                label->SetBounds(Gfx::Rect::FromXYWH(left, 5, label->Measure().Width + 8, label->Measure().Height));
            label->Draw(surface->GetCanvas());
            return surface;
        };
        auto fitted = draw(true);
        auto roomy = draw(false);
        int differing = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 800; ++x)
                if (fitted->PixelAt(x, y) != roomy->PixelAt(x, y)) ++differing;
        EXPECT_EQ(differing, 0) << text << " at " << left;
    }
}

TEST(TextBlockTest, WrapsParagraphsAndGrowsToItsLines) {
    auto block = std::make_shared<TextBlock>("a\n\nb");
    block->SetBounds(Gfx::Rect::FromXYWH(0, 0, 200, 10));
    LayOut(*block);
    // The empty paragraph between the two line breaks keeps a line of its own, which makes three.
    EXPECT_EQ(block->Lines(), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_FLOAT_EQ(block->Bounds().Height(), 3 * block->LineHeight());
    EXPECT_FLOAT_EQ(block->LineHeight(), 13 * ThemeData::Default()->Typography.Scale * 1.4f);

    block->SetText("");
    LayOut(*block);
    EXPECT_TRUE(block->Lines().empty());
    // Empty text has no lines but still takes the height of one, so the block does not collapse.
    EXPECT_FLOAT_EQ(block->Bounds().Height(), block->LineHeight());

    // Two spaces wrap like one; a word wider than the block stays whole and overflows.
    const auto font = ThemeData::Default()->Typography.Font(13);
    // The extra pixel keeps rounding from wrapping a text that should just fit.
    const float width = GlyphFallback::Measure("alpha beta", font) + 1;
    block->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, 10));
    block->SetText("alpha  beta gamma Supercalifragilistic");
    LayOut(*block);
    EXPECT_EQ(block->Lines(), (std::vector<std::string>{"alpha beta", "gamma", "Supercalifragilistic"}));
}

TEST(TextBlockTest, TurningBoldAfterLayoutWrapsAgainWithTheWiderFace) {
    // Exactly wide enough for "alpha beta" in the regular face; the bold face needs more.
    const auto& typography = ThemeData::Default()->Typography;
    const float width = GlyphFallback::Measure("alpha beta", typography.Font(13)) + 1;
    // The test depends on this: if the bold text also fitted, the block would have no reason to
    // wrap again.
    ASSERT_GT(GlyphFallback::Measure("alpha beta", typography.BoldFont(13)), width);
    auto block = std::make_shared<TextBlock>("alpha beta");
    block->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, 10));
    LayOut(*block);
    EXPECT_EQ(block->Lines(), (std::vector<std::string>{"alpha beta"}));

    // Text and width stay the same, so a wrap remembered by those two alone would be stale here.
    block->SetBold(true);
    LayOut(*block);
    EXPECT_EQ(block->Lines(), (std::vector<std::string>{"alpha", "beta"}));
}

TEST(TextBlockTest, EndAlignmentPutsNarrowLinesAtTheRightEdge) {
    auto surface = Gfx::Surface::MakeRaster(220, 60);
    TextBlock block("Hi\nSupercalifragilisticexpialidociously");
    block.SetColor(0xFF000000u);
    block.SetTextAlignment(Alignment::End);
    block.SetBounds(Gfx::Rect::FromXYWH(10, 0, 200, 10));
    LayOut(block);
    block.Draw(surface->GetCanvas());
    // Cuts the surface into one band of rows per line, so the ink of each line can be found
    // separately.
    const int lineHeight = int(block.LineHeight());
    const auto [firstLeft, firstRight] = InkColumns(*surface, 0, lineHeight);
    // The block spans 10 to 210, so the short line must end within five pixels of 210.
    EXPECT_GE(firstRight, 205);
    EXPECT_LE(firstRight, 210);
    EXPECT_GT(firstLeft, 150);
    const auto [secondLeft, secondRight] = InkColumns(*surface, lineHeight, 2 * lineHeight);
    // This line is wider than the block. Aligning its end would push its beginning out past the
    // left edge, so it starts at 10 instead and runs over on the right.
    EXPECT_LE(secondLeft, 12);
    EXPECT_GE(secondRight, 218); // it overflows past the right edge, to the end of the surface
}

struct SelectionFixture : ::testing::Test {
    std::shared_ptr<UiScene> scene = std::make_shared<UiScene>();
    std::shared_ptr<TextBlock> block = std::make_shared<TextBlock>();
    std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();
    std::unique_ptr<Gfx::Surface> surface = Gfx::Surface::MakeRaster(400, 200);
    Gfx::Font font = ThemeData::Default()->Typography.Font(13);

    void SetUp() override {
        // Just wide enough for the longer second half, which forces the wrap after "here" that the
        // tests count on.
        const float width = GlyphFallback::Measure("second line there", font) + 2;
        block->SetText("first line here second line there");
        block->SetSelectable(true);
        block->SetHorizontalAlignment(Alignment::Start);
        block->SetVerticalAlignment(Alignment::Start);
        block->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, 10));
        scene->SetRoot(block);
        scene->SetClipboard(clipboard);
        // Has to come last: until this frame the block has no wrapped lines, and the row positions
        // below depend on its laid-out bounds.
        Frame();
    }
    void Frame() { scene->Render(surface->GetCanvas(), 0.016f); }
    // For row 1 this is one and a half line heights below the top, well away from the border
    // between rows.
    float MiddleY(int row) const { return block->Bounds().Top + (float(row) + 0.5f) * block->LineHeight(); }
    // x just right of the first n characters of a line.
    float AfterChars(const std::string& line, int n) const {
        // Cuts the line by bytes, which equals characters only because the test texts are ASCII.
        // The half pixel moves the point just past the boundary.
        return block->Bounds().Left + font.MeasureText(std::string_view(line).substr(0, std::size_t(n))) +
               0.5f;
    }
};

TEST_F(SelectionFixture, DragAcrossAWrapCopiesTwoFragments) {
    ASSERT_EQ(block->Lines(), (std::vector<std::string>{"first line here", "second line there"}));
    EXPECT_TRUE(block->IsFocusable());
    const std::string first = "first line here", second = "second line there";
    // Six characters cover "first ", so the drag begins before "line"; six in the second line end
    // it after "second".
    scene->PointerDown({AfterChars(first, 6), MiddleY(0), 0, KeyModifiers::None});
    scene->PointerMove({AfterChars(second, 6), MiddleY(1)});
    scene->PointerUp({AfterChars(second, 6), MiddleY(1), 0, KeyModifiers::None});
    // The space at which the text wrapped comes back as a line break between the two fragments.
    EXPECT_EQ(block->SelectedText(), "line here\nsecond");
    EXPECT_TRUE(block->HasSelection());

    // The highlight runs to the end of the first line plus one space, then from the second line's start.
    Frame();
    const auto selection = ThemeData::Default()->Colors.Selection;
    const float endOfFirst =
        font.MeasureText(std::string_view(first)) + font.MeasureText(std::string_view(" "));
    // Sampled along the top pixel row of each line, where no glyph reaches.
    const int y0 = int(block->Bounds().Top) + 1, y1 = int(block->Bounds().Top + block->LineHeight()) + 1;
    // Compares channels instead of the exact colour, since the highlight is blended with what lies
    // beneath it.
    const auto tinted = [&](int x, int y) {
        auto c = surface->PixelAt(x, y);
        return c.Blue() > c.Red() + 20; // the selection colour is blue over the dark background
    };
    (void)selection;
    EXPECT_TRUE(tinted(int(endOfFirst) - 2, y0));
    EXPECT_FALSE(tinted(int(endOfFirst) + 3, y0));
    EXPECT_TRUE(tinted(1, y1));
    // The same column on the first line lies before the start of the selection, so it must stay
    // untinted.
    EXPECT_FALSE(tinted(1, y0));

    // Nothing sets the focus explicitly; the earlier press must be enough for the scene to pass
    // the key to this block.
    scene->KeyDown({Key::C, KeyModifiers::Control});
    EXPECT_EQ(clipboard->Stored, "line here\nsecond");
    // Called directly to see the return value: false leaves the key to others, both for another
    // letter and for C without Control.
    EXPECT_FALSE(block->OnKeyDown({Key::V, KeyModifiers::Control}));
    EXPECT_FALSE(block->OnKeyDown({Key::C, KeyModifiers::None}));
}

TEST_F(SelectionFixture, SameTextKeepsTheSelectionAndADifferentOneClearsIt) {
    scene->PointerDown({1, MiddleY(0), 0, KeyModifiers::None});
    scene->PointerMove({AfterChars("first line here", 5), MiddleY(0)});
    scene->PointerUp({AfterChars("first line here", 5), MiddleY(0), 0, KeyModifiers::None});
    EXPECT_EQ(block->SelectedText(), "first");
    // Setting equal text must not count as a change, or a page that refreshes itself would drop
    // what the user has selected.
    block->SetText("first line here second line there");
    EXPECT_EQ(block->SelectedText(), "first");
    block->SetText("other");
    EXPECT_EQ(block->SelectedText(), "");
    // Without a selection, copying is not this block's key.
    EXPECT_FALSE(block->OnKeyDown({Key::C, KeyModifiers::Control}));
    // Focus is offered only for the sake of selecting, so it goes away together with it.
    block->SetSelectable(false);
    EXPECT_FALSE(block->IsFocusable());
}

TEST_F(SelectionFixture, IndexAtCountsCharactersLeftOfThePointer) {
    // Points outside the text are clamped: above and left gives the start, below and right the
    // end.
    EXPECT_EQ(block->IndexAt(-50, -50), 0);
    EXPECT_EQ(block->IndexAt(1000, MiddleY(0)), 15);
    // The first line has 15 characters, the space at the wrap is one more and the second line has
    // 17, so the end is 33 and the second line starts at 16.
    EXPECT_EQ(block->IndexAt(1000, 1000), 16 + 17);
    EXPECT_EQ(block->IndexAt(1, MiddleY(1)), 16);
}

} // namespace
} // namespace Vantrel
