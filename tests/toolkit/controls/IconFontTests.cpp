/*
 * Checks the embedded icon font, the table that maps glyphs to its codepoints, and what happens
 * when the font cannot be had. IconFont keeps its typeface in state shared by its callers, and a
 * failed load is kept as well. The failure tests swap the resource opener before asking for the
 * typeface and count how often it is called. Icons still have to draw without the font, from
 * outlines.
 */
#include "IconTestSupport.h"

#include "Toolkit/Controls/EmbeddedResource.h"
#include "Gfx/Typeface.h"
#include "Toolkit/Controls/IconFont.h"
#include "Toolkit/Controls/IconRenderer.h"

#include "TestSupport/GoldenImage.h"

#include <set>
#include <stdexcept>
#include <string>

namespace Vantrel {
namespace {

class IconFontTest : public Testing::IconFontReset {};

TEST_F(IconFontTest, TheEmbeddedFontIsTheCommittedAssetAndHoldsEveryTableGlyph) {
    auto bytes = EmbeddedResource::Open(IconFont::ResourceName);
    ASSERT_TRUE(bytes);
    auto file = Gfx::Testing::ReadFileBytes(std::string(CARROWEN_TEST_DATA_DIR) +
                                            "/../assets/MaterialSymbolsRounded-Vantrel.ttf");
    ASSERT_FALSE(file.empty());
    // The form with both ends compares lengths as well, so a truncated resource fails instead of
    // matching as a prefix.
    EXPECT_TRUE(std::equal(bytes->begin(), bytes->end(), file.begin(), file.end()));
    EXPECT_FALSE(EmbeddedResource::Open("Vantrel.Assets.Missing.ttf"));

    auto typeface = IconFont::Typeface();
    ASSERT_TRUE(typeface);
    EXPECT_EQ(typeface, IconFont::Typeface()) << "the typeface is loaded once and kept";
    EXPECT_EQ(typeface->UnitsPerEm(), 960);
    for (const auto& entry : IconFont::GlyphTable())
        EXPECT_TRUE(typeface->HasGlyph(entry.Codepoint)) << entry.MaterialName;
    // The font holds icons and no Latin letters, so it cannot serve as a text font.
    EXPECT_FALSE(typeface->HasGlyph(U'A'));
}

TEST(IconFontTable, HoldsOneEntryPerGlyphWithDistinctNamesAndCodepoints) {
    const auto table = IconFont::GlyphTable();
    ASSERT_EQ(table.size(), 109u);
    std::set<int> glyphs;
    std::set<std::string_view> names;
    std::set<char32_t> codepoints;
    for (const auto& entry : table) {
        glyphs.insert(int(entry.Glyph));
        names.insert(entry.MaterialName);
        codepoints.insert(entry.Codepoint);
        // Compares addresses: Find has to return the entry inside the shared table, not a copy, so
        // its pointer can be kept.
        EXPECT_EQ(IconFont::Find(entry.Glyph), &entry);
    }
    // The sets drop duplicates, so a size of 109 proves that no glyph, name or codepoint occurs
    // twice.
    EXPECT_EQ(glyphs.size(), 109u);
    EXPECT_EQ(names.size(), 109u);
    EXPECT_EQ(codepoints.size(), 109u);
    EXPECT_EQ(table.front().Glyph, IconGlyph::Check);
    EXPECT_EQ(table.back().Glyph, IconGlyph::Map);
    EXPECT_EQ(IconFont::Find(IconGlyph::ChevronDown)->MaterialName, "expand_more");
    EXPECT_EQ(IconFont::Find(IconGlyph::ChevronDown)->Codepoint, U'\uE5CF');
    // A value outside the enum gives null, so callers must check before they dereference.
    EXPECT_EQ(IconFont::Find(static_cast<IconGlyph>(400)), nullptr);
}

TEST_F(IconFontTest, AMissingFontIsLookedForOnceAndIconsFallBack) {
    int opened = 0;
    // The opener holds a reference to the local counter and must not be called once this test has
    // ended.
    IconFont::SetResourceOpener([&opened](std::string_view name) -> std::optional<std::vector<std::uint8_t>> {
        EXPECT_EQ(name, IconFont::ResourceName);
        ++opened;
        return std::nullopt;
    });
    auto surface = Testing::MakeSurface(24, 24);
    for (int frame = 0; frame < 3; ++frame)
        IconRenderer::Draw(surface->GetCanvas(), IconGlyph::Edit, Gfx::Rect::FromXYWH(0, 0, 24, 24),
                           Gfx::Colors::Black, 1.6f);
    // Three draws and the direct Typeface call further down share one attempt. Retrying would
    // search for the resource again with each icon drawn.
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(IconFont::Typeface());
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(Testing::InkBounds(*surface)) << "Edit still draws, from its outline";
}

TEST_F(IconFontTest, BrokenFontBytesOrAFailingSourceAreSilent) {
    // Three ways to fail: bytes that are no font, no bytes at all, and an opener that throws.
    const std::function<std::optional<std::vector<std::uint8_t>>()> sources[] = {
        [] { return std::vector<std::uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}; },
        [] { return std::vector<std::uint8_t>{}; },
        []() -> std::optional<std::vector<std::uint8_t>> { throw std::runtime_error("disk gone"); },
    };
    for (const auto& source : sources) {
        // The counter starts anew for each source. Setting an opener also makes the font be looked
        // for again, or the second and third sources would never be opened.
        int opened = 0;
        IconFont::SetResourceOpener([&](std::string_view) {
            ++opened;
            return source();
        });
        EXPECT_NO_THROW(EXPECT_FALSE(IconFont::Typeface()));
        // The second call shows that the failure was remembered, even after an exception: the
        // count stays at 1.
        EXPECT_FALSE(IconFont::Typeface());
        EXPECT_EQ(opened, 1);
    }
}

} // namespace
} // namespace Vantrel
