/*
 * Checks the parsing of icon names from text, where a glyph may be given by its member name or by
 * its Material name. Fixed cases cover case, surrounding blanks and clashes between the two sets
 * of names. A walk through the whole enum and the font table then shows that the names lead back
 * to their glyphs.
 */
#include "Toolkit/Controls/IconFont.h"
#include "Toolkit/Controls/IconGlyphNames.h"

#include <gtest/gtest.h>

#include <string>

namespace Vantrel {
namespace {

TEST(IconGlyphNamesTest, MemberAndMaterialNamesParseWithoutRegardToCase) {
    struct Case {
        std::string_view Text;
        IconGlyph Expected;
    };
    // Blanks are trimmed at both ends, including the no-break space U+00A0 and the ideographic
    // space U+3000. "123" is matched as a name and not read as a number.
    const Case cases[] = {
        {"expand_more", IconGlyph::ChevronDown},
        {"EXPAND_MORE", IconGlyph::ChevronDown},
        {"chevrondown", IconGlyph::ChevronDown},
        {"  ChevronDown \t", IconGlyph::ChevronDown},
        {"\u00A0ChevronDown\u3000", IconGlyph::ChevronDown},
        {"none", IconGlyph::None},
        {"None", IconGlyph::None},
        // Member names win over Material names: "circle" is also the Material name of Ellipse.
        {"circle", IconGlyph::Circle},
        {"Ellipse", IconGlyph::Ellipse},
        {"123", IconGlyph::Number},
        {"delete", IconGlyph::Trash},
        {"Map", IconGlyph::Map},
        {"mic", IconGlyph::Mic},
        {"key", IconGlyph::Key},
    };
    for (const auto& c : cases) {
        auto parsed = IconGlyphNames::TryParse(c.Text);
        ASSERT_TRUE(parsed) << "'" << c.Text << "'";
        EXPECT_EQ(*parsed, c.Expected) << "'" << c.Text << "'";
    }
}

TEST(IconGlyphNamesTest, MissingBlankAndUnknownTextsGiveNothing) {
    EXPECT_FALSE(IconGlyphNames::TryParse(std::nullopt));
    // Blanks inside a name and hyphens for underscores are not forgiven, digits are not taken as
    // an enum value, and the dotless i does not pass for a plain one.
    for (std::string_view text : {"", "   ", "\t\n", "chevron down", "expand-more", "Check2", "0", "ı"})
        EXPECT_FALSE(IconGlyphNames::TryParse(text)) << "'" << text << "'";
}

TEST(IconGlyphNamesTest, EveryMemberAndEveryMaterialNameRoundTrips) {
    const auto members = IconGlyphMemberNames();
    ASSERT_EQ(members.size(), 130u);
    // The index in the name list is the enum value, so the members must run from 0 to 129 without
    // holes. 130 is the first value past the end and has an empty name.
    for (std::size_t value = 0; value < members.size(); ++value) {
        EXPECT_EQ(IconGlyphNames::TryParse(members[value]), static_cast<IconGlyph>(value)) << members[value];
        EXPECT_EQ(IconGlyphMemberName(static_cast<IconGlyph>(value)), members[value]);
    }
    EXPECT_EQ(IconGlyphMemberName(static_cast<IconGlyph>(130)), "");
    for (const auto& entry : IconFont::GlyphTable()) {
        if (entry.MaterialName == "circle") continue; // taken by the member Circle
        EXPECT_EQ(IconGlyphNames::TryParse(entry.MaterialName), entry.Glyph) << entry.MaterialName;
    }
}

} // namespace
} // namespace Vantrel
