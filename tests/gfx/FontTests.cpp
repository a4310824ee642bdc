/*
 * Checks typeface lookup, glyph mapping, text measuring and text drawing against fonts installed
 * on the machine, so the expected results depend on Noto Sans and DejaVu Sans Mono being present
 * and on Segoe UI, Menlo and Consolas being absent. Typefaces come from the shared font manager or
 * from raw bytes, a font adds a size to one, and canvases draw with it onto small raster surfaces
 * whose pixels are then read back. Several tests compare a measured number with the drawn ink,
 * which ties the two routes together. The last test compares a whole picture with a stored golden
 * image.
 */
#include "TestSupport/GoldenImage.h"

#include "Gfx/Canvas.h"
#include "Gfx/Font.h"
#include "Gfx/FontManager.h"
#include "Gfx/Surface.h"
#include "Gfx/TextMeasureCache.h"
#include "Gfx/Typeface.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Vantrel::Gfx;

namespace {

// The two lookups differ on a missing family: MatchFamilyStyle answers null, while FromFamily
// falls back to a face that can be used. The requested style survives the fallback, so asking for
// bold gives weight 700 and a different object from the normal face.
TEST(TypefaceTest, MissingWindowsFamiliesFallBackToNotoSans) {
    auto& fonts = FontManager::Default();
    EXPECT_EQ(fonts.MatchFamilyStyle("Segoe UI Variable Text", FontStyle::Normal()), nullptr);
    EXPECT_EQ(fonts.MatchFamilyStyle("Segoe UI", FontStyle::Bold()), nullptr);
    auto fallback = Typeface::FromFamily("Segoe UI", FontStyle::Normal());
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->FamilyName(), "Noto Sans");
    auto bold = Typeface::FromFamily("Segoe UI", FontStyle::Bold());
    EXPECT_EQ(bold->Style().Weight, 700);
    EXPECT_NE(bold, fallback);
    EXPECT_EQ(Typeface::Default()->FamilyName(), "Noto Sans");
    // The same face comes back as the same object.
    EXPECT_EQ(Typeface::FromFamily("Noto Sans"), fallback);
}

TEST(TypefaceTest, MonospacedCandidatesResolveToFixedPitchFaces) {
    auto& fonts = FontManager::Default();
    EXPECT_EQ(fonts.MatchFamilyStyle("Menlo", {}), nullptr);
    EXPECT_EQ(fonts.MatchFamilyStyle("Consolas", {}), nullptr);
    auto dejavu = fonts.MatchFamilyStyle("DejaVu Sans Mono", {});
    ASSERT_TRUE(dejavu);
    EXPECT_TRUE(dejavu->IsFixedPitch());
    // The generic name "monospace" is resolved to an installed face, so code that asks for it
    // needs no list of concrete family names.
    auto generic = fonts.MatchFamilyStyle("monospace", {});
    ASSERT_TRUE(generic);
    EXPECT_TRUE(generic->IsFixedPitch());
    EXPECT_FALSE(Typeface::Default()->IsFixedPitch());
}

TEST(TypefaceTest, EmbeddedFontFromMemoryAndBadData) {
    auto file = Typeface::Default()->FilePath();
    ASSERT_FALSE(file.empty());
    // The default face's own file is loaded again as bytes, so both faces have the same outlines
    // and must measure alike. The embedded one still has no file path and an id of its own, which
    // keeps anything keyed by that id from mixing the two.
    auto bytes = Testing::ReadFileBytes(file);
    auto embedded = Typeface::FromData(bytes);
    EXPECT_EQ(embedded->FamilyName(), "Noto Sans");
    EXPECT_TRUE(embedded->FilePath().empty());
    EXPECT_NE(embedded->UniqueId(), Typeface::Default()->UniqueId());
    Font font(embedded, 20);
    EXPECT_FLOAT_EQ(font.MeasureText("Hello"), Font(Typeface::Default(), 20).MeasureText("Hello"));
    // It draws like any other face.
    auto surface = Surface::MakeRaster(40, 30);
    surface->GetCanvas().DrawSimpleText("H", 5, 24, font, Paint(Colors::Black));
    int darkest = 0;
    // Scans one pixel row through the letter, between its baseline at 24 and its top. The surface
    // starts transparent, so alpha alone shows the ink, and a stem of the H must reach nearly full
    // cover.
    for (int x = 0; x < 40; ++x)
        darkest = std::max(darkest, int(surface->PixelAt(x, 15).Alpha()));
    EXPECT_GE(darkest, 250);

    EXPECT_THROW(Typeface::FromData({}), vt::ArgumentException);
    EXPECT_THROW(Typeface::FromData({1, 2, 3, 4, 5, 6, 7, 8}), vt::ArgumentException);
    EXPECT_THROW(Typeface::FromFile("/nonexistent/font.ttf"), vt::FileNotFoundException);
}

TEST(FontTest, MetricsAndGlyphsAtASize) {
    Font font(Typeface::Default(), 13);
    FontMetrics m = font.Metrics();
    EXPECT_LT(m.Ascent, 0);
    EXPECT_GT(m.Descent, 0);
    // Noto Sans: ascender 1069, descender -293 on a 1000-unit em.
    EXPECT_NEAR(m.Ascent, -13.897f, 0.01);
    // 293 / 1000 × 13 = 3.809. Y grows downwards from the baseline, so the descent is positive and
    // the ascent negative.
    EXPECT_NEAR(m.Descent, 3.809f, 0.01);
    EXPECT_GT(m.XHeight, 6);
    EXPECT_GT(m.CapHeight, m.XHeight);

    auto glyphs = font.GlyphIds("Ab\xE2\x82\xAC"); // A, b, euro sign
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_NE(glyphs[0], 0);
    EXPECT_NE(glyphs[2], 0);
    // Broken UTF-8 and lone surrogates map to the missing glyph without failing.
    auto broken = font.GlyphIds("a\xC3");
    ASSERT_EQ(broken.size(), 2u);
    EXPECT_EQ(broken[1], 0);
    // A byte that can never lead a sequence is one missing glyph, and so is each byte after it.
    auto neverLeads = font.GlyphIds("\xF5\x80\x80");
    EXPECT_EQ(neverLeads, (std::vector<std::uint16_t>{0, 0, 0}));
    std::vector<std::uint16_t> fromUtf16;
    // The lone surrogate sits between two good letters, so three glyphs must come back with only
    // the middle one missing; decoding has to resume right after the bad unit.
    font.GlyphIds(std::u16string_view(u"a\xD800z"), fromUtf16);
    ASSERT_EQ(fromUtf16.size(), 3u);
    EXPECT_EQ(fromUtf16[1], 0);
    EXPECT_FLOAT_EQ(font.MeasureText(std::u16string_view(u"Hello")), font.MeasureText("Hello"));

    // Advances scale linearly with the size and add up over a text.
    Font twice(Typeface::Default(), 26);
    EXPECT_NEAR(twice.MeasureText("Hello"), 2 * font.MeasureText("Hello"), 1e-3);
    float sum = 0;
    // Adding the single advances gives the same width as measuring the whole word, so measuring
    // applies no kerning to this text at this size.
    for (char c : std::string("Hello"))
        sum += font.Advance(font.GlyphId(char32_t(c)));
    EXPECT_NEAR(font.MeasureText("Hello"), sum, 1e-3);
    EXPECT_EQ(font.MeasureText(""), 0);
}

TEST(FontTest, BreakTextFitsWholeCodePoints) {
    // A fixed-pitch face makes the width of "a" the width of the other characters too, so the
    // cases can state their limit in characters: 3.5 widths hold three letters and 0.5 holds none.
    const Font font(Typeface::FromFamily("DejaVu Sans Mono", FontStyle::Normal()), 10);
    const float w = font.MeasureText("a");
    float measured = -1;
    // Each case: text, width in characters (plus a little), bytes that fit.
    const struct {
        const char* Text;
        float Chars;
        std::size_t Bytes;
    } cases[] = {{"abcdef", 3.5f, 3}, {"abc", 10, 3}, {"abc", 0.5f, 0}, {"Ã©Ã©x", 2.2f, 4}, {"", 5, 0}};
    for (const auto& c : cases) {
        // The result counts bytes, not characters: a limit of 2.2 widths takes two characters of
        // two bytes, which is 4. The measured width must belong to the part that fits, and to
        // nothing when no character does.
        EXPECT_EQ(font.BreakText(c.Text, c.Chars * w, &measured), c.Bytes) << c.Text;
        EXPECT_NEAR(measured, font.MeasureText(std::string_view(c.Text).substr(0, c.Bytes)), 0.01) << c.Text;
    }
}

TEST(FontTest, InkBoundsOfAGlyph) {
    Font font(Typeface::Default(), 100);
    Rect h = font.GlyphBounds(font.GlyphId(U'H'));
    // Glyph bounds are relative to the baseline with Y downwards, so the top of H is negative and
    // its negation is the cap height. H stands on the baseline, while g reaches below it.
    EXPECT_NEAR(-h.Top, font.Metrics().CapHeight, 1.0);
    EXPECT_NEAR(h.Bottom, 0, 0.01);
    EXPECT_GT(h.Left, 0);
    EXPECT_LT(h.Right, font.Advance(font.GlyphId(U'H')));
    Rect g = font.GlyphBounds(font.GlyphId(U'g'));
    EXPECT_GT(g.Bottom, 10); // the descender
    // A space has an advance but no ink, so its bounds are empty.
    EXPECT_TRUE(font.GlyphBounds(font.GlyphId(U' ')).IsEmpty());
}

TEST(FontTest, MeasurementAgreesWithDrawnInk) {
    Font font(Typeface::Default(), 20);
    const char* text = "Measure Wig";
    Rect ink = font.MeasureInk(text);
    auto surface = Surface::MakeRaster(200, 40);
    Canvas& canvas = surface->GetCanvas();
    canvas.Clear(Colors::White);
    const float x = 10, baseline = 28;
    canvas.DrawSimpleText(text, x, baseline, font, Paint(Colors::Black));
    // The starting values lie outside the surface, so the first dark pixel replaces all four. If
    // nothing were drawn they would stay and the comparisons below would fail.
    int left = 1000, right = -1, top = 1000, bottom = -1;
    for (int y = 0; y < 40; ++y)
        for (int px = 0; px < 200; ++px)
            if (surface->PixelAt(px, y).Red() < 160) {
                left = std::min(left, px);
                right = std::max(right, px);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_NEAR(left, x + ink.Left, 1.5);
    // Pixel n covers the span from n to n + 1, so the far edges of the ink are right + 1 and
    // bottom + 1. The tolerance of 1.5 leaves room for soft edge pixels that miss the threshold of
    // 160.
    EXPECT_NEAR(right + 1, x + ink.Right, 1.5);
    EXPECT_NEAR(top, baseline + ink.Top, 1.5);
    EXPECT_NEAR(bottom + 1, baseline + ink.Bottom, 1.5);
    EXPECT_LE(ink.Right, font.MeasureText(text) + 1);
}

TEST(FontTest, CentredAndRightAlignedTextSitsOnTheAnchor) {
    Font font(Typeface::Default(), 16);
    auto surface = Surface::MakeRaster(120, 30);
    Canvas& canvas = surface->GetCanvas();
    canvas.DrawSimpleText("IIII", 60, 20, font, Paint(Colors::Black), TextAlign::Right);
    float width = font.MeasureText("IIII");
    bool inkBeyond = false, inkBefore = false;
    for (int y = 0; y < 30; ++y) {
        // The text must end at x = 60. Column 62 leaves two columns of slack for a soft edge, and
        // two neighbouring columns near the middle of the text are read so that a gap between
        // letters is less likely to hide the ink.
        inkBeyond |= surface->PixelAt(62, y).Alpha() > 0;
        inkBefore |= surface->PixelAt(int(60 - width / 2), y).Alpha() > 0 ||
                     surface->PixelAt(int(60 - width / 2) + 1, y).Alpha() > 0;
    }
    EXPECT_FALSE(inkBeyond);
    EXPECT_TRUE(inkBefore);
}

TEST(FontTest, CharacterFallbackFindsAFaceAndIsCached) {
    auto& fonts = FontManager::Default();
    auto primary = Typeface::Default();
    const char32_t hebrewAlef = 0x05D0, blackChessKing = 0x265A, cjk = 0x4E2D;
    // Both characters must be missing from the primary face, otherwise the lookups below would not
    // exercise the fallback.
    ASSERT_FALSE(primary->HasGlyph(hebrewAlef));
    ASSERT_FALSE(primary->HasGlyph(blackChessKing));

    auto hebrew = fonts.MatchFamilyStyleCharacter(primary->FamilyName(), primary->Style(), hebrewAlef);
    ASSERT_TRUE(hebrew);
    EXPECT_TRUE(hebrew->HasGlyph(hebrewAlef));
    EXPECT_NE(hebrew, primary);
    auto symbols = fonts.MatchFamilyStyleCharacter(primary->FamilyName(), primary->Style(), blackChessKing);
    ASSERT_TRUE(symbols);
    EXPECT_TRUE(symbols->HasGlyph(blackChessKing));

    // No CJK font is installed: the answer is null, and null is remembered too.
    std::size_t asked = fonts.CharacterMatchCount();
    EXPECT_EQ(fonts.MatchFamilyStyleCharacter(primary->FamilyName(), primary->Style(), cjk), nullptr);
    // The counter rises for a lookup that has to search and stays for a remembered one. Of the
    // next three calls for two characters only the first search counts, so it ends at asked + 1.
    EXPECT_EQ(fonts.CharacterMatchCount(), asked + 1);
    EXPECT_EQ(fonts.MatchFamilyStyleCharacter(primary->FamilyName(), primary->Style(), cjk), nullptr);
    EXPECT_EQ(fonts.MatchFamilyStyleCharacter(primary->FamilyName(), primary->Style(), hebrewAlef), hebrew);
    EXPECT_EQ(fonts.CharacterMatchCount(), asked + 1);
    // Another letter of the same script gives the same typeface object.
    EXPECT_EQ(fonts.MatchFamilyStyleCharacter(primary->FamilyName(), primary->Style(), 0x05D1), hebrew);
}

TEST(TextMeasureCacheTest, HitsRepeatAndEvictsTheLeastRecentlyUsed) {
    Font font(Typeface::Default(), 13);
    Font bigger(Typeface::Default(), 14);
    // With two places the calls run: alpha@13 miss, alpha@13 hit, alpha@14 miss, alpha@13 hit,
    // beta@13 miss. The last one pushes out alpha@14, since the hit just before made alpha@13 the
    // more recent.
    TextMeasureCache cache(2);
    EXPECT_FLOAT_EQ(cache.Measure(font, "alpha"), font.MeasureText("alpha"));
    EXPECT_FLOAT_EQ(cache.Measure(font, "alpha"), font.MeasureText("alpha"));
    EXPECT_EQ(cache.Hits(), 1u);
    // The size is part of the key.
    EXPECT_FLOAT_EQ(cache.Measure(bigger, "alpha"), bigger.MeasureText("alpha"));
    EXPECT_EQ(cache.Misses(), 2u);
    cache.Measure(font, "alpha"); // alpha@13 is now the most recent
    cache.Measure(font, "beta");  // evicts alpha@14
    EXPECT_EQ(cache.Count(), 2u);
    std::uint64_t misses = cache.Misses();
    cache.Measure(font, "alpha");
    EXPECT_EQ(cache.Misses(), misses);
    // The evicted entry has to be measured again, which shows that a hit refreshes an entry's age;
    // eviction by age of insertion would have dropped alpha@13 instead.
    cache.Measure(bigger, "alpha");
    EXPECT_EQ(cache.Misses(), misses + 1);
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0u);
    // A capacity of zero is raised to one, so the cache can hold the entry it has just measured.
    EXPECT_EQ(TextMeasureCache(0).Capacity(), 1u);
}

TEST(FontTest, TextGolden) {
    auto surface = Surface::MakeRaster(220, 70, 2);
    Canvas& canvas = surface->GetCanvas();
    canvas.Clear(0xFFFFFFFFu);
    // Scaling by the density lets positions and font sizes be given in logical units; at a density
    // of 2 the baseline 33 falls on row 66, within the 70 rows.
    canvas.Scale(surface->Density(), surface->Density());
    Font regular(Typeface::FromFamily("Segoe UI Variable Text"), 13);
    Font bold(Typeface::FromFamily("Segoe UI", FontStyle::Bold()), 16);
    Font mono(FontManager::Default().MatchFamilyStyle("DejaVu Sans Mono", {}), 12);
    canvas.DrawSimpleText("Trailer 40' HC", 4, 12, bold, Paint(0xFF1F2933u));
    canvas.DrawSimpleText("Gate in · 07:45", 4, 24, regular, Paint(0xFF52606Du));
    canvas.DrawSimpleText("MSKU 123456-7", 4, 33, mono, Paint(0xFF2B6CB0u));
    // A channel may be off by up to 24 before its pixel counts as different, and up to 1 % of the
    // pixels may be different.
    EXPECT_TRUE(Testing::MatchesGolden(*surface, "text", {24, 0.01}));
}

} // namespace
