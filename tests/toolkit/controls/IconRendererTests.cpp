/*
 * Checks how icons are drawn: against stored golden sheets, by measuring the ink left on small
 * transparent surfaces, and by reading the data tables directly. Tests that draw through
 * IconRenderer start with the embedded font, and some then call RemoveFont to reach the outline
 * and stroke drawings behind it. The source of the font is state shared through IconFont, so
 * within a test the pictures made with the font have to come before that call. The count of 130
 * glyph values recurs in the sheet size, the loops and the out-of-range cases, which have to
 * change together.
 */
#include "TestSupport/GoldenImage.h"
#include "IconTestSupport.h"

#include "Toolkit/Controls/FluentIconData.h"
#include "Gfx/PathData.h"
#include "Toolkit/Controls/IconFont.h"
#include "Toolkit/Controls/IconRenderer.h"

#include <set>
#include <thread>
#include <vector>

namespace Vantrel {
namespace {

using Testing::ColumnCoverage;
using Testing::InkBounds;
using Testing::MakeSurface;
using Testing::SamePixels;

// Fully opaque, so on a surface that was not cleared to a colour the alpha of a pixel is its
// coverage, which InkBounds and ColumnCoverage rely on.
constexpr Gfx::Color Ink = 0xFF202428;
// 13 columns by 10 rows give 130 cells, one for each value from 0 to 129; more glyphs need a
// larger sheet and new golden images.
constexpr int SheetColumns = 13;
constexpr int SheetRows = 10;

// Every glyph, in value order, on a white sheet: cell 32 logical pixels, icon 24.
std::unique_ptr<Gfx::Surface> DrawSheet(float density) {
    constexpr int cell = 32;
    auto surface = MakeSurface(int(SheetColumns * cell * density), int(SheetRows * cell * density), density);
    auto& canvas = surface->GetCanvas();
    canvas.Clear(Gfx::Colors::White);
    for (int value = 0; value < 130; ++value) {
        // Four units of margin centre the 24-unit icon in its cell. Value 14 is column 1, row 1,
        // so it starts at (36, 36). The scale set by MakeSurface turns these into device pixels.
        const float x = float(value % SheetColumns * cell + 4), y = float(value / SheetColumns * cell + 4);
        IconRenderer::Draw(canvas, static_cast<IconGlyph>(value), Gfx::Rect::FromXYWH(x, y, 24, 24), Ink,
                           1.6f);
    }
    return surface;
}

std::unique_ptr<Gfx::Surface> DrawOne(IconGlyph glyph, float width, float height, float strokeWidth = 1.6f) {
    auto surface = MakeSurface(int(width), int(height));
    IconRenderer::Draw(surface->GetCanvas(), glyph, Gfx::Rect::FromXYWH(0, 0, width, height), Ink,
                       strokeWidth);
    return surface;
}

class IconRendererTest : public Testing::IconFontReset {};

TEST_F(IconRendererTest, IconSetFromTheFontMatchesGoldenAt1x) {
    auto sheet = DrawSheet(1);
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*sheet, "../toolkit/icons-font-1x"));
}

TEST_F(IconRendererTest, IconSetFromTheFontMatchesGoldenAt2x) {
    auto sheet = DrawSheet(2);
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*sheet, "../toolkit/icons-font-2x"));
}

TEST_F(IconRendererTest, IconSetWithoutTheFontMatchesGoldenAt1x) {
    RemoveFont();
    auto sheet = DrawSheet(1);
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*sheet, "../toolkit/icons-fallback-1x"));
}

TEST_F(IconRendererTest, NothingIsDrawnForNoneEmptyRectanglesOrUnknownValues) {
    struct Case {
        IconGlyph Glyph;
        Gfx::Rect Rect;
    };
    // A zero width, a zero height, a rectangle whose right edge lies left of its left edge, and
    // the values just outside 0 to 129.
    const Case cases[] = {
        {IconGlyph::None, Gfx::Rect::FromXYWH(0, 0, 24, 24)},
        {IconGlyph::Check, Gfx::Rect::FromXYWH(4, 4, 0, 20)},
        {IconGlyph::Check, Gfx::Rect::FromXYWH(4, 4, 20, 0)},
        {IconGlyph::Button, Gfx::Rect::FromLTRB(20, 4, 4, 20)},
        {static_cast<IconGlyph>(130), Gfx::Rect::FromXYWH(0, 0, 24, 24)},
        {static_cast<IconGlyph>(-1), Gfx::Rect::FromXYWH(0, 0, 24, 24)},
    };
    // The round with the font has to come first: RemoveFont stays in force until TearDown.
    for (bool withFont : {true, false}) {
        if (!withFont) RemoveFont();
        for (const auto& c : cases) {
            auto surface = MakeSurface(24, 24);
            auto& canvas = surface->GetCanvas();
            const auto matrix = canvas.TotalMatrix();
            EXPECT_NO_THROW(IconRenderer::Draw(canvas, c.Glyph, c.Rect, Ink, 1.6f));
            // An early return inside Draw must not leave a save or a transform behind, or whatever
            // is drawn next on the canvas would be displaced.
            EXPECT_EQ(canvas.SaveCount(), 1);
            EXPECT_EQ(canvas.TotalMatrix(), matrix);
            EXPECT_FALSE(InkBounds(*surface)) << "glyph " << int(c.Glyph) << " font " << withFont;
        }
    }
}

// The side of the icon is the shorter side of the rectangle, 20, and it starts at (40 - 20) / 2 =
// 10. With half the stroke width added, the outline spans x 13.5 to 26.5 and y 7.1 to 12.9;
// InkBounds widens that to whole pixels, hence the tolerance of 1.
TEST_F(IconRendererTest, AWideRectangleGetsASquareIconCentredInIt) {
    // Button is always a stroke drawing: RoundRect(.2,.38,.8,.62) in a 20-pixel box that starts 10 in.
    auto surface = DrawOne(IconGlyph::Button, 40, 20, 1);
    auto ink = InkBounds(*surface);
    ASSERT_TRUE(ink);
    EXPECT_NEAR(ink->Left, 10 + 0.2 * 20 - 0.5, 1.0);
    EXPECT_NEAR(ink->Right, 10 + 0.8 * 20 + 0.5, 1.0);
    EXPECT_NEAR(ink->Top, 0.38 * 20 - 0.5, 1.0);
    EXPECT_NEAR(ink->Bottom, 0.62 * 20 + 0.5, 1.0);

    // A font glyph has its ink, not its advance box, centred.
    auto fromFont = DrawOne(IconGlyph::Check, 40, 20);
    auto fontInk = InkBounds(*fromFont);
    ASSERT_TRUE(fontInk);
    EXPECT_NEAR(fontInk->CenterX(), 20, 1.0);
    EXPECT_NEAR(fontInk->CenterY(), 10, 1.0);
}

TEST_F(IconRendererTest, StrokeWeightStaysFixedWhileDotsGrowWithTheBox) {
    // The middle bar of Button at y = .5 S; a column through it crosses just that bar.
    for (float weight : {1.6f, 3.2f}) {
        auto surface = DrawOne(IconGlyph::Button, 64, 64, weight);
        // Rows 26 to 37 stay clear of the outline even at weight 3.2: its upper edge ends at .38 *
        // 64 + 1.6 = 25.92 and its lower edge starts at .62 * 64 - 1.6 = 38.08.
        EXPECT_NEAR(ColumnCoverage(*surface, 32, 26, 38), weight, 0.25) << "weight " << weight;
    }
    // List's dots have radius .035 S: a column through the middle dot crosses its diameter.
    for (float size : {64.0f, 128.0f}) {
        auto surface = DrawOne(IconGlyph::List, size, size);
        const int x = int(0.26f * size);
        const double across = ColumnCoverage(*surface, x, int(0.42f * size), int(0.58f * size));
        // The diameter is 4.48 pixels at size 64 and 8.96 at 128, so a dot of fixed size would
        // fail one of the two rounds.
        EXPECT_NEAR(across, 2 * 0.035 * size, 0.6) << "size " << size;
    }
}

// The order is font, then outline, then strokes. The pictures with the font are taken before
// RemoveFont so that both states can be compared pixel by pixel.
TEST_F(IconRendererTest, EachGlyphIsDrawnTheFirstWayThatIsThere) {
    auto withFontCheck = DrawOne(IconGlyph::Check, 24, 24);
    auto withFontMail = DrawOne(IconGlyph::Mail, 24, 24);
    auto withFontButton = DrawOne(IconGlyph::Button, 24, 24);
    EXPECT_TRUE(InkBounds(*withFontMail));

    RemoveFont();
    auto outlineCheck = DrawOne(IconGlyph::Check, 24, 24);
    auto outlineOnly = MakeSurface(24, 24);
    // Draws the outline directly, without the choice Draw makes, as the reference for what Draw
    // falls back to.
    IconRenderer::DrawFluent(outlineOnly->GetCanvas(), IconGlyph::Check, 0, 0, 24, Ink);
    auto noFontButton = DrawOne(IconGlyph::Button, 24, 24);

    EXPECT_FALSE(SamePixels(*withFontCheck, *outlineCheck)) << "Check should come from the font first";
    EXPECT_TRUE(SamePixels(*outlineCheck, *outlineOnly)) << "without the font Check is its outline";
    EXPECT_TRUE(SamePixels(*withFontButton, *noFontButton)) << "Button is always a stroke drawing";
    EXPECT_FALSE(InkBounds(*DrawOne(IconGlyph::Mail, 24, 24))) << "Mail has no fallback";
    EXPECT_TRUE(InkBounds(*DrawOne(IconGlyph::Edit, 24, 24))) << "Edit falls back to its outline";
    EXPECT_TRUE(InkBounds(*DrawOne(IconGlyph::Database, 24, 24))) << "Database falls back to strokes";
}

TEST(IconRendererTables, EveryGlyphHasTheDrawingsItsGroupPromises) {
    auto inRange = [](int v, int from, int to) { return v >= from && v <= to; };
    for (int v = 0; v < 130; ++v) {
        const auto glyph = static_cast<IconGlyph>(v);
        // 1 and 4 to 41 make 39 glyphs, the same number the outline table is checked for below. No
        // value is in both this group and the procedural one, so a glyph has at most one fallback.
        const bool fluent = v == 1 || inRange(v, 4, 41);
        // Glyphs the font does not supply. They are part of the procedural group, since strokes
        // are all they have.
        const bool fontless = inRange(v, 78, 95) || v == 125 || v == 126;
        const bool procedural = fontless || v == 2 || v == 3 || inRange(v, 42, 77) || inRange(v, 96, 100) ||
                                v == 102 || v == 103 || v == 114;
        SCOPED_TRACE(IconGlyphMemberName(glyph));
        EXPECT_EQ(FluentIconData::Find(glyph) != nullptr, fluent);
        EXPECT_EQ(IconRenderer::HasProceduralDrawing(glyph), procedural);
        EXPECT_EQ(IconFont::Find(glyph) != nullptr, v != 0 && !fontless);
    }
}

TEST(IconRendererTables, OutlinesAreFilledShapesOnTheTwentyUnitGrid) {
    const auto entries = FluentIconData::Entries();
    ASSERT_EQ(entries.size(), 39u);
    for (const auto& entry : entries) {
        SCOPED_TRACE(IconGlyphMemberName(entry.Glyph));
        EXPECT_EQ(entry.DesignSize, 20);
        auto path = Gfx::PathData::Parse(entry.PathData);
        ASSERT_FALSE(path.IsEmpty());
        auto bounds = path.TightBounds();
        EXPECT_GE(bounds.Left, 0);
        EXPECT_GE(bounds.Top, 0);
        EXPECT_LE(bounds.Right, 20);
        EXPECT_LE(bounds.Bottom, 20);
        // Catches a path that parses but collapses to a speck. Even the thin Minus passes, with 14
        // by 1 = 14 square units.
        EXPECT_GT(bounds.Width() * bounds.Height(), 4);
    }
    // Pins one entry character by character: a bar from x 3 to 17 and y 9.5 to 10.5 with rounded
    // ends.
    EXPECT_EQ(FluentIconData::Find(IconGlyph::Minus)->PathData,
              "M3 10C3 9.72386 3.22386 9.5 3.5 9.5H16.5C16.7761 9.5 17 9.72386 17 10C17 10.2761 16.7761 10.5 "
              "16.5 10.5H3.5C3.22386 10.5 3 10.2761 3 10Z");
}

TEST_F(IconRendererTest, TheOutlineCacheFillsOnceUnderConcurrentDraws) {
    RemoveFont();
    std::vector<IconGlyph> glyphs;
    for (const auto& entry : FluentIconData::Entries())
        glyphs.push_back(entry.Glyph);
    const int width = 24 * int(glyphs.size());

    // Each thread draws every outline into its own surface, in its own order, racing on the cache
    // (when this test runs first in its process, the cache starts empty).
    constexpr int threadCount = 8;
    std::vector<std::unique_ptr<Gfx::Surface>> surfaces;
    // All surfaces exist before the first thread starts, so the vector does not reallocate while
    // threads index into it.
    for (int t = 0; t < threadCount; ++t)
        surfaces.push_back(MakeSurface(width, 24));
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // The thread number is captured by value because the loop goes on changing it; the rest is
        // shared by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (std::size_t k = 0; k < glyphs.size(); ++k) {
                // 7 shares no factor with 39, so k * 7 modulo 39 reaches each index once: thread 0
                // goes 0, 7, 14, 21, 28, 35, 3, and thread 1 starts at 5. With a glyph count
                // divisible by 7 some outlines would be skipped and the comparison with the
                // reference would fail.
                const std::size_t i = (k * 7 + std::size_t(t) * 5) % glyphs.size();
                IconRenderer::DrawFluent(surfaces[std::size_t(t)]->GetCanvas(), glyphs[i], float(24 * i), 0,
                                         24, Ink);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    auto reference = MakeSurface(width, 24);
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        IconRenderer::DrawFluent(reference->GetCanvas(), glyphs[i], float(24 * i), 0, 24, Ink);
    // One entry per outline, however many threads asked for it at the same time.
    EXPECT_EQ(IconRenderer::CachedPathCount(), int(glyphs.size()));
    for (auto& surface : surfaces)
        EXPECT_TRUE(SamePixels(*surface, *reference));
}

} // namespace
} // namespace Vantrel
