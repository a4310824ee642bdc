/*
 * Draws small scenes onto raster surfaces in memory and checks the pixels, the canvas state or the
 * exceptions that result. The fixture tests start from a white 64 × 64 surface, so a pixel that is
 * still white shows that a drawing did not reach it. Samples sit just inside and just outside an
 * expected edge, with tolerances where blending or gradients round. The blurred mask tests also
 * read counters that belong to Canvas as a class, not to one surface, so they compare against
 * values taken beforehand.
 */
#include "TestSupport/GoldenImage.h"

#include "Gfx/Canvas.h"
#include "Gfx/Shader.h"
#include "Gfx/Surface.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <cmath>

using namespace Vantrel::Gfx;

namespace {

// Colours are packed with alpha in the top byte, then red, green and blue, so 0x80000000 is black
// at about half opacity.
constexpr Color Red = 0xFFFF0000u;
constexpr Color Blue = 0xFF0000FFu;
constexpr Color White = 0xFFFFFFFFu;

// GoogleTest builds a new fixture object for each test, so clips, transforms and saves left on the
// canvas by one test do not reach the next.
class CanvasTest : public ::testing::Test {
protected:
    // Must stay declared before the canvas reference, because members are initialised in
    // declaration order and the reference is taken from this surface.
    std::unique_ptr<Surface> surface = Surface::MakeRaster(64, 64);
    Canvas& canvas = surface->GetCanvas();
    void SetUp() override { canvas.Clear(White); }
    Color At(int x, int y) { return surface->PixelAt(x, y); }
};

// Returns the largest difference in a single channel, not a sum, so a limit of 3 lets all four
// channels be off by 3 at once.
int ChannelDistance(Color a, Color b) {
    return std::max({std::abs(a.Alpha() - b.Alpha()), std::abs(a.Red() - b.Red()),
                     std::abs(a.Green() - b.Green()), std::abs(a.Blue() - b.Blue())});
}

TEST_F(CanvasTest, FillsARectangleExactlyOnPixelEdges) {
    // Covers x from 10 up to 30 and y from 10 up to 15, with the far edges excluded: the last red
    // pixel is (29, 14), and column 30 and row 15 stay white.
    canvas.DrawRect(Rect::FromXYWH(10, 10, 20, 5), Paint(Red, false));
    EXPECT_EQ(At(10, 10), Red);
    EXPECT_EQ(At(29, 14), Red);
    EXPECT_EQ(At(30, 14), White);
    EXPECT_EQ(At(9, 10), White);
    EXPECT_EQ(At(10, 15), White);
}

TEST_F(CanvasTest, StrokeStraddlesTheOutlineAndHairlineIsOneDevicePixel) {
    // A width of 2 centred on the left edge at x = 10 covers 9 to 11, which is pixel columns 9 and
    // 10.
    Paint stroke = Paint::MakeStroke(Blue, 2, false);
    canvas.DrawRect(Rect::FromLTRB(10, 10, 30, 30), stroke);
    EXPECT_EQ(At(9, 20), Blue);
    EXPECT_EQ(At(10, 20), Blue);
    EXPECT_EQ(At(11, 20), White);
    EXPECT_EQ(At(20, 20), White);

    // A hairline under a 4× scale still covers one device pixel.
    canvas.Save();
    canvas.Scale(4, 4);
    // Width 0 asks for a hairline. Under the scale, y becomes 12.125 × 4 = 48.5, the centre of
    // pixel row 48, so rows 47 and 49 must stay untouched.
    canvas.DrawLine(1, 12.125f, 15, 12.125f, Paint::MakeStroke(Red, 0, false));
    canvas.Restore();
    EXPECT_EQ(At(20, 48), Red);
    EXPECT_EQ(At(20, 47), White);
    EXPECT_EQ(At(20, 49), White);
}

TEST_F(CanvasTest, ClipsIntersectAndRestoreWithTheSaveCount) {
    EXPECT_EQ(canvas.SaveCount(), 1);
    // Save returns the count from before the save, which is the value RestoreToCount needs to undo
    // it and everything nested in it.
    int before = canvas.Save();
    EXPECT_EQ(before, 1);
    canvas.ClipRect(Rect::FromLTRB(0, 0, 32, 64));
    // The second clip narrows the first instead of replacing it: 0 to 32 and 16 to 64 leave 16 to
    // 32.
    canvas.ClipRect(Rect::FromLTRB(16, 0, 64, 64));
    EXPECT_EQ(canvas.LocalClipBounds(), Rect::FromLTRB(16, 0, 32, 64));
    canvas.DrawRect(Rect::FromLTRB(0, 0, 64, 64), Paint(Red, false));
    canvas.RestoreToCount(before);
    EXPECT_EQ(canvas.SaveCount(), 1);
    EXPECT_EQ(At(15, 5), White);
    EXPECT_EQ(At(16, 5), Red);
    EXPECT_EQ(At(31, 5), Red);
    EXPECT_EQ(At(32, 5), White);
    EXPECT_EQ(canvas.LocalClipBounds(), Rect::FromLTRB(0, 0, 64, 64));
    // Restoring past the base does nothing.
    canvas.Restore();
    EXPECT_EQ(canvas.SaveCount(), 1);
}

TEST_F(CanvasTest, ClipToARoundRectCutsTheCorners) {
    canvas.Save();
    // The centre of pixel (1, 1) is about 26 from the corner's arc centre at (20, 20), beyond the
    // radius of 20, so it is clipped away. Pixel (32, 1) lies under the straight part of the top
    // edge and is filled.
    canvas.ClipRoundRect(RoundRect(Rect::FromLTRB(0, 0, 64, 64), 20), true);
    canvas.DrawPaint(Paint(Blue));
    canvas.Restore();
    EXPECT_EQ(At(1, 1), White);
    EXPECT_EQ(At(62, 62), White);
    EXPECT_EQ(At(32, 1), Blue);
    EXPECT_EQ(At(32, 32), Blue);
}

TEST_F(CanvasTest, TransformsComposeAndLocalClipFollowsThem) {
    canvas.Translate(32, 32);
    // The rotation applies to local points before the translation, so local (x, y) lands at (32 -
    // y, 32 + x). The rectangle below therefore covers screen x 30 to 34 and y 36 to 52, and (10,
    // 0) maps to (32, 42).
    canvas.Rotate(90);
    // After a quarter turn clockwise, local +x points down the screen.
    canvas.DrawRect(Rect::FromLTRB(4, -2, 20, 2), Paint(Red, false));
    EXPECT_EQ(At(32, 40), Red);
    EXPECT_EQ(At(40, 32), White);
    // The 64 × 64 device clip mapped back through the inverse transform runs from -32 to 32 on
    // both local axes.
    Rect local = canvas.LocalClipBounds();
    EXPECT_NEAR(local.Left, -32, 0.01);
    EXPECT_NEAR(local.Bottom, 32, 0.01);
    Matrix total = canvas.TotalMatrix();
    Point mapped = total.MapPoint({10, 0});
    EXPECT_NEAR(mapped.X, 32, 1e-4);
    EXPECT_NEAR(mapped.Y, 42, 1e-4);
    canvas.ResetMatrix();
    EXPECT_TRUE(canvas.TotalMatrix().IsIdentity());
    // With the matrix reset, local and device coordinates agree: a rectangle starting at 70 misses
    // the 64 pixel surface, while one starting at 60 overlaps it and must not be rejected.
    EXPECT_TRUE(canvas.QuickReject(Rect::FromLTRB(70, 70, 80, 80)));
    EXPECT_FALSE(canvas.QuickReject(Rect::FromLTRB(60, 60, 80, 80)));
}

TEST_F(CanvasTest, AlphaBlendsOverWhatIsThere) {
    // Alpha 128 of 255 leaves 255 × 127 / 255 = 127 of the white, and the opaque background keeps
    // the result's alpha at 255.
    canvas.DrawRect(Rect::FromLTRB(0, 0, 64, 64), Paint(Color(0x80000000u), false));
    Color c = At(5, 5);
    EXPECT_EQ(c.Alpha(), 255);
    EXPECT_NEAR(c.Red(), 127, 1);
    // A layer with half opacity halves what is drawn into it.
    canvas.Clear(White);
    // The opacity is applied once, when Restore composites the finished layer. Blended one by one
    // at this opacity, the two rectangles would leave about 63 in their overlap from x = 16 to 32,
    // where (24, 5) is sampled.
    canvas.SaveLayerAlpha(std::nullopt, 128);
    canvas.DrawRect(Rect::FromLTRB(0, 0, 32, 64), Paint(Color(0xFF000000u), false));
    canvas.DrawRect(Rect::FromLTRB(16, 0, 48, 64), Paint(Color(0xFF000000u), false));
    canvas.Restore();
    // Overlapping draws inside the layer do not darken twice.
    EXPECT_NEAR(At(8, 5).Red(), 127, 1);
    EXPECT_NEAR(At(24, 5).Red(), 127, 1);
    EXPECT_EQ(At(56, 5), White);
}

TEST_F(CanvasTest, ClearReplacesPixelsInsideTheClipIncludingAlpha) {
    canvas.ClipRect(Rect::FromLTRB(0, 0, 10, 10));
    // Blending a transparent colour would leave the white as it was, so this passes only if Clear
    // writes the colour itself.
    canvas.Clear(Colors::Transparent);
    EXPECT_EQ(At(5, 5), Colors::Transparent);
    EXPECT_EQ(At(20, 20), White);
}

TEST_F(CanvasTest, LinearGradientRunsFromStartToEndAndClamps) {
    Color colors[] = {0xFF000000u, 0xFFFFFFFFu};
    Paint paint;
    // The ramp runs from x = 16 to 48, and pixels outside it take the nearest end colour. Pixel 32
    // is sampled at its centre, 32.5, giving 16.5 / 32 of the way, or about 131, within the
    // tolerance of 6 around 128.
    paint.Shader = Shader::MakeLinearGradient({16, 0}, {48, 0}, colors);
    canvas.DrawRect(Rect::FromLTRB(0, 0, 64, 64), paint);
    EXPECT_EQ(At(4, 10), Color(0xFF000000u));
    EXPECT_EQ(At(60, 10), Color(0xFFFFFFFFu));
    EXPECT_NEAR(At(32, 10).Red(), 128, 6);
    EXPECT_LT(At(24, 10).Red(), At(40, 10).Red());
    // ColorAt is asked at the pixel's centre, hence the added halves, so that it evaluates the
    // same point as the rasteriser.
    EXPECT_LE(ChannelDistance(At(32, 10), paint.Shader->ColorAt({32.5f, 10.5f})), 3);
}

TEST_F(CanvasTest, RadialGradientAndPaintAlphaScaleTheShader) {
    Color colors[] = {0xFFFF0000u, 0xFF0000FFu};
    float positions[] = {0.0f, 1.0f};
    // Only the alpha of this colour shows in the result. The shader supplies the hue, so no black
    // appears.
    Paint paint(Colors::Black.WithAlpha(0x80));
    paint.Shader = Shader::MakeRadialGradient({32, 32}, 30, colors, positions);
    canvas.DrawRect(Rect::FromLTRB(0, 0, 64, 64), paint);
    Color centre = At(32, 32);
    EXPECT_NEAR(centre.Red(), 255, 4);
    EXPECT_NEAR(centre.Green(), 127, 2); // half red over white
    // This pixel is about 43 from the centre, past the radius of 30, so it takes the last stop,
    // blue, at half strength over white.
    Color corner = At(1, 1);
    EXPECT_NEAR(corner.Blue(), 255, 2);
    EXPECT_NEAR(corner.Red(), 127, 2);
}

TEST(ShaderTest, BadStopsAreRefusedWithTheReason) {
    Color two[] = {Red, Blue};
    float decreasing[] = {0.6f, 0.2f};
    float one[] = {0.5f};
    // The refused inputs are, in order, no colours at all, positions that go backwards, fewer
    // positions than colours, and a negative radius.
    EXPECT_THROW(Shader::MakeLinearGradient({0, 0}, {1, 0}, {}), vt::ArgumentException);
    EXPECT_THROW(Shader::MakeLinearGradient({0, 0}, {1, 0}, two, decreasing), vt::ArgumentException);
    EXPECT_THROW(Shader::MakeLinearGradient({0, 0}, {1, 0}, two, one), vt::ArgumentException);
    EXPECT_THROW(Shader::MakeRadialGradient({0, 0}, -1, two), vt::ArgumentOutOfRangeException);
}

TEST_F(CanvasTest, RoundRectsCirclesAndArcsCoverTheirShapes) {
    // Pixel (5, 5) is inside the bounding box but outside the corner arc of radius 12 around (16,
    // 16). Pixel (16, 5) is where the straight top edge begins.
    canvas.DrawRoundRect(Rect::FromLTRB(4, 4, 60, 28), 12, 12, Paint(Red));
    EXPECT_EQ(At(5, 5), White);
    EXPECT_EQ(At(32, 16), Red);
    EXPECT_EQ(At(16, 5), Red);
    canvas.DrawCircle(32, 46, 10, Paint(Blue));
    EXPECT_EQ(At(32, 46), Blue);
    EXPECT_EQ(At(23, 37), White);
    // A pie wedge of the lower right quarter.
    canvas.Clear(White);
    // The true argument joins the arc to its centre at (32, 32). Pixel (40, 40) lies between that
    // centre and the chord, so an arc closed only by its chord would miss it.
    canvas.DrawArc(Rect::FromLTRB(8, 8, 56, 56), 0, 90, true, Paint(Red));
    EXPECT_EQ(At(40, 40), Red);
    EXPECT_EQ(At(24, 40), White);
    EXPECT_EQ(At(40, 24), White);
}

// Blurred shapes drawn again are served from a cache of masks: a repeat must draw exactly what the
// first drawing did, and any change of shape, place, blur or transform must draw anew.
TEST_F(CanvasTest, RepeatedBlurredShapesDrawTheSameAndChangesAreNotServedStale) {
    // Each call draws on a new surface, so any influence of one call on another can come only
    // through state that outlives the surface.
    auto draw = [](float left, float radius, float sigma, float scale) {
        auto target = Surface::MakeRaster(96, 64);
        auto& c = target->GetCanvas();
        c.Clear(White);
        c.Scale(scale, scale);
        Paint shadow(Colors::Black, true);
        shadow.BlurSigma = sigma;
        c.DrawRoundRect(Rect::FromLTRB(left, 16, left + 30, 40), radius, radius, shadow);
        std::vector<std::uint8_t> pixels(96 * 64 * 4);
        target->ReadPixels(pixels, 96 * 4);
        return pixels;
    };
    const auto first = draw(20, 6, 3, 1);
    EXPECT_EQ(draw(20, 6, 3, 1), first);
    // Each of these calls changes one argument from the first drawing: position by half a pixel,
    // corner radius, blur, then scale. The last call repeats the first after the variants have
    // been drawn.
    EXPECT_NE(draw(20.5f, 6, 3, 1), first);
    EXPECT_NE(draw(20, 2, 3, 1), first);
    EXPECT_NE(draw(20, 6, 4, 1), first);
    EXPECT_NE(draw(20, 6, 3, 1.5f), first);
    EXPECT_EQ(draw(20, 6, 3, 1), first);
}

// The masks kept are those of shapes blurred again soon: shapes blurred once each (a shadow on its first
// frame, a picture made of it, shapes on their way through) keep nothing, however many there are,
// while a shape drawn frame after frame is blurred twice and then no more, and the same shape drawn
// again straight away under another clip is not blurred again.
TEST_F(CanvasTest, BlurredMasksAreKeptForShapesBlurredAgainOnly) {
    auto target = Surface::MakeRaster(400, 300);
    // A single band keeps the counts below to one blur per drawing, since with several bands a
    // shape can be blurred on more than one thread.
    target->DrawInBands(1);
    auto& c = target->GetCanvas();
    Paint shadow(Colors::Black, true);
    shadow.BlurSigma = 6;
    auto blur = [&](Rect shape, std::optional<Rect> clip = std::nullopt) {
        c.Save();
        if (clip) c.ClipRect(*clip);
        c.DrawRoundRect(shape, 8, 8, shadow);
        c.Restore();
    };
    const std::size_t keptBefore = Canvas::BlurredMaskBytesKept();
    // Every left edge is different: i % 20 steps by 10, and the integer division i / 20 adds 0 to
    // 4.75. The last shape, i = 399, starts at 194.75.
    for (int i = 0; i < 400; ++i)
        blur(Rect::FromXYWH(float(i % 20) * 10 + 0.25f * float(i / 20), 40, 160, 120));
    EXPECT_EQ(Canvas::BlurredMaskBytesKept(), keptBefore);

    const Rect card = Rect::FromXYWH(100, 100, 180, 120);
    std::uint64_t made = Canvas::BlurredMasksMade();
    // The two clips show separate strips at the card's top and bottom, so the second draw can
    // reuse the first mask only if that mask was not cut down to the first clip.
    blur(card, Rect::FromLTRB(0, 0, 400, 110));
    blur(card, Rect::FromLTRB(0, 210, 400, 300));
    EXPECT_EQ(Canvas::BlurredMasksMade(), made + 1);
    // A different shape in between ends the immediate reuse, so the card is blurred a second time.
    // That makes three masks in all: card, small shape, card. The second card blur is the one that
    // gets kept.
    blur(Rect::FromXYWH(10, 10, 50, 50));
    blur(card);
    EXPECT_EQ(Canvas::BlurredMasksMade(), made + 3);
    EXPECT_GT(Canvas::BlurredMaskBytesKept(), keptBefore);
    made = Canvas::BlurredMasksMade();
    for (int frame = 0; frame < 3; ++frame) {
        // The height grows each frame, 40, 41, 42, so this shape needs a new mask every time.
        // Those account for all three masks counted, which leaves none for the card.
        blur(Rect::FromXYWH(20, 20, 40, 40 + float(frame)));
        blur(card);
    }
    EXPECT_EQ(Canvas::BlurredMasksMade(), made + 3);

    // A shape blurred again only well after its first blur (its page seen again) is not kept.
    const std::size_t keptNow = Canvas::BlurredMaskBytesKept();
    const Rect later = Rect::FromXYWH(60, 60, 200, 150);
    blur(later);
    blur(Rect::FromXYWH(14, 12, 50, 50));
    // The pause has to outlast the time within which a second blur counts as soon; a shorter one
    // could let the mask be kept and change the byte count.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    blur(later);
    EXPECT_EQ(Canvas::BlurredMaskBytesKept(), keptNow);
}

// A shape drawn frame after frame across the bands of a surface is blurred on each band's thread at
// first, but kept once for them all, and then blurred no more.
TEST_F(CanvasTest, ABlurredShapeAcrossBandsIsKeptOnce) {
    auto target = Surface::MakeRaster(300, 300);
    // An assertion that stops the test, because the rest means nothing unless the surface really
    // draws in four bands.
    ASSERT_EQ(target->DrawInBands(4), 4);
    Paint shadow(Colors::Black, true);
    shadow.BlurSigma = 6;
    const std::size_t keptBefore = Canvas::BlurredMaskBytesKept();
    auto frame = [&] {
        target->GetCanvas().DrawRoundRect(Rect::FromXYWH(40.5f, 30, 200, 240), 8, 8, shadow);
        target->Flush();
    };
    for (int i = 0; i < 4; ++i)
        frame();
    const std::uint64_t made = Canvas::BlurredMasksMade();
    frame();
    EXPECT_EQ(Canvas::BlurredMasksMade(), made);
    // One mask of about 240 × 280 pixels.
    EXPECT_LT(Canvas::BlurredMaskBytesKept() - keptBefore, std::size_t(2 * 240 * 280));
}

TEST_F(CanvasTest, BlurSpreadsCoverageBeyondTheShape) {
    Paint shadow(Colors::Black);
    shadow.BlurSigma = 3;
    // With a sigma of 3, the middle is 12 pixels, or four sigmas, from every edge and stays nearly
    // black. The edge pixel is a little over half covered, and x = 4 is over five sigmas away, so
    // it must be exactly white.
    canvas.DrawRect(Rect::FromLTRB(20, 20, 44, 44), shadow);
    Color inside = At(32, 32);
    Color edge = At(20, 32);
    Color outside = At(16, 32);
    Color far = At(4, 32);
    EXPECT_LT(inside.Red(), 20);
    EXPECT_GT(edge.Red(), 60);
    EXPECT_LT(edge.Red(), 200);
    EXPECT_LT(outside.Red(), 250);
    EXPECT_EQ(far, White);
}

TEST_F(CanvasTest, PointsDrawOneDotEach) {
    Point points[] = {{10.5f, 10.5f}, {20.5f, 20.5f}};
    Paint paint = Paint::MakeStroke(Red, 3, false);
    // A dot of width 3 centred on 10.5 covers 9 to 12, so pixel 11 is red. Pixel (15, 15) lies on
    // the line between the points and would be red if they were joined.
    canvas.DrawPoints(PointMode::Points, points, paint);
    EXPECT_EQ(At(10, 10), Red);
    EXPECT_EQ(At(11, 11), Red);
    EXPECT_EQ(At(20, 20), Red);
    EXPECT_EQ(At(15, 15), White);
}

// Compares the whole picture with the stored image named "shapes", so changing any coordinate,
// colour or drawing order here also calls for a new stored image.
TEST_F(CanvasTest, ShapesGolden) {
    auto big = Surface::MakeRaster(160, 100);
    Canvas& c = big->GetCanvas();
    c.Clear(0xFFF3F3F3u);
    c.DrawRoundRect(Rect::FromLTRB(10, 10, 90, 50), 8, 8, Paint(0xFF2B6CB0u));
    c.DrawRoundRect(Rect::FromLTRB(10, 10, 90, 50), 8, 8, Paint::MakeStroke(0xFF1A365Du, 2));
    Color stops[] = {0xFFF6AD55u, 0xFFC05621u};
    Paint gradient;
    gradient.IsAntialias = true;
    gradient.Shader = Shader::MakeLinearGradient({100, 10}, {150, 90}, stops);
    c.DrawOval(Rect::FromLTRB(100, 10, 150, 90), gradient);
    c.Save();
    c.Translate(50, 75);
    c.Rotate(30);
    c.DrawRect(Rect::FromLTRB(-30, -8, 30, 8), Paint(0xC0E53E3Eu));
    c.Restore();
    Paint arc = Paint::MakeStroke(0xFF276749u, 4);
    arc.StrokeCap = StrokeCap::Round;
    // Starting at -60 and sweeping 300 degrees leaves a 60 degree gap at the top, with round caps
    // on both open ends.
    c.DrawArc(Rect::FromLTRB(115, 55, 145, 85), -60, 300, false, arc);
    EXPECT_TRUE(Testing::MatchesGolden(*big, "shapes"));
}

TEST(SurfaceTest, SizeDensityAndErrors) {
    // Width and height are in device pixels; the density of 2 halves them to a logical size of 100
    // × 50. A row needs at least 200 × 4 = 800 bytes and may be longer.
    auto surface = Surface::MakeRaster(200, 100, 2);
    EXPECT_EQ(surface->Width(), 200);
    EXPECT_EQ(surface->Density(), 2);
    EXPECT_EQ(surface->LogicalSize(), (Size{100, 50}));
    EXPECT_EQ(surface->PixelAt(0, 0), Colors::Transparent);
    EXPECT_GE(surface->RowBytes(), 800u);
    EXPECT_THROW(Surface::MakeRaster(0, 10), vt::ArgumentOutOfRangeException);
    EXPECT_THROW(Surface::MakeRaster(10, 10, 0), vt::ArgumentOutOfRangeException);
    EXPECT_THROW(surface->PixelAt(200, 0), vt::ArgumentOutOfRangeException);
}

} // namespace

TEST(CanvasDashTest, DashedStrokeLeavesGapsAndShortPatternsStaySolid) {
    struct Case {
        std::vector<float> Dash;
        bool HasGaps;
    };
    // Patterns with a single entry or with no length must draw a solid line. The last case is
    // value-initialised, with an empty pattern and no gaps, so the paint's Dash is left unset.
    const Case cases[] = {{{4, 4}, true}, {{4}, false}, {{0, 0}, false}, {}};
    for (const auto& c : cases) {
        auto surface = Surface::MakeRaster(40, 8);
        auto& canvas = surface->GetCanvas();
        canvas.Clear(Colors::White);
        auto paint = Paint::MakeStroke(Colors::Black, 2, false);
        if (!c.Dash.empty()) paint.Dash = std::make_shared<const std::vector<float>>(c.Dash);
        // The 40 pixel line holds five periods of 4 on and 4 off, giving 20 dark pixels. A width
        // of 2 around y = 4 covers rows 3 and 4, which is why row 4 is read.
        canvas.DrawLine(0, 4, 40, 4, paint);
        int dark = 0;
        for (int x = 0; x < 40; ++x)
            dark += surface->PixelAt(x, 4).Red() < 128 ? 1 : 0;
        if (c.HasGaps) {
            EXPECT_EQ(20, dark);
            EXPECT_LT(surface->PixelAt(1, 4).Red(), 128);
            EXPECT_GT(surface->PixelAt(5, 4).Red(), 128);
        } else {
            // The pattern's length is printed on failure to tell the solid cases apart: 1, 2 or 0
            // entries.
            EXPECT_EQ(40, dark) << c.Dash.size();
        }
    }
}
