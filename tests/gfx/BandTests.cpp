// Drawing in bands: every scene drawn across band edges must come out as when drawn directly, and the
// canvas must answer its queries the same while it records.

#include "TestSupport/GoldenImage.h"

#include "Gfx/Canvas.h"
#include "Gfx/Font.h"
#include "Gfx/Shader.h"
#include "Gfx/Surface.h"
#include "Gfx/Typeface.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Vantrel::Gfx;

namespace {

// The comparisons give the same calls to two raster surfaces, one drawing directly (one band) and
// one split into bands, then compare pixels, PNG bytes or the canvas's answers. Scenes() supplies
// drawings laid out for this size, and Draw() wraps one in a clear and a density scale.
// DrawInBands on a surface sets how it draws from then on, while on a canvas it splits only the
// drawing of one callback; both return the number of bands used, where 1 means drawn directly.
constexpr int Width = 160, Height = 120;
// Four bands of 30 rows: edges at 30, 60 and 90.
constexpr int Bands = 4;

// Builds an opaque image of 4-pixel squares whose second and third channels also rise along x and
// y, so a sample taken from the wrong row shows. At size 48 the third channel is 159 in row 30 and
// 164 in row 31.
std::shared_ptr<Image> Checkerboard(int size) {
    std::vector<std::uint8_t> pixels(std::size_t(size) * std::size_t(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Rows are packed without padding, four bytes a pixel: at size 48, pixel (1, 2) starts
            // at byte (2 * 48 + 1) * 4 = 388.
            std::uint8_t* p = &pixels[(std::size_t(y) * std::size_t(size) + std::size_t(x)) * 4];
            // Integer division numbers the squares, and an even sum is dark: (4, 0) gives 1 and is
            // light, (4, 4) gives 2 and is dark.
            bool dark = ((x / 4) + (y / 4)) % 2 == 0;
            p[0] = dark ? 0x40 : 0xF0;
            p[1] = std::uint8_t(x * 255 / size);
            p[2] = std::uint8_t(y * 255 / size);
            p[3] = 0xFF;
        }
    return Image::FromPixels(size, size, pixels, std::size_t(size) * 4);
}

// A drawing and the name that failures are traced with. The callback runs several times on
// different canvases, so it must draw the same each time and close each save it opens: a part
// drawn in bands is refused if it ends with an open save.
struct Scene {
    const char* name;
    std::function<void(Canvas&)> draw;
};

// The image and typeface are function statics, which lets the callbacks use them without a capture
// and after this function has returned. The vector itself is built anew on each call.
std::vector<Scene> Scenes() {
    static auto image = Checkerboard(48);
    static auto typeface = Typeface::FromFamily("Segoe UI Variable Text");
    return {
        {"a shape and a line across an edge",
         [](Canvas& c) {
             c.DrawRoundRect(Rect::FromLTRB(10.3f, 20.6f, 90.2f, 70.4f), 9, 9, Paint(0xFF2B6CB0u));
             c.DrawLine(5, 10, 150, 110, Paint::MakeStroke(0xFFC05621u, 3.5f));
             // Runs along the middle of row 59, the last row above the edge at 60, where a
             // rounding difference between bands would lose the line or draw it twice.
             c.DrawLine(0, 59.5f, 160, 59.5f, Paint::MakeStroke(0xFF000000u, 0, false));
             c.DrawCircle(120, 60, 25, Paint::MakeStroke(0xFF276749u, 2));
         }},
        {"text across an edge",
         [](Canvas& c) {
             Font big(typeface, 28), small(typeface, 11), odd(typeface, 13.3f);
             c.DrawSimpleText("Gate 42 · MSKU", 4, 40, big, Paint(0xFF1F2933u));
             c.DrawSimpleText("Trailer 40' HC on the seam", 4, 64, small, Paint(0xFF52606Du));
             // The baseline at 89.5 keeps most of the text above the edge at 90 while the tail of
             // the p reaches below it. The colour is half transparent, so a row blended twice
             // would come out darker.
             c.DrawSimpleText("Half-seen 0.5 px", 3.5f, 89.5f, odd, Paint(0x8040A0F0u));
             // Icons whose contours overlap, as variable fonts' outlines do.
             static auto icons = Typeface::FromFile(std::string(CARROWEN_TEST_DATA_DIR) +
                                                    "/../assets/MaterialSymbolsRounded-Vantrel.ttf");
             GlyphRun run;
             run.Typeface = icons;
             run.Size = 24;
             // Glyph ids 1 to 7 are used directly, without going through text. Steps of 21.3 put
             // the last one at 6 * 21.3 = 127.8 and give each glyph a different fraction of a
             // pixel to start from.
             for (std::uint16_t glyph = 1; glyph < 8; ++glyph) {
                 run.Glyphs.push_back(glyph);
                 run.Positions.push_back(float(glyph - 1) * 21.3f);
             }
             c.DrawGlyphRun(run, 4.4f, 82.6f, Paint(0xFF202428u));
             Paint outlined = Paint::MakeStroke(0xFFE53E3Eu, 1);
             c.DrawSimpleText("Ab", 90, 100, big, outlined);
         }},
        {"text under clips, layers and turns",
         [](Canvas& c) {
             Font body(typeface, 15);
             // Lays two edgings against four hintings in a grid, 38 apart across and 16 down. The
             // second row has its baseline at 14 + 16 = 30, right on the first band edge.
             for (int edging = 1; edging < 3; ++edging)
                 for (int hinting = 0; hinting < 4; ++hinting) {
                     Font hinted = body;
                     hinted.SetEdging(FontEdging(edging));
                     hinted.SetHinting(FontHinting(hinting));
                     c.DrawSimpleText("Hinted", 4 + 38 * float(hinting), 14 + 16 * float(edging - 1), hinted,
                                      Paint(0xFF000000u));
                 }
             c.Save();
             c.ClipRect(Rect::FromLTRB(0, 36, 80, 62));
             c.DrawSimpleText("Clipped on whole pixels", 2, 48, body, Paint(0xFF2B6CB0u));
             // Clips intersect, so this one can only narrow the first: what remains is 0.5 to 60.5
             // across and 36 to 62 down, with soft sides and a hard top.
             c.ClipRect(Rect::FromLTRB(0.5f, 20, 60.5f, 62), true);
             c.DrawSimpleText("Clipped between pixels", 2, 60, body, Paint(0xFF2B6CB0u));
             c.Restore();
             // The text is gathered in a layer and blended at about half strength (128 of 255) by
             // the matching Restore, so that Restore is part of the drawing and not just clean-up.
             c.SaveLayerAlpha(std::nullopt, 128);
             c.DrawSimpleText("In a layer", 84, 40, body, Paint(0xFFC05621u));
             c.Restore();
             c.Save();
             // The turn is centred on (80, 90), a point on a band edge, so the slanted text passes
             // from one band into the next.
             c.Rotate(12, 80, 90);
             c.DrawSimpleText("Turned text", 60, 90, body, Paint(0xFF276749u));
             c.Restore();
             Color stops[] = {0xFFF6AD55u, 0xFF2B6CB0u};
             Paint gradient;
             gradient.Shader = Shader::MakeLinearGradient({0, 100}, {160, 118}, stops);
             c.DrawSimpleText("Shaded text over the seam", 2, 110, body, gradient);
         }},
        {"text in round and between-pixel clips, inside them and across their edges",
         [](Canvas& c) {
             Font body(typeface, 12), big(typeface, 22), lcd(typeface, 11.5f);
             lcd.SetEdging(FontEdging::SubpixelAntialias);
             // A list's rows: clipped by a round box, scrolled so rows cross its top and bottom edges.
             c.Save();
             c.ClipRoundRect(RoundRect(Rect::FromLTRB(4.5f, 6.3f, 100.5f, 113.7f), 8, 8), true);
             for (int row = 0; row < 8; ++row) {
                 // Rows 2, 4 and 6 get baselines 35.2, 65.8 and 96.4, so their 12-pixel text
                 // straddles the edges at 30, 60 and 90 in turn.
                 const float y = 4.6f + 15.3f * float(row);
                 c.DrawSimpleText("MSKU 3000017 · Pier", 14.2f, y, row % 2 ? lcd : body, Paint(0xFF1F2933u));
                 // Against the round corners and past the side edges.
                 c.DrawSimpleText("ff", 1.5f, y, big, Paint(0xFFC05621u));
             }
             c.Restore();
             // A scroll view between pixels, and inside it a nested round clip.
             c.Save();
             // Set before the clip, so it moves the clip as well as the text: the left side at
             // 104.4 lands on 104.65.
             c.Translate(0.25f, 0);
             c.ClipRect(Rect::FromLTRB(104.4f, 10.6f, 158.6f, 100.2f), true);
             c.DrawSimpleText("Driver 12", 106, 24, body, Paint(0xFF2B6CB0u));
             c.DrawSimpleText("Cut", 140, 60, big, Paint(0xFF2B6CB0u));
             c.DrawSimpleText("Seam", 108, 61, body, Paint(0x8040A0F0u));
             Font subpixel = body;
             subpixel.SetEdging(FontEdging::SubpixelAntialias);
             c.DrawSimpleText("Lcd in", 107, 40, subpixel, Paint(0xFF1F2933u));
             // Starts left of the clip's side at 104.4 with a baseline just under its top at 10.6,
             // so subpixel text is cut on two sides at once.
             c.DrawSimpleText("Lcd cut", 104, 12, subpixel, Paint(0xFF1F2933u));
             // The enclosing clip still holds and ends at 100.2, so the lower part of this box,
             // down to 118, never shows and "Low" with its baseline at 103 is cut off.
             c.ClipRoundRect(RoundRect(Rect::FromLTRB(106, 70, 156, 118), 6, 6), true);
             c.DrawSimpleText("Held", 110, 90, body, Paint(0xFF276749u));
             c.DrawSimpleText("Low", 110, 103, big, Paint(0xFF276749u));
             c.Restore();
         }},
        {"blocks of state and drawing that meet only some bands",
         [](Canvas& c) {
             Font body(typeface, 12);
             // A block drawing in the first band that holds one drawing in the third.
             c.Save();
             c.ClipRect(Rect::FromLTRB(0, 0, 160, 100));
             c.Translate(3, 2);
             c.DrawRect(Rect::FromLTRB(5, 5, 60, 20), Paint(0xFF2B6CB0u));
             c.Save();
             // Offsets add up: the text's baseline is at 2 + 60 + 12 = 74, in the third band,
             // while the rectangle above covers rows 7 to 22, in the first. Skipping the outer
             // block for the third band would lose the text's offset and clip.
             c.Translate(0, 60);
             c.DrawSimpleText("Third band", 8, 12, body, Paint(0xFF1F2933u));
             c.Restore();
             c.Restore();
             // A block that draws nothing, then one that covers its clip.
             c.Save();
             c.ClipRect(Rect::FromLTRB(10, 10, 20, 20));
             // Must end with its block. If it leaked, the line drawn at the end of this scene
             // would start at (50, 50) instead of the corner.
             c.Translate(50, 50);
             c.Restore();
             c.Save();
             c.ClipRect(Rect::FromLTRB(100, 35, 150, 50));
             // Has no bounds of its own and fills the current clip, rows 35 to 50, so it may touch
             // the second band only.
             c.DrawPaint(Paint(0x80C05621u));
             c.Restore();
             // A layer in the last band.
             c.SaveLayerAlpha(Rect::FromLTRB(90, 95, 150, 118), 140);
             c.DrawCircle(120, 106, 9, Paint(0xFF276749u));
             c.Restore();
             // Drawn with the state from before the blocks, in every band.
             c.DrawLine(0, 0, 160, 120, Paint::MakeStroke(0xFF000000u, 1));
         }},
        {"an image across edges, shrunk and filtered",
         [](Canvas& c) {
             c.DrawImage(*image, 10, 10);
             // Stretches 48 rows over 70, from 25 to 95, which crosses all three edges. Linear
             // filtering mixes neighbouring source rows, so a band has to sample beyond its own
             // first and last row.
             c.DrawImageRect(*image, Rect::FromXYWH(70, 25, 40, 70), SamplingOptions::Linear());
             // Shrinks 48 pixels to 15, a factor of 3.2, so smaller mip levels come into play, on
             // rows 50 to 65 across the edge at 60.
             c.DrawImageRect(*image, Rect::FromXYWH(120, 50, 15, 15), SamplingOptions::LinearMipmapLinear());
             Paint tint(0xC0FFFFFFu);
             tint.ColorFilter = ColorFilter{0xFF805AD5u};
             c.DrawImageRect(*image, Rect::FromXYWH(120, 80, 30, 30), {}, &tint);
         }},
        {"clip, save, restore and transforms across bands",
         [](Canvas& c) {
             c.Save();
             c.ClipRoundRect(RoundRect(Rect::FromLTRB(20, 15, 140, 105), 20, 20));
             c.Save();
             // The rectangle is centred on the origin, so moving the origin first makes it turn
             // and scale about (80, 60), the middle of the canvas and a point on a band edge.
             c.Translate(80, 60);
             c.Rotate(25);
             c.Scale(1.5f, 0.8f);
             c.DrawRect(Rect::FromLTRB(-40, -30, 40, 30), Paint(0xFFF6AD55u));
             c.Restore();
             // The inner Restore has undone the transform but the round clip is still in force, so
             // the paint below fills 20 to 140 across and 40 to 80 down.
             c.ClipRect(Rect::FromLTRB(0, 40, 160, 80));
             c.DrawPaint(Paint(0x80319795u));
             c.Restore();
             c.DrawRect(Rect::FromLTRB(2, 2, 20, 118), Paint(0xFF000000u));
             Color stops[] = {0xFFF6AD55u, 0xFF2B6CB0u};
             Paint gradient;
             gradient.Shader = Shader::MakeLinearGradient({100, 0}, {160, 120}, stops);
             gradient.Color = 0xA0000000u;
             c.DrawOval(Rect::FromLTRB(100, 5, 155, 115), gradient);
         }},
        {"a layer and a shadow across an edge",
         [](Canvas& c) {
             Paint shadow(0x80000000u);
             // A blur spreads about three sigma, here 18 pixels, beyond its shape. The rectangle
             // covers rows 35 to 85, yet the shadow reaches about 17 to 103, so the first and last
             // bands must draw it although the rectangle itself misses them.
             shadow.BlurSigma = 6;
             c.DrawRoundRect(Rect::FromLTRB(30, 35, 130, 85), 8, 8, shadow);
             c.SaveLayerAlpha(Rect::FromLTRB(20, 25, 140, 95), 160);
             c.DrawRoundRect(Rect::FromLTRB(30, 32, 130, 82), 8, 8, Paint(0xFFFFFFFFu));
             c.DrawCircle(80, 57, 20, Paint(0xFFE53E3Eu));
             c.Restore();
             Paint dashed = Paint::MakeStroke(0xFF1A365Du, 2);
             // Six on, three off, counted along the outline. The count has to run on through the
             // band edges; a band restarting it at its own first row would shift the dashes.
             dashed.Dash = std::make_shared<std::vector<float>>(std::vector<float>{6, 3});
             c.DrawRect(Rect::FromLTRB(10.5f, 10.5f, 150.5f, 110.5f), dashed);
         }},
    };
}

// Draws one whole frame in the scene's own units, scaled to the surface's pixels. Restoring to the
// count from before the scale matters because the tests draw several frames on one surface:
// otherwise the second would be scaled twice.
void Draw(Surface& surface, const Scene& scene) {
    Canvas& canvas = surface.GetCanvas();
    canvas.Clear(0xFFF3F3F3u);
    const int saved = canvas.Save();
    canvas.Scale(surface.Density(), surface.Density());
    scene.draw(canvas);
    canvas.RestoreToCount(saved);
}

// Demands equal bytes, with no tolerance. At density 2 the surface has 240 rows and bands of 60,
// so the edges still fall at 30, 60 and 90 in scene units.
TEST(BandTest, ScenesAcrossBandEdgesDrawAsDirectly) {
    for (float density : {1.0f, 2.0f})
        for (const Scene& scene : Scenes()) {
            SCOPED_TRACE(fmt::format("{} at {}x", scene.name, density));
            const int w = int(Width * density), h = int(Height * density);
            auto direct = Surface::MakeRaster(w, h, density);
            // The reference is put into direct drawing explicitly, so the comparison does not
            // depend on how many bands a new surface starts with.
            direct->DrawInBands(1);
            auto banded = Surface::MakeRaster(w, h, density);
            ASSERT_EQ(banded->DrawInBands(Bands), Bands);
            // Twice: the second frame starts from the state the first left behind.
            for (int frame = 0; frame < 2; ++frame) {
                Draw(*direct, scene);
                Draw(*banded, scene);
                auto a = direct->Pixels();
                auto b = banded->Pixels();
                ASSERT_EQ(a.size(), b.size());
                // Counting the differing bytes makes a failure report one number instead of
                // printing both pixel buffers.
                std::size_t differing = 0;
                for (std::size_t i = 0; i < a.size(); ++i)
                    differing += a[i] != b[i] ? 1 : 0;
                EXPECT_EQ(differing, 0u) << "frame " << frame;
            }
        }
}

// Compares the two canvases' answers after each step, while the banded one has only recorded its
// calls. Save count, matrix and clip therefore have to be kept up to date during recording and not
// worked out when the bands are drawn.
TEST(BandTest, TheCanvasAnswersAsWhenDrawingDirectly) {
    auto direct = Surface::MakeRaster(Width, Height, 1);
    direct->DrawInBands(1);
    auto banded = Surface::MakeRaster(Width, Height, 1);
    banded->DrawInBands(Bands);
    const auto same = [&](const char* step) {
        SCOPED_TRACE(step);
        Canvas& a = direct->GetCanvas();
        Canvas& b = banded->GetCanvas();
        EXPECT_EQ(a.SaveCount(), b.SaveCount());
        EXPECT_EQ(a.TotalMatrix(), b.TotalMatrix());
        EXPECT_EQ(a.LocalClipBounds(), b.LocalClipBounds());
        EXPECT_EQ(a.DeviceClipBounds(), b.DeviceClipBounds());
        // One probe in the corner, one near the middle and one hanging over the right and bottom
        // sides (to 170 by 130 on a 160 by 120 canvas), so clips along the way reject different
        // ones.
        for (Rect probe : {Rect::FromLTRB(0, 0, 10, 10), Rect::FromLTRB(50, 50, 60, 60),
                           Rect::FromLTRB(150, 100, 170, 130)})
            EXPECT_EQ(a.QuickReject(probe), b.QuickReject(probe));
    };
    // The steps build on each other without a reset between them: "save and translate" and "layer"
    // each add a save, and "restore to one" drops both. Changing the order changes the state that
    // later steps compare.
    const std::vector<std::pair<const char*, std::function<void(Canvas&)>>> steps = {
        {"start", [](Canvas&) {}},
        {"save and translate", [](Canvas& c) { c.Save(), c.Translate(12.5f, 7); }},
        {"clip rect", [](Canvas& c) { c.ClipRect(Rect::FromLTRB(0, 0, 100, 80)); }},
        {"layer", [](Canvas& c) { c.SaveLayerAlpha(Rect::FromLTRB(10, 10, 60, 60), 128); }},
        {"scale and rotate", [](Canvas& c) { c.Scale(2, 2), c.Rotate(10, 5, 5); }},
        {"clip round rect",
         [](Canvas& c) { c.ClipRoundRect(RoundRect(Rect::FromLTRB(5, 5, 25, 25), 4, 4)); }},
        {"draw", [](Canvas& c) { c.DrawRect(Rect::FromLTRB(0, 0, 30, 30), Paint(0xFF00FF00u)); }},
        {"restore to one", [](Canvas& c) { c.RestoreToCount(1); }},
        {"set matrix", [](Canvas& c) { c.SetMatrix(Matrix::MakeScale(3, 0.5f)); }},
        {"reset", [](Canvas& c) { c.ResetMatrix(); }},
    };
    for (const auto& [name, step] : steps) {
        step(direct->GetCanvas());
        step(banded->GetCanvas());
        same(name);
    }
    // Nothing is drawn until the pixels are read, then all of it.
    EXPECT_EQ(banded->PixelAt(Width - 1, Height - 1), direct->PixelAt(Width - 1, Height - 1));
    EXPECT_EQ(banded->EncodePng(), direct->EncodePng());
}

// A recording canvas could accept a bad call and fail only when the bands are drawn, far from its
// cause. These checks require the exception from the call itself.
TEST(BandTest, CallsThatCannotBeDrawnAreRefusedWhenMadeAndSwitchingNeedsAnEmptySaveStack) {
    auto surface = Surface::MakeRaster(Width, Height, 1);
    surface->DrawInBands(Bands);
    Canvas& canvas = surface->GetCanvas();
    Paint modulate(0xFF000000u);
    modulate.BlendMode = BlendMode::Modulate;
    EXPECT_THROW(canvas.DrawRect(Rect::FromLTRB(0, 0, 10, 10), modulate), vt::NotSupportedException);
    // A scale of 0 in x flattens everything onto a line, so the matrix has no inverse.
    EXPECT_THROW(canvas.Concat(Matrix::MakeScale(0, 1)), vt::ArgumentException);
    Paint wrongFilter;
    wrongFilter.ColorFilter = ColorFilter{0xFF000000u, BlendMode::Modulate};
    EXPECT_THROW(canvas.DrawImage(*Checkerboard(8), 0, 0, {}, &wrongFilter), vt::NotSupportedException);
    canvas.Save();
    // The open Save is what makes this throw; the same call succeeds once it has been restored.
    EXPECT_THROW(surface->DrawInBands(1), vt::InvalidOperationException);
    canvas.Restore();
    EXPECT_EQ(surface->DrawInBands(1), 1);
    EXPECT_EQ(surface->BandCount(), 1);
    // Bands never get thinner than a row.
    auto flat = Surface::MakeRaster(40, 3, 1);
    // Eight bands are asked for, but three rows allow only three.
    EXPECT_EQ(flat->DrawInBands(8), 3);
}

// The image's shared pointer goes away at the end of each loop pass, when the banded surface has
// only recorded the call. The recording must keep the pixels alive by itself until EncodePng makes
// the bands draw.
TEST(BandTest, ImagesOutliveTheirOwnersUntilTheBandsHaveDrawn) {
    auto banded = Surface::MakeRaster(Width, Height, 1);
    banded->DrawInBands(Bands);
    auto direct = Surface::MakeRaster(Width, Height, 1);
    direct->DrawInBands(1);
    for (Surface* surface : {banded.get(), direct.get()}) {
        auto image = Checkerboard(48);
        surface->GetCanvas().DrawImageRect(*image, Rect::FromLTRB(10, 10, 150, 110),
                                           SamplingOptions::Linear());
    }
    EXPECT_EQ(banded->EncodePng(), direct->EncodePng());
}

// Every pixel within the golden images' channel tolerance: a filtered image sampled from a band's first
// row can come out a few levels apart, while a band drawn wrongly or a seam is far off.
constexpr Testing::GoldenTolerance WithinEveryPixel{8, 0};

// Part of a frame drawn in bands on a canvas that draws directly: under a translation, a scale and a
// whole-pixel clip the pixels are those of drawing it directly, and the canvas is left as it was.
TEST(BandTest, APartDrawnInBandsOnADirectCanvasDrawsAsDirectly) {
    // The clip is set before the translation and scale, so it stays on whole pixels; a clip
    // between pixels would make the part draw directly. The Save is left open on purpose: it is
    // the second level that the SaveCount check expects, and it is restored at the end of the
    // test.
    const auto prepare = [](Canvas& c) {
        c.Clear(0xFFF3F3F3u);
        c.Save();
        c.ClipRect(Rect::FromLTRB(4, 6, 150, 113));
        c.Translate(3.5f, -2.25f);
        c.Scale(0.95f, 1.05f);
    };
    for (const Scene& scene : Scenes()) {
        SCOPED_TRACE(scene.name);
        auto direct = Surface::MakeRaster(Width, Height, 1);
        direct->DrawInBands(1);
        auto banded = Surface::MakeRaster(Width, Height, 1);
        // This surface draws directly as a whole, and only the canvas call further down splits.
        // With bands set here, that call would return 1.
        banded->DrawInBands(1);
        Canvas& a = direct->GetCanvas();
        Canvas& b = banded->GetCanvas();
        prepare(a);
        prepare(b);
        scene.draw(a);
        const Matrix matrix = b.TotalMatrix();
        EXPECT_EQ(b.DrawInBands(scene.draw, Bands), Bands);
        EXPECT_EQ(b.SaveCount(), 2);
        EXPECT_EQ(b.TotalMatrix(), matrix);
        // Drawing after the bands carries on from the same state.
        for (Canvas* c : {&a, &b}) {
            // Half transparent and drawn under the prepared matrix and clip, so a state changed by
            // the bands would show in the pixels as well as in the checks above.
            c->DrawRect(Rect::FromLTRB(60, 40, 70, 50), Paint(0x80102030u));
            c->Restore();
        }
        EXPECT_TRUE(Testing::MatchesSurface(*banded, *direct, WithinEveryPixel));
    }
}

// Where bands cannot reproduce the canvas's state exactly, the part is drawn directly, and bad drawing
// leaves the canvas as it found it.
TEST(BandTest, APartDrawsDirectlyWhereBandsCannotTakeTheCanvasState) {
    // Reaches beyond the clips and the layer below, so losing one of them changes the picture.
    const auto square = [](Canvas& c) { c.DrawRect(Rect::FromLTRB(10, 10, 150, 110), Paint(0xFF2B6CB0u)); };
    const std::vector<std::pair<const char*, std::function<void(Canvas&)>>> states = {
        {"an antialiased clip",
         [](Canvas& c) { c.ClipRect(Rect::FromLTRB(5.5f, 5.5f, 120.3f, 100.7f), true); }},
        {"a round clip", [](Canvas& c) { c.ClipRoundRect(RoundRect(Rect::FromLTRB(5, 5, 120, 100), 9, 9)); }},
        {"inside a layer", [](Canvas& c) { c.SaveLayerAlpha(Rect::FromLTRB(0, 0, 100, 100), 128); }},
        {"a clip with nothing in it", [](Canvas& c) { c.ClipRect(Rect::FromLTRB(5, 5, 5, 5)); }},
    };
    for (const auto& [name, state] : states) {
        SCOPED_TRACE(name);
        auto direct = Surface::MakeRaster(Width, Height, 1);
        direct->DrawInBands(1);
        auto banded = Surface::MakeRaster(Width, Height, 1);
        banded->DrawInBands(1);
        for (Surface* surface : {direct.get(), banded.get()}) {
            surface->GetCanvas().Save();
            state(surface->GetCanvas());
        }
        square(direct->GetCanvas());
        // A result of 1 says the part was not split. It must still have been drawn, which the PNG
        // comparison checks.
        EXPECT_EQ(banded->GetCanvas().DrawInBands(square, Bands), 1);
        // Undoes the clip and, in the layer case, also blends the layer onto the surface, so it
        // has to come before the pictures are compared.
        direct->GetCanvas().RestoreToCount(1);
        banded->GetCanvas().RestoreToCount(1);
        EXPECT_EQ(banded->EncodePng(), direct->EncodePng());
    }
    // A surface that records for its own bands already splits the part.
    auto recording = Surface::MakeRaster(Width, Height, 1);
    recording->DrawInBands(Bands);
    EXPECT_EQ(recording->GetCanvas().DrawInBands(square, Bands), 1);

    auto surface = Surface::MakeRaster(Width, Height, 1);
    surface->DrawInBands(1);
    Canvas& canvas = surface->GetCanvas();
    // The callback returns with a save still open, which is refused. The checks after it show that
    // both the extra save and its translation have been undone.
    EXPECT_THROW(canvas.DrawInBands([](Canvas& c) { c.Save(), c.Translate(5, 5); }, Bands),
                 vt::InvalidOperationException);
    EXPECT_EQ(canvas.SaveCount(), 1);
    EXPECT_EQ(canvas.TotalMatrix(), Matrix::Identity());
    Paint modulate(0xFF000000u);
    modulate.BlendMode = BlendMode::Modulate;
    EXPECT_THROW(canvas.DrawInBands(
                     [&](Canvas& c) {
                         // Still open when the next call throws, so the canvas has to close it
                         // while the exception passes through; the count must be back at 1.
                         c.SaveLayerAlpha(std::nullopt, 100);
                         c.DrawRect(Rect::FromLTRB(0, 0, 10, 10), modulate);
                     },
                     Bands),
                 vt::NotSupportedException);
    EXPECT_EQ(canvas.SaveCount(), 1);
    // Nothing of a failed part was drawn, and the canvas draws as before.
    EXPECT_EQ(surface->PixelAt(5, 5).Alpha(), 0);
    // The same canvas splits a part again, so neither failure left it stuck in direct drawing.
    EXPECT_EQ(canvas.DrawInBands(square, Bands), Bands);
    EXPECT_EQ(surface->PixelAt(80, 60), Color(0xFF2B6CB0u));
}

} // namespace

// Each drawing thread keeps its band glyphs within a budget and starts afresh past it: text drawn
// after many sizes have gone through the cache comes out as it did before, and as drawn directly.
TEST(BandTest, TextDrawsTheSameAfterTheGlyphCacheStartedAfresh) {
    static auto typeface = Typeface::FromFamily("Segoe UI Variable Text");
    const Scene line{"a line of text", [](Canvas& c) {
                         c.Clear(0xFFFFFFFFu);
                         Font body(typeface, 15), lcd(typeface, 13);
                         lcd.SetEdging(FontEdging::SubpixelAntialias);
                         c.DrawSimpleText("Gate 42 · MSKU 3000017", 4, 40, body, Paint(0xFF1F2933u));
                         c.DrawSimpleText("Trailer 40' HC", 4, 80, lcd, Paint(0xFF52606Du));
                     }};
    auto direct = Surface::MakeRaster(Width, Height);
    direct->DrawInBands(1);
    Draw(*direct, line);
    auto banded = Surface::MakeRaster(Width, Height);
    ASSERT_EQ(banded->DrawInBands(Bands), Bands);
    Draw(*banded, line);
    const auto pixels = [](Surface& surface) {
        const auto span = surface.Pixels();
        // Copies the bytes, so that "before" keeps the first frame while later drawing changes the
        // surface.
        return std::vector<std::uint8_t>(span.begin(), span.end());
    };
    const auto before = pixels(*banded);
    // Some thousands of glyphs in sizes the line does not use, well past any one thread's budget.
    const Scene many{"many sizes", [](Canvas& c) {
                         // Sizes run from 9 to 9 + 0.35 * 159 = 64.65. With 36 characters each
                         // that is 5760 glyphs a frame, half of them with subpixel edging, and
                         // baselines from 10 to 109 spread them over all four bands.
                         for (int step = 0; step < 160; ++step) {
                             Font font(typeface, 9.0f + 0.35f * float(step));
                             if (step % 2) font.SetEdging(FontEdging::SubpixelAntialias);
                             c.DrawSimpleText("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 0, float(10 + step % 100), font,
                                              Paint(0xFF000000u));
                         }
                     }};
    for (int frame = 0; frame < 3; ++frame)
        Draw(*banded, many);
    Draw(*banded, line);
    EXPECT_TRUE(pixels(*banded) == before);
    // Comparing only with the earlier frame would miss an error present in both, so the direct
    // drawing is checked too.
    EXPECT_TRUE(pixels(*banded) == pixels(*direct));
}
