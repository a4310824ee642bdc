/*
 * Pins down what the service-area records compute from their own fields: rule identities, display
 * sentences, great-circle distances and the JSON sent to and read from the install. Most tests
 * build a record with designated initializers, leave the other members at their defaults and
 * compare the exact text, so a changed word, separator or plural fails here. The JSON tests write
 * and read through the shared helpers and also check that derived members are calculated again
 * instead of taken from the input. No state is shared between tests, so they can run in any order.
 */
#include "WireForm.h"
#include "Ziverur/Application/CityListing.h"
#include "Ziverur/Application/ServiceAreaListing.h"
#include "Ziverur/Application/ServiceAreaRules.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"

#include "vt/json_bind.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using ziverur_tests::Read;
using ziverur_tests::Write;

using namespace Vantrel::Ziverur::Application;

// Leaves miles, anchor and the added-by members at their defaults. The sparse JSON test relies on
// that when it compares a parsed rule with one built here.
ServiceAreaRule Rule(ServiceAreaRuleKind kind, std::string key, std::string label) {
    return ServiceAreaRule{.Kind = kind, .Key = std::move(key), .Label = std::move(label)};
}

// The identity joins a word for the kind, a colon and the key, so the same place can be both added
// and excluded: "city:0643000" and "exclude:0643000" differ only in the prefix. A market's reason
// appends " CBSA" to its label, a county's reason is the label alone, and a radius rule uses its
// distance text for both coverage and reason. The remaining kinds share "added individually".
TEST(ServiceAreaRule, IdentityCoverageAndReasonByKind) {
    struct Case {
        ServiceAreaRule rule;
        const char* id;
        const char* what;
        const char* reason;
    };
    const Case cases[] = {
        {Rule(ServiceAreaRuleKind::Market, "31080", "Los Angeles-Long Beach-Anaheim, CA"), "market:31080",
         "Los Angeles-Long Beach-Anaheim, CA", "Los Angeles-Long Beach-Anaheim, CA CBSA"},
        {Rule(ServiceAreaRuleKind::County, "06037", "Los Angeles County"), "county:06037",
         "Los Angeles County", "Los Angeles County"},
        {Rule(ServiceAreaRuleKind::City, "0643000", "Long Beach, CA"), "city:0643000", "Long Beach, CA",
         "added individually"},
        {Rule(ServiceAreaRuleKind::Exclude, "0643000", "Long Beach, CA"), "exclude:0643000", "Long Beach, CA",
         "added individually"},
        // A kind the client does not know keeps its number in the identity.
        {Rule(static_cast<ServiceAreaRuleKind>(9), "k", "Odd"), "9:k", "Odd", "added individually"},
        // A radius without miles still names its anchor; the text then starts with the space.
        {ServiceAreaRule{.Kind = ServiceAreaRuleKind::Radius, .Key = "P1:", .Label = "Port", .Anchor = "P1"},
         "radius:P1:", " mi of P1", " mi of P1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rule.Id(), c.id);
        EXPECT_EQ(c.rule.What(), c.what);
        EXPECT_EQ(c.rule.Reason(), c.reason);
    }
}

// The key joins the anchor's id and the miles, so two radii around one anchor get different
// identities. The label is copied from the anchor but the displayed text uses the anchor's id: "25
// mi of P1", not "25 mi of Pier T". The coordinates do not enter the rule, and the anchor here has
// no longitude at all.
TEST(ServiceAreaRules, RadiusRuleIsBuiltFromTheAnchorAsGiven) {
    const ServiceAreaAnchor anchor{.Kind = "terminal", .Id = "P1", .Label = "Pier T", .Latitude = 33.75};
    const auto rule = ServiceAreaRules::RadiusRule(anchor, 25);
    EXPECT_EQ(rule, (ServiceAreaRule{.Kind = ServiceAreaRuleKind::Radius,
                                     .Key = "P1:25",
                                     .Label = "Pier T",
                                     .Miles = 25,
                                     .Anchor = "P1",
                                     .AnchorKind = "terminal"}));
    EXPECT_EQ(rule.Id(), "radius:P1:25");
    EXPECT_EQ(rule.What(), "25 mi of P1");
    EXPECT_EQ(rule.Reason(), "25 mi of P1");

    // No range check: the install's preview judges the radius.
    EXPECT_EQ(ServiceAreaRules::RadiusRule(anchor, -5).Id(), "radius:P1:-5");
    EXPECT_EQ(ServiceAreaRules::RadiusRule(anchor, 0).What(), "0 mi of P1");
}

TEST(ServiceAreaRules, MilesBetweenIsTheHaversineDistance) {
    // Identical points must give exactly zero, hence the comparison without a tolerance.
    EXPECT_EQ(ServiceAreaRules::MilesBetween(33.75, -118.2, 33.75, -118.2), 0.0);
    // One degree along the equator is the circumference divided by 360: 7917.5226 * pi / 360 =
    // 69.0934 miles. The next line swaps the points to show that direction does not matter.
    EXPECT_NEAR(ServiceAreaRules::MilesBetween(0, 0, 0, 1), 69.0934, 5e-5);
    EXPECT_NEAR(ServiceAreaRules::MilesBetween(0, 1, 0, 0), 69.0934, 5e-5);
    // Half way round the globe is diameter * pi / 2, about 12436.8154 miles. This fixes the
    // diameter the method must use; another Earth radius would fail here even if the shorter
    // distances still looked plausible.
    EXPECT_DOUBLE_EQ(ServiceAreaRules::MilesBetween(0, 0, 0, 180), 7917.5226 * 3.141592653589793 / 2);
    EXPECT_NEAR(ServiceAreaRules::MilesBetween(0, 0, 0, 180), 12436.8154, 5e-5);
    // Long Beach to Chicago, a little over 1,700 miles.
    const double miles = ServiceAreaRules::MilesBetween(33.7701, -118.1937, 41.8781, -87.6298);
    EXPECT_GT(miles, 1700);
    EXPECT_LT(miles, 1760);
}

TEST(ServiceAreaRules, MilesBetweenStaysDefinedForAntipodesAndPassesNaNThrough) {
    // Rounding can push the haversine term past 1 for antipodal points; the result must still be a
    // number, and never more than half the circumference.
    const double halfCircumference = 7917.5226 * 3.141592653589793 / 2;
    // The points mix hemispheres, a near-pole and a near-equator latitude, because each rounds the
    // haversine term differently.
    const double points[][2] = {{10, 20}, {45.5, -73.25}, {-33.9, 151.2}, {89.9999, 0.1}, {1e-9, 37}};
    for (const auto& p : points) {
        const double lat2 = -p[0];
        // Shifts by 180 degrees towards zero so the longitude stays within -180 to 180: 20 becomes
        // -160, and -73.25 becomes 106.75.
        const double lon2 = p[1] > 0 ? p[1] - 180 : p[1] + 180;
        const double d = ServiceAreaRules::MilesBetween(p[0], p[1], lat2, lon2);
        EXPECT_FALSE(std::isnan(d)) << p[0] << "," << p[1];
        // The upper bound has no tolerance: a term above 1 has to be brought back to 1 before the
        // arcsine, which would otherwise yield NaN.
        EXPECT_LE(d, halfCircumference);
        // The arcsine is very steep near 1, so a rounding error of about 1e-16 in the term already
        // moves the result by roughly 8e-5 miles. The tolerance of 1e-3 leaves room for that.
        EXPECT_NEAR(d, halfCircumference, 1e-3);
    }
    // Each argument is tried in turn because a clamp can hide NaN: std::min(1.0, nan) returns 1.0,
    // which would turn an unknown position into a believable distance of half the circumference.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(ServiceAreaRules::MilesBetween(nan, 0, 0, 0)));
    EXPECT_TRUE(std::isnan(ServiceAreaRules::MilesBetween(0, nan, 0, 0)));
    EXPECT_TRUE(std::isnan(ServiceAreaRules::MilesBetween(0, 0, nan, 0)));
    EXPECT_TRUE(std::isnan(ServiceAreaRules::MilesBetween(0, 0, 0, nan)));
}

TEST(ServiceAreaTexts, FooterCountsCitiesAndRulesWithTheSingularOnlyForOne) {
    // Only the list sizes matter to the footer, so default-constructed members are enough.
    auto cities = [](int n) {
        return vt::ReadOnlyList<ServiceAreaMember>(std::vector<ServiceAreaMember>(n));
    };
    auto rules = [](int n) { return vt::ReadOnlyList<ServiceAreaRule>(std::vector<ServiceAreaRule>(n)); };
    EXPECT_EQ((ServiceAreaListing{.Rules = rules(3), .Cities = cities(1)}.Footer()),
              "1 city in your service area \u00B7 3 rules");
    EXPECT_EQ((ServiceAreaListing{.Rules = rules(1), .Cities = cities(2)}.Footer()),
              "2 cities in your service area \u00B7 1 rule");
    // Missing lists count as empty rather than failing.
    EXPECT_EQ(ServiceAreaListing{}.Footer(), "0 cities in your service area \u00B7 0 rules");
}

// A refusal replaces the counts whenever it is present, even as an empty string, so the last case
// yields empty text and not "Adds 2 cities". Without one, the already-inside count is shown even
// at zero, while the stay-excluded part appears only for a positive count: both 0 and -2 drop it.
TEST(ServiceAreaTexts, PreviewTextOrRefusal) {
    struct Case {
        ServiceAreaPreview preview;
        const char* text;
    };
    const Case cases[] = {
        {{.Adds = 2, .AlreadyInside = 5, .StayExcluded = 1},
         "Adds 2 cities \u00B7 5 already inside \u00B7 1 stay excluded"},
        {{.Adds = 1, .AlreadyInside = 0, .StayExcluded = 0}, "Adds 1 city \u00B7 0 already inside"},
        {{.Adds = 0, .AlreadyInside = 1, .StayExcluded = -2}, "Adds 0 cities \u00B7 1 already inside"},
        {{.Adds = 2, .AlreadyInside = 5, .StayExcluded = 1, .Refusal = "That rule exists already."},
         "That rule exists already."},
        {{.Adds = 2, .Refusal = ""}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.preview.Text(), c.text);
}

TEST(ServiceAreaTexts, CityLabelAnchorPlacementAndHeldCodes) {
    EXPECT_EQ((ServiceAreaCity{.Name = "Long Beach", .State = "CA"}.Label()), "Long Beach, CA");

    // Being placed depends on both coordinates being present, not on their values. Latitude 0 and
    // longitude 0 is a real position, so a test for non-zero would be wrong.
    EXPECT_TRUE((ServiceAreaAnchor{.Latitude = 0.0, .Longitude = 0.0}.IsPlaced()));
    EXPECT_FALSE((ServiceAreaAnchor{.Latitude = 33.7}.IsPlaced()));
    EXPECT_FALSE((ServiceAreaAnchor{.Longitude = -118.2}.IsPlaced()));
    EXPECT_FALSE(ServiceAreaAnchor{}.IsPlaced());

    EXPECT_EQ(CityView{}.HeldCodes(), 0);
    EXPECT_EQ(
        (CityView{.Codes = {CityCode{.PostalCode = "90802"}, CityCode{.PostalCode = "90803"}}}.HeldCodes()),
        0);
    // A code counts as held when its holder is present, even if the holder's name is empty. Here
    // "" and "North" count and 90803 does not, which gives 2.
    EXPECT_EQ(
        (CityView{.Codes = {CityCode{.PostalCode = "90802", .HeldBy = ""}, CityCode{.PostalCode = "90803"},
                            CityCode{.PostalCode = "90804", .HeldBy = "North"}}}
             .HeldCodes()),
        2);
}

// True needs three things at once: the city is not excluded, it has exactly one reason, and that
// reason is "added individually" to the letter, case included. This is the text a city rule
// returns from Reason(), so the two wordings have to change together. A null or empty list of
// reasons gives false.
TEST(ServiceAreaTexts, OnlyByItsOwnRule) {
    using Reasons = vt::ReadOnlyList<std::string>;
    struct Case {
        bool excluded;
        Reasons reasons;
        bool expected;
    };
    const Case cases[] = {
        {false, Reasons({"added individually"}), true},
        {true, Reasons({"added individually"}), false},
        {false, Reasons({"added individually", "Los Angeles County"}), false},
        {false, Reasons({"Added individually"}), false},
        {false, Reasons({"Los Angeles County"}), false},
        {false, Reasons::Empty(), false},
        {false, nullptr, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ((CityView{.Reasons = c.reasons, .Excluded = c.excluded}.OnlyByItsOwnRule()), c.expected);
    }
}

// The three lists are present but empty, so callers can walk them without a null check, while the
// map of excluded reasons stays null. The JSON keeps that difference as [] against null.
TEST(ServiceAreaListings, EmptyListingsCarryOnlyTheNote) {
    const auto area = ServiceAreaListing::Empty("The postal-code directory is not installed.");
    EXPECT_FALSE(area.Rules.IsNull());
    EXPECT_FALSE(area.Cities.IsNull());
    EXPECT_FALSE(area.Excluded.IsNull());
    EXPECT_TRUE(area.Rules.empty() && area.Cities.empty() && area.Excluded.empty());
    EXPECT_TRUE(area.ExcludedReasons.IsNull());
    EXPECT_EQ(area.Note, "The postal-code directory is not installed.");
    EXPECT_EQ(area.Footer(), "0 cities in your service area \u00B7 0 rules");
    EXPECT_EQ(Write(ServiceAreaListing::Empty(std::nullopt)),
              R"({"rules":[],"cities":[],"excluded":[],"note":null,"excludedReasons":null,)"
              R"("footer":"0 cities in your service area \u00B7 0 rules"})");

    const auto cities = CityListing::Empty(std::nullopt);
    EXPECT_FALSE(cities.Rows.IsNull());
    EXPECT_TRUE(cities.Rows.empty());
    EXPECT_EQ(cities.Inside, 0);
    EXPECT_EQ(cities.Rules, 0);
    EXPECT_EQ(cities.Edition, "");
    EXPECT_FALSE(cities.Note.has_value());
}

TEST(ServiceAreaListings, WireFormOfRulesAndCities) {
    const auto rule = ServiceAreaRules::RadiusRule(ServiceAreaAnchor{.Kind = "terminal", .Id = "P1"}, 25);
    const std::string json = Write(rule);
    // The kind travels as its number, unset members are written as null or an empty string, and
    // the three computed members follow the stored ones. The order matters because the whole text
    // is compared.
    EXPECT_EQ(
        json,
        R"({"kind":2,"key":"P1:25","label":"","miles":25,"anchor":"P1","anchorKind":"terminal",)"
        R"("addedAt":null,"addedBy":"","id":"radius:P1:25","what":"25 mi of P1","reason":"25 mi of P1"})");
    // The computed members in the JSON do not disturb reading; they are derived again from the
    // stored fields.
    EXPECT_EQ(Read<ServiceAreaRule>(json), rule);

    // Declared defaults fill what the install leaves out.
    const auto sparse = Read<ServiceAreaRule>(R"({"kind":1,"key":"06037","label":"Los Angeles County"})");
    EXPECT_EQ(sparse, Rule(ServiceAreaRuleKind::County, "06037", "Los Angeles County"));
    EXPECT_FALSE(sparse.Miles.has_value());

    // The label "x" on the wire is ignored, and Label() still builds its text from name and state.
    // The absent locode reads as having no value.
    const auto city = Read<ServiceAreaCity>(
        R"({"placeGeoid":"0643000","name":"Long Beach","state":"CA","county":"Los Angeles","countyGeoid":"06037",)"
        R"("cbsa":"31080","cbsaTitle":"LA","latitude":33.7701,"longitude":-118.1937,"isCdp":false,"label":"x"})");
    EXPECT_EQ(city.Label(), "Long Beach, CA");
    EXPECT_EQ(city.Latitude, 33.7701);
    EXPECT_FALSE(city.Locode.has_value());

    const auto listing = Read<ServiceAreaListing>(
        R"({"rules":[],"cities":[],"excluded":[],"note":null,"excludedReasons":{"0643000":["x","y"]}})");
    // Stops the test here if the count is wrong, before the lookup by place id.
    ASSERT_EQ(listing.ExcludedReasons.size(), 1u);
    EXPECT_EQ(listing.ExcludedReasons.At(std::string("0643000")).size(), 2u);
}

} // namespace
