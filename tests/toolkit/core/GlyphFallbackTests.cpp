/*
 * Tests measuring and drawing of text whose font lacks some of its characters, and the shortening
 * and composing of strings for display. Segment cuts a string into runs, each with a fallback face
 * or with null for the primary font; Resolve finds the face for one code point, and Measure and
 * Draw cover the whole string. TextElide cuts text to a width, which the tests build from Measure.
 * ComposedText fills a template and drops parts that are empty or repeated. The fallback tests
 * depend on installed fonts that hold the characters used below.
 */
#include "Toolkit/Core/ComposedText.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/TextElide.h"
#include "Toolkit/Core/TextSpan.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"
#include "Gfx/Surface.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace Vantrel {
namespace {

// These characters are expected to be absent from the theme's font, so each of them needs a
// fallback face.
constexpr std::string_view ThaiKoKai = "\u0E01";
constexpr std::string_view DevanagariKa = "\u0915";
constexpr std::string_view ChessKing = "\u265A";
// Outside the basic plane: one code point, a surrogate pair in UTF-16.
constexpr std::string_view MathBoldA = "\U0001D400";

// The font comes from the default theme, so the results depend on its family and settings.
// Expected widths are therefore measured in the tests, not written as numbers.
Gfx::Font UiFont(float size = 13) {
    return ThemeData::Default()->Typography.Font(size);
}

TEST(GlyphFallbackTest, TextInThePrimaryFontIsOneRunMeasuredInOneCall) {
    const auto font = UiFont();
    const auto runs = GlyphFallback::Segment("Dispatch", font);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Text, "Dispatch");
    EXPECT_EQ(runs[0].Fallback, nullptr);
    EXPECT_FALSE(GlyphFallback::NeedsFallback("Dispatch", font));
    EXPECT_FLOAT_EQ(GlyphFallback::Measure("Dispatch", font), font.MeasureText(std::string_view("Dispatch")));
    // Empty text gives no run at all, not one empty run, and so measures 0.
    EXPECT_TRUE(GlyphFallback::Segment("", font).empty());
    EXPECT_EQ(GlyphFallback::Measure("", font), 0);
}

TEST(GlyphFallbackTest, CharactersTheFontLacksFormRunsByFace) {
    const auto font = UiFont();
    // A precondition: if the primary font had this glyph, the text would be a single run and the
    // checks below would say nothing about fallback.
    ASSERT_FALSE(GlyphFallback::CanRender(font, 0x1D400));
    const std::string text = "Sum " + std::string(MathBoldA);
    auto runs = GlyphFallback::Segment(text, font);
    ASSERT_EQ(runs.size(), 2u);
    // The space is in the primary font, so it stays in the first run, which ends where the first
    // missing glyph begins.
    EXPECT_EQ(runs[0], (GlyphFallback::Run{"Sum ", nullptr}));
    EXPECT_EQ(runs[1].Text, MathBoldA);
    ASSERT_NE(runs[1].Fallback, nullptr);
    EXPECT_TRUE(runs[1].Fallback->HasGlyph(0x1D400));

    // Two neighbours from different fallback faces split; two from the same face stay together.
    const auto mixed = GlyphFallback::Segment(std::string(ThaiKoKai) + std::string(DevanagariKa), font);
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_NE(mixed[0].Fallback, mixed[1].Fallback);
    // These three neighbouring Thai letters are found in one face, so they make one run and not
    // three.
    const auto same = GlyphFallback::Segment("\u0E01\u0E02\u0E03", font);
    ASSERT_EQ(same.size(), 1u);
    EXPECT_NE(same[0].Fallback, nullptr);
}

TEST(GlyphFallbackTest, ResolveIsRememberedAndNullWhenThePrimaryFontDrawsIt) {
    const auto font = UiFont();
    EXPECT_EQ(GlyphFallback::Resolve(font, 'A'), nullptr);
    const auto first = GlyphFallback::Resolve(font, 0x265A);
    ASSERT_NE(first, nullptr);
    // The repeated call gives back the same face object, not just an equal one, so faces can be
    // compared by pointer as in the run tests above.
    EXPECT_EQ(GlyphFallback::Resolve(font, 0x265A), first);
    // No installed face has an unassigned code point: the answer is null, drawn by the primary font.
    EXPECT_EQ(GlyphFallback::Resolve(font, 0x0378), nullptr);
    // Asked twice on purpose: a null answer has to stay null when it is given again.
    EXPECT_EQ(GlyphFallback::Resolve(font, 0x0378), nullptr);
    // A lone surrogate and a negative number are not characters. Both get a plain false, not an
    // exception.
    EXPECT_FALSE(GlyphFallback::CanRender(font, 0xD800));
    EXPECT_FALSE(GlyphFallback::CanRender(font, -5));
}

TEST(GlyphFallbackTest, MeasureSumsTheRunsInTheirOwnFaces) {
    const auto font = UiFont();
    const std::string text = "ab" + std::string(ChessKing);
    const auto face = GlyphFallback::Resolve(font, 0x265A);
    // The expected width needs the fallback face at the primary font's size and with the theme's
    // settings; a bare font of that face could measure differently.
    const auto fallback = ThemeData::Default()->Typography.Configure(Gfx::Font(face, font.Size()));
    EXPECT_NEAR(GlyphFallback::Measure(text, font),
                font.MeasureText(std::string_view("ab")) + fallback.MeasureText(ChessKing), 0.01);
    // Bytes that are no character never make measuring or drawing fail.
    const std::string broken = "a\xC3(\xFF";
    EXPECT_GT(GlyphFallback::Measure(broken, font), 0);
    auto surface = Gfx::Surface::MakeRaster(40, 20);
    // The check here is that Draw returns without throwing; the pixels are not looked at.
    GlyphFallback::Draw(surface->GetCanvas(), broken, 2, 15, Gfx::TextAlign::Left, font,
                        Gfx::Paint(0xFF000000u));
}

TEST(GlyphFallbackTest, WarmMeasurementsHitTheCache) {
    const auto font = UiFont(17);
    GlyphFallback::Measure("Warm text 1", font);
    // The counters run on across tests, so only their difference counts. The first call has put
    // the entry in place, and the second must add one hit and no miss.
    const auto before = GlyphFallback::MeasureCacheStatistics();
    GlyphFallback::Measure("Warm text 1", font);
    const auto after = GlyphFallback::MeasureCacheStatistics();
    EXPECT_EQ(after.Hits, before.Hits + 1);
    EXPECT_EQ(after.Misses, before.Misses);
}

// The horizontal extent of the pixels that differ from the background.
std::pair<int, int> InkColumns(Gfx::Surface& surface) {
    // These start values make a blank surface return left greater than right, which the caller's
    // ASSERT_LT catches. Any alpha above 0 counts as ink, so faint edge pixels are included and
    // the background has to be transparent.
    int left = surface.Width(), right = -1;
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            if (surface.PixelAt(x, y).Alpha() > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

TEST(GlyphFallbackTest, CentredTextWithFallbackIsCentredAsAWhole) {
    const auto font = UiFont(20);
    const std::string text = "Hi " + std::string(ChessKing);
    auto surface = Gfx::Surface::MakeRaster(200, 40);
    GlyphFallback::Draw(surface->GetCanvas(), text, 100, 28, Gfx::TextAlign::Center, font,
                        Gfx::Paint(0xFF000000u));
    const auto [left, right] = InkColumns(*surface);
    ASSERT_LT(left, right);
    // A width of 60, for example, gives an advance box from 70 to 130, so ink may lie from 69 to
    // 131 with one pixel to spare on each side.
    const float width = GlyphFallback::Measure(text, font);
    // Ink sits inside the advance box, which is centred on x.
    EXPECT_GE(left, int(100 - width / 2) - 1);
    EXPECT_LE(right, int(100 + width / 2) + 1);
    // Glyphs do not fill their advance evenly, so the middle of the ink may be up to 4 pixels away
    // from the middle of the box.
    EXPECT_NEAR((left + right) / 2.0, 100, 4);
}

TEST(GlyphFallbackTest, PrintedForms) {
    // 9818 is 0x265A in decimal, the chess king from above.
    GlyphFallback::Key key{"Noto Sans", 400, 5, Gfx::FontSlant::Italic, 9818};
    EXPECT_EQ(key.ToString(),
              "Key { Family = Noto Sans, Weight = 400, Width = 5, Slant = Italic, Codepoint = 9818 }");
    EXPECT_EQ(key, (GlyphFallback::Key{"Noto Sans", 400, 5, Gfx::FontSlant::Italic, 9818}));
    EXPECT_NE(key, (GlyphFallback::Key{"Noto Sans", 400, 5, Gfx::FontSlant::Upright, 9818}));
    // A null face prints as nothing, which leaves two spaces before the closing brace.
    EXPECT_EQ((GlyphFallback::Run{"ab", nullptr}).ToString(), "Run { Text = ab, Fallback =  }");
    TextSpan span{2, 3, 0xFF3574F0u};
    EXPECT_EQ(span.ToString(), "TextSpan { Start = 2, Length = 3, Color = #ff3574f0 }");
    EXPECT_EQ(span, (TextSpan{2, 3, 0xFF3574F0u}));
    // Unequal values may share a hash in general; this pair shows that the length takes part in
    // it.
    EXPECT_NE(span.GetHashCode(), (TextSpan{2, 4, 0xFF3574F0u}).GetHashCode());
}

// --- elision ----------------------------------------------------------------------------------------

TEST(TextElideTest, FitCutsAtWholeClustersOrGivesNothing) {
    const auto font = UiFont();
    const float ellipsis = GlyphFallback::Measure(TextElide::Ellipsis, font);
    const float word = GlyphFallback::Measure("Rotterdam", font);
    EXPECT_EQ(TextElide::Fit("Rotterdam", font, 0), std::nullopt);
    EXPECT_EQ(TextElide::Fit("Rotterdam", font, -3), std::nullopt);
    // The limit is inclusive: room exactly as wide as the text returns it uncut.
    EXPECT_EQ(TextElide::Fit("Rotterdam", font, word), "Rotterdam");
    // Empty text fits even a width of 0, because it needs neither letters nor an ellipsis.
    EXPECT_EQ(TextElide::Fit("", font, 0), "");
    EXPECT_EQ(TextElide::Fit("Rotterdam", font, ellipsis * 0.9f), std::nullopt);
    // Room for the ellipsis but not for the first letter.
    EXPECT_EQ(TextElide::Fit("Rotterdam", font, ellipsis + 1), std::nullopt);

    // The half pixel keeps rounding in the sum from pushing the text over the limit, and is too
    // little to let the second t in.
    const float room = ellipsis + GlyphFallback::Measure("Rot", font) + 0.5f;
    EXPECT_EQ(TextElide::Fit("Rotterdam", font, room), "Rot\u2026");
    // A letter with a combining mark is one cluster: it is kept or cut whole.
    const std::string accented = "Ae\u0301e\u0301e\u0301e\u0301e\u0301e\u0301";
    const auto cut =
        TextElide::Fit(accented, font, ellipsis + GlyphFallback::Measure("Ae\u0301", font) + 0.5f);
    ASSERT_TRUE(cut.has_value());
    // Both accepted results end at a cluster border. An e that had lost its accent would match
    // neither.
    EXPECT_TRUE(*cut == "Ae\u0301\u2026" || *cut == "A\u2026") << *cut;
    // A surrogate pair is never split.
    const std::string pairs = std::string(MathBoldA) + std::string(MathBoldA) + std::string(MathBoldA);
    // One less than the full width forces a cut, and dropping the last of the three letters has to
    // make room for the ellipsis.
    const auto pairCut = TextElide::Fit(pairs, font, GlyphFallback::Measure(pairs, font) - 1);
    ASSERT_TRUE(pairCut.has_value());
    EXPECT_EQ(*pairCut, std::string(MathBoldA) + std::string(MathBoldA) + "\u2026");
}

TEST(TextElideTest, FitAtWordCutsAtASpaceWithoutTrailingPunctuation) {
    const auto font = UiFont();
    const float ellipsis = GlyphFallback::Measure(TextElide::Ellipsis, font);
    const std::string text = "Search invoices, bills";
    // There is room for both words and the ellipsis but not for the rest. The cut falls at the
    // space after the comma, and the comma goes too, so it does not stand before the ellipsis.
    const float room = GlyphFallback::Measure("Search invoices", font) + ellipsis + 1;
    ASSERT_LT(room, GlyphFallback::Measure(text, font));
    EXPECT_EQ(TextElide::FitAtWord(text, font, room), "Search invoices\u2026");
    EXPECT_EQ(TextElide::FitAtWord(text, font, 1000), text);
    EXPECT_EQ(TextElide::FitAtWord(text, font, 0), std::nullopt);
    // Without a usable space it cuts like Fit.
    const float narrow = GlyphFallback::Measure("Sea", font) + ellipsis + 0.5f;
    EXPECT_EQ(TextElide::FitAtWord("Searchinvoices", font, narrow),
              TextElide::Fit("Searchinvoices", font, narrow));
    // Cutting at a leading space would leave no word in front of the ellipsis, so that space does
    // not count as usable.
    EXPECT_EQ(TextElide::FitAtWord(" Searchinvoices", font, narrow),
              TextElide::Fit(" Searchinvoices", font, narrow));
}

// --- composed text ------------------------------------------------------------------------------------

ComposedText::FillFunction Fields(std::string name, std::string code, std::string third = "C") {
    // The strings are captured by copy, because the returned function outlives this call. Names
    // are matched with their braces, {A} and {B} being second names for the first two values; any
    // other part comes back unchanged.
    return [=](const std::string& part) -> std::string {
        if (part == "{Name}" || part == "{A}") return name;
        if (part == "{Code}" || part == "{B}") return code;
        if (part == "{C}") return third;
        return part;
    };
}

TEST(ComposedTextTest, ComposeDropsEmptyAndRepeatedParts) {
    struct Case {
        std::string Template;
        ComposedText::FillFunction Fill;
        std::string Expected;
    };
    // A dropped part takes the separator before it along: with {B} empty or equal to {A}, a and C
    // are joined by the separator in front of {C}, double space included. Values are trimmed when
    // the template has several parts, but a template of one part keeps its outer blanks.
    const Case cases[] = {
        {"{Name} · {Code}", Fields("Acme", "AC1"), "Acme · AC1"},
        {"{Name} · {Code}", Fields("Acme", ""), "Acme"},
        {"{Name} · {Code}", Fields("", ""), ""},
        {"{Name} · {Code}", Fields(" Acme ", "  "), "Acme"},
        {"{Name}", Fields(" Acme ", ""), " Acme "},
        {"{A} · {B} \u00B7  {C}", Fields("a", ""), "a \u00B7  C"},
        {"{A} · {B} \u00B7  {C}", Fields("a", "a"), "a \u00B7  C"},
        {"{A}·{B}", Fields("a", "b"), "a·b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComposedText::Compose(c.Template, c.Fill), c.Expected) << c.Template;
}

TEST(ComposedTextTest, SplitKeepsFieldDotsAndOuterWhiteSpace) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // Each pair holds the separator before a part and then the part, so the first separator is
    // empty. A dot inside braces belongs to the field and does not split.
    EXPECT_EQ(ComposedText::Split("{a·b}"), (Pairs{{"", "{a·b}"}}));
    // White space next to the dot goes into the separator, while blanks at the outer ends stay
    // with their parts.
    EXPECT_EQ(ComposedText::Split(" A · B "), (Pairs{{"", " A"}, {" · ", "B "}}));
    EXPECT_EQ(ComposedText::Split("A\u00A0·\tB"), (Pairs{{"", "A"}, {"\u00A0·\t", "B"}}));
    EXPECT_EQ(ComposedText::Split("·"), (Pairs{{"", ""}, {"·", ""}}));
    // The closing brace at the start has no partner and is plain text. The dot then lies between
    // an opening and a closing brace, so nothing is split.
    EXPECT_EQ(ComposedText::Split("}{ · }"), (Pairs{{"", "}{ · }"}}));
    EXPECT_THROW(ComposedText::Compose("{A}", ComposedText::FillFunction{}), vt::ArgumentNullException);
}

} // namespace
} // namespace Vantrel
