/*
 * Checks how GeoJson::Parse turns geometry text into points, lines and polygons, and which
 * sentence it gives when it refuses. Accepted text is checked through the shape's lists and
 * through AllPoints, Bounds and IsEmpty, which work on the whole shape. Refused text goes through
 * Refusal, which turns the format exception into a string that a table row can compare. The table
 * matches whole messages, so a change of wording in the parser needs the same change here.
 */
#include "Toolkit/Geography/GeoJson.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <string>

using namespace Vantrel::Maps;

namespace {

// Catches only FormatException, so another exception type escapes and fails the test. The
// "(accepted)" result equals no expected message, so text that parses by mistake shows up as a
// mismatch.
std::string Refusal(std::string_view text) {
    try {
        GeoJson::Parse(text);
    } catch (const vt::FormatException& e) {
        return e.Message();
    }
    return "(accepted)";
}

TEST(GeoJson, ReadsAPointLongitudeFirst) {
    const auto shape = GeoJson::Parse(R"({"type":"Point","coordinates":[-80.19,25.77]})");
    EXPECT_EQ(shape.Type, "Point");
    ASSERT_EQ(shape.Points.size(), 1u);
    // The text holds longitude first and GeoPoint takes latitude first, so [-80.19,25.77] has to
    // come out as {25.77, -80.19}.
    EXPECT_EQ(shape.Points[0], (GeoPoint{25.77, -80.19}));
    EXPECT_TRUE(shape.Lines.empty());
    EXPECT_TRUE(shape.Polygons.empty());
    // Altitude and foreign members are ignored.
    const auto high =
        GeoJson::Parse(R"({"type":"Point","bbox":[1],"properties":{},"coordinates":[1,2,300]})");
    EXPECT_EQ(high.Points[0], (GeoPoint{2, 1}));
}

TEST(GeoJson, ReadsEveryGeometryAndListsAllPointsInOrder) {
    const auto polygons = GeoJson::Parse(
        R"({"type":"MultiPolygon","coordinates":[[[[0,0],[0,1],[1,1]],[[0.2,0.2],[0.3,0.3],[0.2,0.3]]],[[[5,5],[5,6],[6,6]]]]})");
    ASSERT_EQ(polygons.Polygons.size(), 2u);
    EXPECT_EQ(polygons.Polygons[0].size(), 2u);
    const auto all = polygons.AllPoints();
    // Three rings of three points give nine. Index 3 opens the hole of the first polygon and index
    // 6 opens the second polygon, so holes stay beside their outer ring.
    ASSERT_EQ(all.size(), 9u);
    EXPECT_EQ(all[3], (GeoPoint{0.2, 0.2}));
    EXPECT_EQ(all[6], (GeoPoint{5, 5}));
    EXPECT_EQ(polygons.Bounds(), (GeoBounds{0, 0, 6, 6}));

    EXPECT_EQ(GeoJson::Parse(R"({"type":"LineString","coordinates":[[0,0],[1,1]]})").Lines.size(), 1u);
    // Each inner array becomes a line of its own, even with a single point in it.
    EXPECT_EQ(GeoJson::Parse(R"({"type":"MultiLineString","coordinates":[[[0,0]],[[1,1]]]})").Lines.size(),
              2u);
    EXPECT_EQ(GeoJson::Parse(R"({"type":"Polygon","coordinates":[[[0,0],[0,1],[1,1]]]})").Polygons.size(),
              1u);
    const auto none = GeoJson::Parse(R"({"type":"MultiPoint","coordinates":[]})");
    // An empty coordinates array is accepted and yields empty bounds, not an error.
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(none.Bounds().IsEmpty());
}

TEST(GeoJson, RefusesWithASentenceNamingTheRootType) {
    // The message names the root type however deep the bad value sits: the true inside a ring is
    // still reported as MultiPolygon. A Polygon with one level of brackets too few fails at the
    // number 1, which stands where a position should be.
    struct Case {
        const char* Text;
        const char* Message;
    } cases[] = {
        {"[]", "GeoJSON geometry must be an object; found Array."},
        {R"({"type":1,"coordinates":[]})", "GeoJSON geometry has no string 'type'."},
        {R"({"coordinates":[]})", "GeoJSON geometry has no string 'type'."},
        {R"({"type":"Feature","geometry":{"type":"Point","coordinates":[1,2]}})",
         "'Feature' is not a geometry; pass its 'geometry' member."},
        {R"({"type":"FeatureCollection","features":[]})",
         "'FeatureCollection' is not a geometry; pass its 'geometry' member."},
        {R"({"type":"GeometryCollection","geometries":[]})",
         "GeometryCollection is not drawn: no reference loader writes one, and the map draws one shape per "
         "feature."},
        {R"({"type":"point","coordinates":[1,2]})", "'point' is not a GeoJSON geometry type."},
        {R"({"type":"Point"})", "Point has no 'coordinates' array."},
        {R"({"type":"Point","coordinates":[1]})",
         "Point: a position needs [longitude, latitude]; found 1 ordinate(s)."},
        {R"({"type":"Point","coordinates":[1,"2"]})", "Point: a position's ordinates must be numbers."},
        {R"({"type":"Polygon","coordinates":[[1,2],[3,4]]})",
         "Polygon: a position must be an array, found Number."},
        {R"({"type":"MultiLineString","coordinates":[1]})",
         "MultiLineString: expected an array of positions, found Number."},
        {R"({"type":"MultiPolygon","coordinates":[[[[0,0],[1,true]]]]})",
         "MultiPolygon: a position's ordinates must be numbers."},
        {R"({"type":"MultiPolygon","coordinates":[7]})",
         "MultiPolygon: expected an array of lines, found Number."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Refusal(c.Text), c.Message) << c.Text;
}

TEST(GeoJson, BadInputIsRefusedNotCrashedOn) {
    // Blank text is a wrong argument, not malformed JSON, so it raises a type that Refusal does
    // not catch.
    EXPECT_THROW(GeoJson::Parse("  "), vt::ArgumentException);
    // Only the start is compared, which leaves the detail after the colon free to vary.
    EXPECT_TRUE(Refusal(R"({"type":"Point",)").starts_with("GeoJSON geometry is not valid JSON: "));
    // Deeper than the reader's limit: a sentence, not a stack overflow.
    std::string deep =
        R"({"type":"MultiPolygon","coordinates":)" + std::string(200, '[') + std::string(200, ']') + "}";
    EXPECT_TRUE(Refusal(deep).starts_with("GeoJSON geometry is not valid JSON: ")) << Refusal(deep);
}

} // namespace
