/*
 * Pins how PropertyValues turns JSON into typed property values and how strictly it refuses what
 * does not fit. FromJson and the small parsers are tested directly for colours, tracks,
 * rectangles, numbers, booleans and enums; ApplyTo is then tested on live controls through the
 * rows that MarkupProperties describes. Exact messages are compared where the author of a form
 * would see them, so rewording one breaks a test. For lists, the rule is that a refused element
 * leaves the control as it was.
 */
#include "Markup/PropertyValues.h"

#include "Toolkit/Controls/CheckBox.h"
#include "Catalogue/Generated/CatalogueTypes.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Controls/NavigationView.h"
#include "Toolkit/Core/Theme.h"
#include "vt/json_reader.h"

#include <gtest/gtest.h>

namespace Vantrel::Markup {
namespace {

namespace Types = Generated::Types;

vt::json::Value J(const std::string& text) {
    return vt::json::Parse(text);
}

// Sorts a conversion into three outcomes: a MarkupException gives its message, another standard
// exception gives "(other)", and success gives "(converted)". The narrower handler stands first,
// so a markup message is not swallowed by the general one.
std::string MarkupFailure(TypeHandle type, const std::string& json) {
    try {
        PropertyValues::FromJson(type, J(json));
    } catch (const MarkupException& e) {
        return e.Message();
    } catch (const std::exception&) {
        return "(other)";
    }
    return "(converted)";
}

TEST(PropertyValues, Colours) {
    const Gfx::Color orange(0xFFFF8800u);
    // Four spellings of one colour: the hash is optional, outer spaces are trimmed, six digits get
    // full alpha, and three digits are doubled, so F80 becomes FF8800.
    for (const char* text : {R"("#FF8800")", R"("FF8800")", R"("#F80")", R"("  #FF8800  ")"})
        EXPECT_EQ(PropertyValues::FromJson(&Types::V_colour, J(text)).As<Gfx::Color>(), orange) << text;
    EXPECT_EQ(PropertyValues::FromJson(&Types::V_colour, J(R"("#80FF8800")")).As<Gfx::Color>(),
              Gfx::Color(0x80FF8800u));
    // Four digits are read with alpha first and doubled as well: F, F, 8, 8 become FF, FF, 88, 88.
    EXPECT_EQ(PropertyValues::FromJson(&Types::V_colour, J(R"("#FF88")")).As<Gfx::Color>(),
              Gfx::Color(0xFFFF8888u));
    EXPECT_EQ(PropertyValues::FromJson(&Types::V_colour, J(R"("$token:Accent")")).As<Gfx::Color>(),
              ThemeData::Default()->Colors.Accent);
    // Token names are matched with their case, so "accent" is refused although "Accent" resolves
    // just above.
    EXPECT_EQ(
        MarkupFailure(&Types::V_colour, R"("$token:accent")"),
        "'accent' is not a theme color token (see ColorTokens: Accent, AccentText, TextMuted, StatusPass, "
        "StatusPassText, StatusFail, \u2026).");
    EXPECT_TRUE(MarkupFailure(&Types::V_colour, R"("$token:")").starts_with("'' is not a theme color token"));
    EXPECT_EQ(MarkupFailure(&Types::V_colour, R"("#12345")"),
              "'#12345' is not a color (expected #AARRGGBB hex or $token:Name).");
    EXPECT_EQ(MarkupFailure(&Types::V_colour, "null"), "null is not valid for colour.");
    // The optional colour type takes null and yields a null value, while the plain type refuses it
    // in the line before.
    EXPECT_TRUE(PropertyValues::FromJson(&Types::V_colour_opt, J("null")).IsNull());
}

// The keyword "auto" is accepted in any case and with spaces around it, and a bare star counts as
// weight 1. A negative pixel size passes the parser unchanged. The limits stay at 0 and the
// largest float, as the text form carries no minimum or maximum.
TEST(PropertyValues, TrackSizesAndRects) {
    const struct {
        const char* text;
        float value;
        GridUnitType unit;
    } cases[] = {{" AuTo ", 0, GridUnitType::Auto},
                 {"2*", 2, GridUnitType::Star},
                 {"*", 1, GridUnitType::Star},
                 {"120", 120, GridUnitType::Pixel},
                 {"-5", -5, GridUnitType::Pixel}};
    for (const auto& c : cases) {
        const auto length = PropertyValues::ParseGridLength(c.text);
        EXPECT_EQ(length.Value, c.value) << c.text;
        EXPECT_EQ(length.Type, c.unit) << c.text;
        EXPECT_EQ(length.Min, 0);
        EXPECT_EQ(length.Max, std::numeric_limits<float>::max());
    }
    try {
        PropertyValues::ParseGridLength("120px");
        // Reached only if the call above did not throw, in which case the test fails here instead
        // of passing in silence.
        FAIL();
    } catch (const MarkupException& e) {
        EXPECT_EQ(e.Message(), "'120px' is not a track size (expected \"*\", \"2*\", \"auto\", or pixels).");
    }
    // The text holds left, top, width and height, while the rectangle stores edges: 10 + 100 gives
    // right 110, and 20 + 50 gives bottom 70.
    const auto rect = PropertyValues::ParseRect("10, 20,100,50");
    EXPECT_EQ(rect.Left, 10);
    EXPECT_EQ(rect.Top, 20);
    EXPECT_EQ(rect.Right, 110);
    EXPECT_EQ(rect.Bottom, 70);
    EXPECT_THROW(PropertyValues::ParseRect("1,2,3"), MarkupException);
}

TEST(PropertyValues, NumbersBooleansAndEnums) {
    // Whole numbers may come as padded text, but a thousands separator or a fraction is refused
    // and not rounded. Floats do accept the separator, as "1,000.5" shows.
    EXPECT_EQ(PropertyValues::FromJson(&Types::V_int, J(R"("  7 ")")).As<int32_t>(), 7);
    EXPECT_EQ(MarkupFailure(&Types::V_int, R"("1,000")"), "(other)");
    EXPECT_EQ(MarkupFailure(&Types::V_int, "2.5"), "(other)");
    EXPECT_EQ(PropertyValues::FromJson(&Types::V_float, J(R"("1,000.5")")).As<float>(), 1000.5f);
    EXPECT_EQ(PropertyValues::FromJson(&Types::V_bool, J("true")).As<bool>(), true);
    // Text booleans are read strictly: "False" is false, and other text is refused.
    for (const char* text : {R"("False")", R"("false")", R"("FALSE")"})
        EXPECT_EQ(PropertyValues::FromJson(&Types::V_bool, J(text)).As<bool>(), false) << text;
    EXPECT_EQ(PropertyValues::FromJson(&Types::V_bool, J(R"("TRUE")")).As<bool>(), true);
    EXPECT_EQ(MarkupFailure(&Types::V_bool, R"("no")"), "(other)");
    EXPECT_EQ(MarkupFailure(&Types::V_bool, "1"), "(other)");
    // Enum names ignore case, so "vertical" finds the member with value 1.
    EXPECT_EQ(PropertyValues::FromJson(&Types::Orientation, J(R"("vertical")")).EnumValue(), 1);
    EXPECT_EQ(MarkupFailure(&Types::Orientation, R"("sideways")"), "(other)");
    EXPECT_TRUE(MarkupFailure(&Types::IconGlyph, R"("nope")").starts_with("'nope' is not a glyph."));
    EXPECT_EQ(MarkupFailure(&Types::V_size, R"("1,2")"),
              "Properties of type size are not supported by markup.");
}

TEST(PropertyValues, CheckBoxGivenTheTextFalseStaysUnticked) {
    auto box = std::make_shared<CheckBox>();
    const auto* row = MarkupProperties::Describe(&Types::CheckBox, "isChecked");
    ASSERT_NE(row, nullptr);
    // Goes through the property row as a loader would. A conversion that took any non-empty text
    // as true would tick the box here, and the second call shows that text can still tick it.
    PropertyValues::ApplyTo(box, *row, J(R"("False")"));
    EXPECT_FALSE(box->IsChecked());
    PropertyValues::ApplyTo(box, *row, J(R"("true")"));
    EXPECT_TRUE(box->IsChecked());
}

TEST(PropertyValues, ListsAreReplacedOnlyWhenEveryElementConverts) {
    auto grid = std::make_shared<Grid>();
    const auto* columns = MarkupProperties::Describe(&Types::Grid, "columns");
    ASSERT_NE(columns, nullptr);
    // Starts with one column, so the count of 3 after the first ApplyTo shows that the list is
    // replaced and not appended to.
    grid->SetColumns({GridLength::Pixel(10)});
    PropertyValues::ApplyTo(grid, *columns, J(R"(["*","auto","120"])"));
    ASSERT_EQ(grid->Columns().size(), 3u);
    EXPECT_EQ(grid->Columns()[2].Value, 120);

    // The first entry converts and the second does not, which would leave a half-written list if
    // entries were stored as they are read. The three earlier columns must survive.
    EXPECT_THROW(PropertyValues::ApplyTo(grid, *columns, J(R"(["2*","120px"])")), MarkupException);
    EXPECT_EQ(grid->Columns().size(), 3u) << "a failure part-way leaves the list as it was";
    EXPECT_EQ(grid->Columns()[0].Type, GridUnitType::Star);
    try {
        PropertyValues::ApplyTo(grid, *columns, J(R"("*")"));
        FAIL();
    } catch (const MarkupException& e) {
        EXPECT_EQ(e.Message(), "'Columns' expects an array of track sizes (\"*\", \"2*\", \"120\").");
    }
}

TEST(PropertyValues, ItemListsAreBuiltFromObjects) {
    (void)ControlRegistry::CreateDefault();
    auto nav = std::make_shared<NavigationView>();
    const auto* items = MarkupProperties::Describe(&Types::NavigationView, "items");
    ASSERT_NE(items, nullptr);
    EXPECT_TRUE(PropertyValues::IsModelList(items->PropertyType));
    // Each object becomes one item. Its keys ignore case, so "text" and "Text" fill the same
    // member, and the glyph is given by name.
    PropertyValues::ApplyTo(nav, *items, J(R"([{"text":"Orders","glyph":"plus"},{"Text":"Yards"}])"));
    ASSERT_EQ(nav->Items().size(), 2u);
    EXPECT_EQ(nav->Items()[0]->Text, "Orders");
    EXPECT_EQ(nav->Items()[0]->Glyph, IconGlyph::Plus);
    EXPECT_EQ(nav->Items()[1]->Text, "Yards");
    try {
        // The valid first entry must not reach the control once the second is refused for its
        // unknown key.
        PropertyValues::ApplyTo(nav, *items, J(R"([{"text":"A"},{"colour":"red"}])"));
        FAIL();
    } catch (const MarkupException& e) {
        EXPECT_EQ(e.Message(), "NavigationItem has no property 'colour'.");
    }
    EXPECT_EQ(nav->Items().size(), 2u) << "the list is kept when an entry is refused";
    // Entries have to be objects, and the list itself has to be an array; a lone object is not
    // taken as a list of one.
    EXPECT_THROW(PropertyValues::ApplyTo(nav, *items, J(R"(["A"])")), MarkupException);
    EXPECT_THROW(PropertyValues::ApplyTo(nav, *items, J(R"({"text":"A"})")), MarkupException);
}

TEST(PropertyValues, CamelCase) {
    EXPECT_EQ(PropertyValues::CamelCase("FontSize"), "fontSize");
    // Empty text has no first letter to lower and comes back empty.
    EXPECT_EQ(PropertyValues::CamelCase(""), "");
}

} // namespace
} // namespace Vantrel::Markup
