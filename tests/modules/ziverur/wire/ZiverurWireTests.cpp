/*
 * Pins the JSON that the module's options write and accept: member order and naming, scalar
 * formats, nulls, escaping, lists, maps and refused input. Sample records go through Write and
 * Read, with exact strings compared where the text matters and values where only the meaning does.
 * Appointment() and AppointmentJson describe one record in two forms and must change together. The
 * last tests use the type registry and the reader options directly.
 */
#include "WireForm.h"
#include "SampleRecords.h"

#include "Application/GeoBounds.h"
#include "Application/GeometryFeature.h"
#include "Ziverur/Application/ZiverurRelayJson.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"

#include "vt/json_bind.h"
#include "vt/json_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using ziverur_tests::Read;
using ziverur_tests::Write;

using namespace Vantrel::Ziverur::Application;
using namespace Vantrel::Ziverur::Application::Testing;
using Vantrel::Application::GeoBounds;
using Vantrel::Application::GeometryFeature;

// Leaves ChangedAt unset so the null form is covered. Window is 08:30, from which the tests expect
// a computed end of 09:00.
SampleAppointment Appointment() {
    return SampleAppointment{.Ref = "A-17",
                             .TerminalId = "T4",
                             .Date = vt::DateOnly(2025, 3, 4),
                             .Window = vt::TimeOnly(8, 30),
                             .ContainerNum = "ABCU1234567",
                             .Kind = SampleKind::ImportPickup,
                             .Status = SampleStatus::Confirmed};
}

// "end" and "note" have no counterpart in Appointment() because the record works them out itself.
// Kind 0 is ImportPickup and status 1 is Confirmed.
constexpr std::string_view AppointmentJson =
    R"({"ref":"A-17","terminalId":"T4","date":"2025-03-04","window":"08:30:00","containerNum":"ABCU1234567",)"
    R"("kind":0,"status":1,"changedAt":null,"end":"09:00:00","note":""})";

TEST(ZiverurWire, RecordIsOneCompactObjectOfStoredThenComputedMembers) {
    EXPECT_EQ(Write(Appointment()), AppointmentJson);
    // An empty optional becomes the bare word null, not an object filled with null members.
    EXPECT_EQ(Write(std::optional<SampleAppointment>()), "null");
}

TEST(ZiverurWire, ReadingMatchesConstructorMembersExactlyAndSkipsTheRest) {
    EXPECT_EQ(Read<SampleAppointment>(AppointmentJson), Appointment());
    // Computed members on the wire are never read back.
    auto withOddComputed = std::string(AppointmentJson);
    // The length 10 covers the eight characters of the time and its two quotes. If the constant no
    // longer held that text, find would return npos and replace would throw, so the test could not
    // pass without making the change.
    withOddComputed.replace(withOddComputed.find("\"09:00:00\""), 10, "\"23:59:00\"");
    EXPECT_EQ(Read<SampleAppointment>(withOddComputed).End(), vt::TimeOnly(9, 0));

    // Missing members take their declared default, else their zero value; unknown and capitalised
    // names are skipped.
    auto sparse = Read<SampleAppointment>(
        R"({"ref":"A-17","terminalId":"T4","date":"2025-03-04","window":"08:30:00","containerNum":"ABCU1234567",)"
        R"("Kind":2,"status":1,"extra":{"deep":[1,2,{"x":null}]}})");
    // The text holds "Kind":2 but no "kind", so Kind keeps its zero value, ImportPickup. The
    // nested "extra" value is skipped as a whole.
    EXPECT_EQ(sparse, Appointment());
    EXPECT_EQ(sparse.Kind, SampleKind::ImportPickup);
    EXPECT_FALSE(sparse.ChangedAt.has_value());

    // No member is required: an empty object is a valid record, and a missing date becomes 1
    // January of year 1. Code that needs a real date must check for it after reading.
    auto empty = Read<SampleAppointment>("{}");
    EXPECT_EQ(empty.Date, vt::DateOnly(1, 1, 1));
    EXPECT_EQ(empty.Window, vt::TimeOnly());
    EXPECT_EQ(empty.Status, SampleStatus::Requested);
    EXPECT_EQ(Read<std::optional<SampleAppointment>>("null"), std::nullopt);
}

// Since "{}" reads without error, missing members are not why these texts throw; the value or the
// syntax shown in each one is. One bad member rejects the whole record, not just that field.
TEST(ZiverurWire, MalformedValuesFailTheWholeRead) {
    const std::string_view cases[] = {
        R"({"kind":"EmptyReturn"})", // enum as text
        R"({"kind":"1"})",           // number in a string
        R"({"kind":1.5})",           // not an integer
        R"({"kind":3000000000})",    // out of range for the enum's integer
        R"({"date":"2025-3-4"})",    // date not in yyyy-MM-dd
        R"({"date":"2025-03-04T00:00:00"})",
        R"({"window":"8:30"})", // time out of format
        R"({"window":"25:00:00"})",
        R"({"date":null})", // null where the type has none
        R"({"kind":null})",
        R"({"changedAt":"04/03/2025"})", // instant not in ISO 8601
        R"({"ref":12})",                 // wrong token
        R"({"ref":"A-17",})",            // trailing comma
        R"({/* note */"ref":"A-17"})",   // comment
        R"([])",                         // not an object
        R"("A-17")",
    };
    // The text is streamed out because the cases share this line and a failure would not say which
    // one it was.
    for (auto json : cases)
        EXPECT_THROW(Read<SampleAppointment>(json), vt::JsonException) << json;
}

TEST(ZiverurWire, TextMemberReadsNullAsEmpty) {
    // Text differs here from dates and enums, for which null is refused in the list of malformed
    // values.
    EXPECT_EQ(Read<SampleAppointment>(R"({"ref":null})").Ref, "");
}

TEST(ZiverurWire, ScalarsTravelInTheirWireForms) {
    // Changes Window and nothing else in the sample, so a search of the result looks at that one
    // format.
    auto withTime = [](vt::TimeOnly time) {
        auto a = Appointment();
        a.Window = time;
        return Write(a);
    };
    EXPECT_NE(withTime(vt::TimeOnly(8, 30)).find(R"("window":"08:30:00")"), std::string::npos);
    EXPECT_EQ(Read<SampleAppointment>(withTime(vt::TimeOnly(8, 30, 0, 500))).Window,
              vt::TimeOnly(8, 30, 0, 500));
    // Reading is looser than writing: "08:30" is accepted without seconds, though the writer puts
    // them in. The two-digit hour is still required.
    EXPECT_EQ(Read<SampleAppointment>(R"({"window":"08:30"})").Window, vt::TimeOnly(8, 30));
    EXPECT_EQ(Read<SampleAppointment>(R"({"window":"08:30:00.5000000"})").Window,
              vt::TimeOnly(8, 30, 0, 500));

    // An instant keeps its own offset; zero is "+00:00", never "Z".
    auto changed = Appointment();
    changed.ChangedAt = vt::DateTimeOffset(2025, 3, 4, 8, 30, 0, vt::TimeSpan::Zero());
    auto json = vt::json::Parse(Write(changed));
    // GetString returns the decoded text, so this checks the value alone. It would also pass if
    // the plus sign were written as an escape; the next test searches the raw text for that
    // reason.
    EXPECT_EQ(json.GetProperty("changedAt").GetString(), "2025-03-04T08:30:00+00:00");
    changed.ChangedAt = vt::DateTimeOffset(2025, 3, 4, 8, 30, 0, vt::TimeSpan::FromHours(1));
    EXPECT_EQ(vt::json::Parse(Write(changed)).GetProperty("changedAt").GetString(),
              "2025-03-04T08:30:00+01:00");
    // "Z" is accepted on input and gives a zero offset, even though the writer does not produce
    // it.
    EXPECT_TRUE(Read<SampleAppointment>(R"({"changedAt":"2025-03-04T07:30:00Z"})")
                    .ChangedAt->EqualsExact(vt::DateTimeOffset(2025, 3, 4, 7, 30, 0, vt::TimeSpan::Zero())));
}

// The install's serialiser writes a sub-second time with all seven fraction digits and an instant's
// offset sign unescaped; the text must match it exactly.
TEST(ZiverurWire, TimesAndInstantsAreWrittenInTheInstallsExactText) {
    auto a = Appointment();
    a.Window = vt::TimeOnly(8, 30, 0, 500);
    a.ChangedAt = vt::DateTimeOffset(2025, 3, 4, 8, 30, 0, vt::TimeSpan::FromHours(1));
    auto json = Write(a);
    // Half a second is padded to 5000000, not shortened to .5.
    EXPECT_NE(json.find(R"("window":"08:30:00.5000000")"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("changedAt":"2025-03-04T08:30:00+01:00")"), std::string::npos) << json;
}

TEST(ZiverurWire, DecimalsKeepTheirScaleAndCompareByValue) {
    auto charge = Read<SampleCharge>(R"({"id":"C1","qty":3,"rate":12.50})");
    // The trailing zero must survive; passing the rate through a double would lose it and write
    // 12.5.
    EXPECT_EQ(Write(charge.Rate), "12.50");
    EXPECT_EQ(Write(charge.Qty), "3");
    EXPECT_NE(Write(charge).find(R"("qty":3,"rate":12.50,)"), std::string::npos);

    auto a = Read<SampleCharge>(R"({"id":"C1","rate":1})");
    auto b = Read<SampleCharge>(R"({"id":"C1","rate":1.0})");
    // Scale affects the text but not equality, so 1 and 1.0 make equal records that may still be
    // written differently.
    EXPECT_EQ(a, b);
    // A declared default applies when the member is missing.
    EXPECT_EQ(a.Qty, vt::Decimal(1));
    // A quoted number is refused, not converted.
    EXPECT_THROW(Read<SampleCharge>(R"({"rate":"12.50"})"), vt::JsonException);
}

TEST(ZiverurWire, DoublesAreShortestAndNeverNotANumber) {
    SampleCharge charge{.Id = "C1", .Miles = 0.1 + 0.2};
    auto json = Write(charge);
    // The sum of 0.1 and 0.2 is not the double nearest to 0.3, so all 17 digits are needed to read
    // the same value back.
    EXPECT_NE(json.find(R"("miles":0.30000000000000004)"), std::string::npos);
    // Exact comparison is intended, since the round trip must not lose a single bit.
    EXPECT_EQ(Read<SampleCharge>(json).Miles, 0.1 + 0.2);
    // JSON has no number form for these three values, so the write throws instead of emitting text
    // that a reader would reject.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        charge.Miles = bad;
        EXPECT_THROW(Write(charge), vt::JsonException);
    }
    // This is one more than the largest signed 64-bit integer; it must be refused, not wrapped to
    // a negative number.
    EXPECT_THROW(Read<SampleCharge>(R"({"sequence":9223372036854775808})"), vt::JsonException);
}

TEST(ZiverurWire, ListsAndMaps) {
    SampleCharge charge{.Id = "C1", .Tags = vt::ReadOnlyList<std::string>::Empty()};
    auto json = Write(charge);
    EXPECT_NE(json.find(R"("tags":[])"), std::string::npos);
    EXPECT_NE(json.find(R"("occupiedBy":null)"), std::string::npos);
    auto back = Read<SampleCharge>(json);
    // Null and empty lists stay distinct in both directions: [] comes back as an empty list, and
    // null as a null map.
    EXPECT_FALSE(back.Tags.IsNull());
    EXPECT_TRUE(back.Tags.empty());
    EXPECT_TRUE(back.OccupiedBy.IsNull());

    // Enum keys by member name; a value outside the enum as its number; text keys unchanged.
    vt::OrderedMap<SampleBlock, int32_t> blocks;
    blocks.Set(SampleBlock::A, 2);
    // An enum is a name when it is a map key, although the same options write it as a number when
    // it is a value.
    EXPECT_EQ(Write(vt::ReadOnlyMap<SampleBlock, int32_t>(blocks)), R"({"A":2})");
    blocks.Set(static_cast<SampleBlock>(7), 1);
    EXPECT_EQ(Write(vt::ReadOnlyMap<SampleBlock, int32_t>(blocks)), R"({"A":2,"7":1})");
    auto read = Read<vt::ReadOnlyMap<SampleBlock, int32_t>>(R"({"A":2,"D":4})");
    EXPECT_EQ(read.At(SampleBlock::D), 4);
    vt::OrderedMap<std::string, vt::ReadOnlyList<vt::TimeOnly>> windows;
    // Camel case applies to member names only, so the capitals in this key must survive.
    windows.Set("T4-North", vt::ReadOnlyList<vt::TimeOnly>{vt::TimeOnly(8, 0)});
    EXPECT_EQ(Write(vt::ReadOnlyMap<std::string, vt::ReadOnlyList<vt::TimeOnly>>(windows)),
              R"({"T4-North":["08:00:00"]})");
}

// Copying a record shares its list, so the copy is equal until the list is replaced, even by one
// with the same items.
TEST(ZiverurWire, ListMembersCompareByIdentity) {
    SampleCharge a{.Id = "C1", .Tags = vt::ReadOnlyList<std::string>{"hazmat"}};
    SampleCharge b = a;
    EXPECT_EQ(a, b);
    b.Tags = vt::ReadOnlyList<std::string>{"hazmat"};
    EXPECT_NE(a, b);
    // Reading makes a new list, so a record with tags does not equal its own round trip. Tests on
    // such records have to compare members one at a time.
    EXPECT_NE(Read<SampleCharge>(Write(a)), a);
}

TEST(ZiverurWire, TextIsEscapedWebSafeAndAnyEscapingIsRead) {
    auto a = Appointment();
    a.Ref = "é<&'+>`\"\\\n\t";
    auto json = Write(a);
    EXPECT_NE(json.find(R"("ref":"\u00E9\u003C\u0026\u0027\u002B\u003E\u0060\u0022\\\n\t")"),
              std::string::npos)
        << json;
    EXPECT_EQ(Read<SampleAppointment>(json).Ref, a.Ref);
    EXPECT_EQ(Read<SampleAppointment>(R"({"ref":"é<"})").Ref, "é<");
    // Lower-case hex digits are read as well, though the writer uses upper case.
    EXPECT_EQ(Read<SampleAppointment>(R"({"ref":"\u00e9\u003c"})").Ref, "é<");
}

TEST(ZiverurWire, GeometryValuesTravelWithTheModulesOptions) {
    GeoBounds bounds{.West = 4.25, .South = 51.5, .East = 4.5, .North = 52};
    EXPECT_EQ(Write(bounds), R"({"west":4.25,"south":51.5,"east":4.5,"north":52})");
    // Members are matched by name, so their order in the text does not matter when reading.
    EXPECT_EQ(Read<GeoBounds>(R"({"north":52,"east":4.5,"south":51.5,"west":4.25})"), bounds);
    GeometryFeature feature{.Id = "3011",
                            .Name = "Rotterdam",
                            .Bounds = bounds,
                            .GeometryJson = R"({"type":"Point","coordinates":[4.4,51.9]})"};
    auto json = Write(feature);
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // check. The geometry text is covered by the round trip below.
    EXPECT_EQ(json.rfind(R"({"id":"3011","name":"Rotterdam","bounds":{"west":4.25,)", 0), 0u) << json;
    EXPECT_EQ(Read<GeometryFeature>(json), feature);
}

TEST(ZiverurWire, RegistryWritesAndReadsUnderTheModulesOptions) {
    const auto& options = ZiverurRelayJson().Options();
    // Compares addresses, not contents: the registry must use the one shared options object, so
    // the two cannot drift apart.
    EXPECT_EQ(&options, &ZiverurRelayJsonOptions());
    EXPECT_EQ(options.Naming, vt::json::NamingPolicy::CamelCase);
    EXPECT_FALSE(options.CaseInsensitiveNames);
    EXPECT_TRUE(options.WriteNulls);
    EXPECT_FALSE(options.Indented);
    EXPECT_EQ(options.Enums, vt::json::EnumFormat::Number);
    EXPECT_FALSE(options.NumbersFromStrings);
    EXPECT_TRUE(options.SkipUnknownMembers);
    EXPECT_EQ(options.MaxDepth, 64);

    // Require looks the type up in the registry, and the entry it returns writes and reads by
    // itself, without the test helpers.
    auto type = Vantrel::Application::Relay::RelayJsonTypes::Require<GeoBounds>(ZiverurRelayJson());
    vt::json::Writer writer(options.ToWriterOptions());
    type.Write(writer, GeoBounds{.West = 1});
    EXPECT_EQ(writer.TakeOutput(), R"({"west":1,"south":0,"east":0,"north":0})");
    // An optional date is looked up as a type of its own, and null must read as no date.
    EXPECT_EQ(
        Vantrel::Application::Relay::RelayJsonTypes::Require<std::optional<vt::DateOnly>>(ZiverurRelayJson())
            .Read(vt::json::Parse("null")),
        std::nullopt);
}

TEST(ZiverurWire, NestingDeeperThanTheLimitFails) {
    // The brackets balance, so the text is well formed and only its depth of 70, over the limit of
    // 64, can make it fail.
    std::string deep(70, '[');
    deep += std::string(70, ']');
    EXPECT_THROW(vt::json::Parse(deep, ZiverurRelayJsonOptions().ToReaderOptions()), vt::JsonException);
}

} // namespace
