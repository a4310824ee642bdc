#include "MonitorWire.h"

#include "Monitor/Application/Fault.h"
#include "Monitor/Application/FaultFactory.h"
#include "Monitor/Application/FaultFingerprint.h"
#include "Monitor/Application/FaultReadModels.h"
#include "Monitor/Application/FaultSink.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

namespace Vantrel::Monitor::Application {
namespace {

using monitor_tests::Read;
using monitor_tests::Write;

Fault Sample() {
    return Fault{.Id = "0123456789abcdef0123456789abcdef",
                 .Origin = {.App = "Carrowen", .Module = "Ziverur", .Surface = "Vantrel.Ziverur.OrdersPage"},
                 .Level = FaultLevel::Error,
                 .Type = "System.InvalidOperationException",
                 .Message = "Orders did not load.",
                 .StackTrace = "   at A.B() in /src/a.cpp:line 3\n   at C.D()",
                 .At =
                     vt::DateTimeOffset(vt::DateTime(2025, 3, 4, 8, 30, 0, 500), vt::TimeSpan::FromHours(1))};
}

TEST(FaultFingerprintTest, KeepsTheTypeAndTheFirstThreeFramesWithoutTheirSourceLocation) {
    struct Case {
        const char* name;
        std::optional<std::string> trace;
        std::string expected;
    };
    const Case cases[] = {
        {"no trace", std::nullopt, "T"},
        {"no frames", "nothing here\n\n", "T"},
        {"indented frames, first and third located",
         "   at A.One() in /a.cpp:line 1\n   at A.Two()\n   at A.Three() in /c.cpp:line 9\n   at A.Four()",
         "T | at A.One() | at A.Two() | at A.Three()"},
        {"separator lines do not count", "at A.One()\n--- End of stack trace ---\nat A.Two()",
         "T | at A.One() | at A.Two()"},
        {"cut at the first ' in '", "at A.Join(x in y) in /a.cpp:line 1", "T | at A.Join(x"},
        {"lines of two characters are not frames", "at\nat A.One()", "T | at A.One()"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FaultFingerprint::Of("T", c.trace), c.expected) << c.name;
    EXPECT_EQ(FaultFingerprint::Of("", std::string("at X()")), " | at X()");
    EXPECT_EQ(Sample().Fingerprint(), "System.InvalidOperationException | at A.B() | at C.D()");
}

TEST(FaultFactoryTest, UnwrapsSingleAggregatesAndInvocationWrappersOnly) {
    auto inner = std::make_exception_ptr(vt::InvalidOperationException("inner"));
    auto other = std::make_exception_ptr(vt::FormatException("other"));
    auto nested = std::make_exception_ptr(
        vt::AggregateException({std::make_exception_ptr(vt::AggregateException({inner}))}));
    EXPECT_EQ(FaultFactory::Root(nested), inner);
    EXPECT_EQ(FaultFactory::Root(std::make_exception_ptr(vt::TargetInvocationException("call", inner))),
              inner);

    auto two = std::make_exception_ptr(vt::AggregateException({inner, other}));
    EXPECT_EQ(FaultFactory::Root(two), two);
    auto none = std::make_exception_ptr(vt::AggregateException(std::vector<std::exception_ptr>{}));
    EXPECT_EQ(FaultFactory::Root(none), none);
    auto wrapped = std::make_exception_ptr(vt::InvalidOperationException("outer", inner));
    EXPECT_EQ(FaultFactory::Root(wrapped), wrapped);
    EXPECT_THROW(FaultFactory::Root(nullptr), vt::ArgumentNullException);
}

TEST(FaultSinkTest, FitsMessageTraceContextAndNamesToTheirLimits) {
    vt::OrderedMap<std::string, std::string> fifty, fiftyOne;
    for (int i = 0; i < 51; ++i) {
        if (i < 50) fifty.Add("k" + std::to_string(i), "v");
        fiftyOne.Add("k" + std::to_string(i), "v");
    }
    Fault whole = Sample();
    whole.Message = std::string(4000, 'm');
    whole.StackTrace = std::string(32000, 's');
    whole.Context = vt::ReadOnlyMap<std::string, std::string>(fifty);
    Fault fitted = FaultSink::Fit(whole);
    EXPECT_EQ(fitted, whole) << "at the limits nothing changes, the context stays the same map";

    Fault over = whole;
    over.Message += "\u00e9";
    *over.StackTrace += "x";
    over.Context = vt::ReadOnlyMap<std::string, std::string>(fiftyOne);
    over.Origin = {.App = "", .Module = "   ", .Surface = std::nullopt};
    fitted = FaultSink::Fit(over);
    EXPECT_EQ(fitted.Message, whole.Message);
    EXPECT_EQ(fitted.StackTrace, whole.StackTrace);
    ASSERT_EQ(fitted.Context.Count(), 50);
    EXPECT_FALSE(fitted.Context.ContainsKey("k50"));
    EXPECT_EQ(fitted.Origin.App, "unknown");
    EXPECT_EQ(fitted.Origin.Module, "unknown");
    EXPECT_EQ(over.Context.Count(), 51) << "the given fault is not changed";

    Fault padded = Sample();
    padded.Origin.Module = " Ziverur ";
    EXPECT_EQ(FaultSink::Fit(padded).Origin.Module, " Ziverur ");
}

TEST(FaultTest, PrintsItsOriginAndTravelsInItsWireForm) {
    EXPECT_EQ(ToString(FaultOrigin{.App = "Carrowen", .Module = "Ziverur"}), "Carrowen \u00b7 Ziverur");
    EXPECT_EQ(ToString(Sample().Origin), "Carrowen \u00b7 Ziverur \u00b7 Vantrel.Ziverur.OrdersPage");
    EXPECT_NE(vt::RecordToString(Sample()).find("Origin = Carrowen \u00b7 Ziverur"), std::string::npos);

    Fault fault = Sample();
    fault.Context = vt::ReadOnlyMap<std::string, std::string>({{"order", "O-1"}});
    const std::string json = Write(fault);
    EXPECT_EQ(json, "{\"id\":\"0123456789abcdef0123456789abcdef\",\"origin\":{\"app\":\"Carrowen\","
                    "\"module\":\"Ziverur\","
                    "\"surface\":\"Vantrel.Ziverur.OrdersPage\"},\"level\":1,\"type\":\"System."
                    "InvalidOperationException\","
                    "\"message\":\"Orders did not load.\",\"stackTrace\":\"   at A.B() in /src/a.cpp:line "
                    "3\\n   at C.D()\","
                    "\"at\":\"2025-03-04T08:30:00.5+01:00\",\"context\":{\"order\":\"O-1\"},\"version\":null,"
                    "\"fingerprint\":\"System.InvalidOperationException | at A.B() | at C.D()\"}");
    auto read = Read<Fault>(
        "{\"id\":\"x\",\"origin\":{\"app\":\"a\",\"module\":\"m\",\"surface\":null},\"level\":2,\"type\":"
        "\"T\","
        "\"message\":\"\",\"stackTrace\":null,\"at\":\"2025-03-04T07:30:00+00:00\",\"context\":{},"
        "\"fingerprint\":\"ignored\"}");
    EXPECT_EQ(read.Level, FaultLevel::Critical);
    EXPECT_EQ(read.Fingerprint(), "T");
    EXPECT_EQ(read.At, vt::DateTimeOffset(vt::DateTime(2025, 3, 4, 8, 30, 0), vt::TimeSpan::FromHours(1)));
}

TEST(FaultReadModelsTest, CountsCopyTextAndTheDefaultRule) {
    EXPECT_EQ(LevelCounts{}.Total(), 0);
    EXPECT_FALSE(LevelCounts{}.Worst());
    EXPECT_EQ((LevelCounts{.Error = 1, .Warning = 9}.Worst()), FaultLevel::Error);
    EXPECT_EQ((LevelCounts{.Critical = INT32_MAX, .Error = 1}.Total()), INT32_MAX);
    auto read = Read<LevelCounts>("{\"critical\":1,\"error\":0,\"warning\":2,\"total\":99,\"worst\":0}");
    EXPECT_EQ(read.Total(), 3);
    EXPECT_EQ(read.Worst(), FaultLevel::Critical);

    FaultGroup group{.Fingerprint = "F", .Type = "T", .Message = ""};
    EXPECT_EQ(FaultRules::CopyText(group), "F\nT\n");
    EXPECT_EQ(vt::RecordToString(AlertThreshold::Default()),
              "AlertThreshold { MinLevel = Error, MinOccurrences = 5, Quiet = 01:00:00 }");
    EXPECT_EQ(FaultCounts::Empty().ByApp.Count(), 0);
    EXPECT_FALSE(FaultCounts::Empty().ByApp.IsNull());
    EXPECT_NE(Write(FaultCountsQuery{.Today = vt::DateOnly(2025, 3, 4), .Days = 7})
                  .find("\"today\":\"2025-03-04\""),
              std::string::npos);
}

} // namespace
} // namespace Vantrel::Monitor::Application
