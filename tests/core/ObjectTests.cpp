/*
 * Checks the vt::Object box: a value goes in by conversion, the box reports its .NET type name and
 * text, and As, Is and TryAs read it back by type. Equality and hashing are checked on type and
 * value together, with a default-built box acting as null.
 */
#include <gtest/gtest.h>

#include "vt/date_only.h"
#include "vt/decimal.h"
#include "vt/object.h"

namespace Vantrel::ObjectSamples {
enum class Shade : int32_t { Light = 0, Dark = 1 };
// The quoted name is what TypeFullName reports for a boxed Shade, and the listed names are what
// ToString picks from.
VT_ENUM(Shade, "Vantrel.ObjectSamples.Shade", (Light, Dark))
} // namespace Vantrel::ObjectSamples

using Vantrel::ObjectSamples::Shade;

TEST(ObjectTests, BoxesKnowTheirDotNetTypeAndText) {
    struct Case {
        vt::Object value;
        const char* type;
        const char* text;
    };
    const Case cases[] = {
        {vt::Object(), "", ""},
        {true, "System.Boolean", "True"},
        {int32_t{-5}, "System.Int32", "-5"},
        {int64_t{7}, "System.Int64", "7"},
        {0.1 + 0.2, "System.Double", "0.30000000000000004"},
        {1e15, "System.Double", "1E+15"},
        {"text", "System.String", "text"},
        {std::string_view("view"), "System.String", "view"},
        {vt::Decimal::Parse("12.50"), "System.Decimal", "12.50"},
        {vt::DateOnly(2025, 3, 4), "System.DateOnly", "3/4/2025"},
        {Shade::Dark, "Vantrel.ObjectSamples.Shade", "Dark"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.TypeFullName(), c.type);
        EXPECT_EQ(c.value.ToString(), c.text);
    }
}

TEST(ObjectTests, CastsFollowDotNet) {
    vt::Object text = std::string("5");
    EXPECT_EQ(text.As<std::string>(), "5");
    EXPECT_TRUE(text.Is<std::string>());
    // TryAs reports a type mismatch with a null pointer, where As throws.
    EXPECT_EQ(text.TryAs<double>(), nullptr);
    try {
        (void)text.As<double>();
        FAIL();
    } catch (const vt::InvalidCastException& e) {
        EXPECT_EQ(e.Message(), "Unable to cast object of type 'System.String' to type 'System.Double'.");
    }
    vt::Object number = int32_t{1};
    EXPECT_THROW((void)number.As<int64_t>(), vt::InvalidCastException) << "unboxing needs the exact type";
    EXPECT_EQ(number.As<std::optional<int32_t>>(), 1);

    vt::Object null;
    // An empty box reads as nullopt when an optional is asked for; a plain value type has no null,
    // so the same box then throws.
    EXPECT_EQ(null.As<std::optional<double>>(), std::nullopt);
    EXPECT_THROW((void)null.As<double>(), vt::NullReferenceException);
}

TEST(ObjectTests, EqualityIsByTypeAndValue) {
    EXPECT_EQ(vt::Object(int32_t{1}), vt::Object(int32_t{1}));
    EXPECT_NE(vt::Object(int32_t{1}), vt::Object(int64_t{1}));
    EXPECT_EQ(vt::Object("a"), vt::Object(std::string("a")));
    EXPECT_EQ(vt::Object(vt::Decimal::Parse("1.0")), vt::Object(vt::Decimal::Parse("1")));
    // 1.0 and 1 differ in scale but are equal, so their hashes must agree too.
    EXPECT_EQ(vt::Object(vt::Decimal::Parse("1.0")).GetHashCode(),
              vt::Object(vt::Decimal::Parse("1")).GetHashCode());
    EXPECT_EQ(vt::Object(), vt::Object(nullptr));
    EXPECT_NE(vt::Object(), vt::Object(0));
    // Boxed NaNs are equal, unlike two plain doubles compared with ==.
    EXPECT_EQ(vt::Object(std::nan("")), vt::Object(std::nan("")));
    EXPECT_EQ(vt::TypeName<vt::Object>(), "System.Object");
}
