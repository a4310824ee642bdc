/*
 * Pins down the rate and tariff records: how an endpoint gets its key, what goes over the wire,
 * how values compare and which labels a user sees. Endpoints built by End run through most of it,
 * alone and inside rates, resolutions and label lookups. Write adds computed members such as key,
 * scaleList, isStandard and party, and Read ignores them and derives them again. Decimals compare
 * by value but keep their written digits, and lists compare by identity, so round trips with a
 * filled list are checked through items or JSON instead of record equality.
 */
#include "WireForm.h"
#include "Ziverur/Application/Rate.h"
#include "Ziverur/Application/RateEndpoint.h"
#include "Ziverur/Application/Rates.h"
#include "Ziverur/Application/Tariff.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"

#include "vt/exception.h"
#include "vt/json_bind.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ziverur_tests::Read;
using ziverur_tests::Write;

using namespace Vantrel::Ziverur::Application;

// The state defaults to empty, the same value the reader gives an endpoint whose JSON has no
// state, so such endpoints compare equal.
RateEndpoint End(RateEndpointType type, std::string ref, std::string state = "") {
    return RateEndpoint{.Type = type, .Ref = std::move(ref), .State = std::move(state)};
}

TEST(RateEndpoint, CompleteAndKey) {
    struct Case {
        RateEndpoint end;
        bool complete;
        const char* key;
    };
    // The key is the type name, a colon and the trimmed, upper-cased Ref; a city puts its state in
    // between, so " Long Beach " with " ca" gives City:CA:LONG BEACH. Incomplete ends get a key
    // too, with the blank part left empty. A key alone therefore does not show that an end is
    // usable; Complete has to be asked.
    const Case cases[] = {
        {End(RateEndpointType::Port, "USLAX"), true, "Port:USLAX"},
        // Case and surrounding blanks do not change which end it is.
        {End(RateEndpointType::Port, "  uslax "), true, "Port:USLAX"},
        {End(RateEndpointType::Terminal, "t-4"), true, "Terminal:T-4"},
        {End(RateEndpointType::Zone, "z1"), true, "Zone:Z1"},
        {End(RateEndpointType::Site, "s9"), true, "Site:S9"},
        // The state belongs to a city's identity, between two colons.
        {End(RateEndpointType::City, " Long Beach ", " ca"), true, "City:CA:LONG BEACH"},
        // A state on another kind is not part of its key.
        {End(RateEndpointType::Port, "USLAX", "CA"), true, "Port:USLAX"},
        // A city without a state is incomplete; so is any end whose Ref is blank.
        {End(RateEndpointType::City, "Long Beach"), false, "City::LONG BEACH"},
        {End(RateEndpointType::City, "Long Beach", "  "), false, "City::LONG BEACH"},
        {End(RateEndpointType::Port, "   "), false, "Port:"},
        {End(RateEndpointType::City, "", "CA"), false, "City:CA:"},
        // An unknown type keeps its number in the key.
        {End(static_cast<RateEndpointType>(9), "x"), true, "9:X"},
        // Invariant upper-casing reaches beyond ASCII.
        {End(RateEndpointType::City, "m\u00fcnchen", "by"), true, "City:BY:M\u00dcNCHEN"},
    };
    for (const auto& c : cases) {
        // The two checks below carry no message of their own, so the trace names the failing case
        // by its key.
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.end.Complete(), c.complete);
        EXPECT_EQ(c.end.Key(), c.key);
    }
}

TEST(RateRecords, WireFormWritesComputedMembersAndReadsDefaults) {
    const Rate rate{.Id = "R1",
                    .TariffId = "T1",
                    .ChargeCode = "DRAY",
                    .Origin = End(RateEndpointType::Port, "USLAX"),
                    .Destination = End(RateEndpointType::City, "Long Beach", "CA"),
                    .Price =
                        RatePrice{.Basis = PriceBasis::Flat, .Flat = vt::Decimal::ParseInvariant("450.00")},
                    .From = vt::DateOnly(2025, 1, 1),
                    .Return = RateReturn{.Type = RateReturnType::SameAsOrigin}};
    const std::string json = Write(rate);
    // Computed members appear at each level: complete and key inside both ends, scaleList inside
    // the price. The flat price keeps its two decimals as 450.00, and scaleList is an empty array
    // although scale is null.
    EXPECT_EQ(
        json,
        "{\"id\":\"R1\",\"tariffId\":\"T1\",\"chargeCode\":\"DRAY\","
        "\"origin\":{\"type\":0,\"ref\":\"USLAX\",\"state\":\"\",\"complete\":true,\"key\":\"Port:USLAX\"},"
        "\"destination\":{\"type\":3,\"ref\":\"Long Beach\",\"state\":\"CA\",\"complete\":true,"
        "\"key\":\"City:CA:LONG BEACH\"},"
        "\"price\":{\"basis\":0,\"flat\":450.00,\"scale\":null,\"perMile\":null,\"minimum\":null,"
        "\"scaleList\":[]},"
        "\"from\":\"2025-01-01\",\"to\":null,\"return\":{\"type\":0,\"ref\":\"\"},\"changedAt\":null}");
    // The price has a null scale on both sides, so comparing lists by identity does not get in the
    // way here.
    EXPECT_EQ(Read<Rate>(json), rate);

    // Only the required members: everything else takes its default.
    const auto bare =
        Read<Rate>("{\"id\":\"R2\",\"tariffId\":\"T\",\"chargeCode\":\"C\",\"price\":{\"basis\":2,"
                   "\"perMile\":3.5}}");
    // These checks ask whether an optional holds a value. An end missing from the JSON is absent,
    // not an endpoint with an empty Ref.
    EXPECT_FALSE(bare.Origin);
    EXPECT_FALSE(bare.Destination);
    EXPECT_FALSE(bare.From);
    EXPECT_FALSE(bare.To);
    EXPECT_FALSE(bare.Return);
    EXPECT_FALSE(bare.ChangedAt);
    // The wire said 3.5, and 3.50 is the same value.
    EXPECT_EQ(bare.Price.PerMile, vt::Decimal::ParseInvariant("3.50"));
    EXPECT_FALSE(bare.Price.Minimum);
    EXPECT_TRUE(bare.Price.Scale.IsNull());

    // An end without a state reads as empty; a return without a ref likewise.
    EXPECT_EQ(Read<RateEndpoint>("{\"type\":1,\"ref\":\"T4\"}"), End(RateEndpointType::Terminal, "T4"));
    EXPECT_EQ(Read<RateReturn>("{\"type\":3}"), RateReturn{.Type = RateReturnType::None});

    // Computed members sent by the other side are not taken from the wire.
    EXPECT_EQ(Read<RateEndpoint>("{\"type\":0,\"ref\":\"X\",\"complete\":false,\"key\":\"nonsense\"}").Key(),
              "Port:X");
    // Enums travel as integers only.
    EXPECT_THROW(Read<RateEndpoint>("{\"type\":\"Port\",\"ref\":\"X\"}"), vt::JsonException);
    // Month and day need two digits each, so 2025-1-1 is refused.
    EXPECT_THROW(Read<Rate>("{\"id\":\"R\",\"from\":\"2025-1-1\"}"), vt::JsonException);
}

TEST(RateRecords, ScaleListIsTheScaleOrAnEmptyList) {
    const vt::ReadOnlyList<ScalePrice> scale{ScalePrice{.Equipment = "20", .Amount = vt::Decimal(400)},
                                             ScalePrice{.Equipment = "40HC", .Amount = vt::Decimal(520)}};
    const RatePrice scaled{.Basis = PriceBasis::ContainerScale, .Scale = scale};
    // Equality of lists means the same object, so this shows that ScaleList hands back the stored
    // list and does not build another.
    EXPECT_EQ(scaled.ScaleList(), scale);

    const RatePrice flat{.Basis = PriceBasis::Flat, .Flat = vt::Decimal(1)};
    // With no scale set the answer is an empty list and not null, so a caller can loop over it for
    // any price basis.
    EXPECT_FALSE(flat.ScaleList().IsNull());
    EXPECT_TRUE(flat.ScaleList().empty());

    const auto read = Read<RatePrice>(Write(scaled));
    ASSERT_EQ(read.Scale.size(), 2u);
    EXPECT_EQ(read.Scale[1], (ScalePrice{.Equipment = "40HC", .Amount = vt::Decimal(520)}));
    // Lists compare by identity: equal items in another list make another price.
    EXPECT_NE(read, scaled);
    // Record equality cannot confirm this round trip, so the JSON of both prices is compared
    // instead.
    EXPECT_EQ(Write(read), Write(scaled));
}

TEST(RateRecords, DecimalsKeepTheirScaleAndCompareByValue) {
    const RatePrice a{.Basis = PriceBasis::PerMile,
                      .PerMile = vt::Decimal::ParseInvariant("2.50"),
                      .Minimum = vt::Decimal::ParseInvariant("150")};
    const RatePrice b{.Basis = PriceBasis::PerMile,
                      .PerMile = vt::Decimal::ParseInvariant("2.5"),
                      .Minimum = vt::Decimal::ParseInvariant("150.00")};
    EXPECT_EQ(a, b);
    // Equal prices must hash alike or a hashed lookup would miss them. The hash must therefore not
    // depend on trailing zeros: 2.50 and 2.5 count as one value, as do 150 and 150.00.
    EXPECT_EQ(GetHashCode(a), GetHashCode(b));
    // Although a equals b, each keeps its own digits when written: a gives 2.50 and 150, where b
    // holds 2.5 and 150.00.
    EXPECT_EQ(Write(a),
              "{\"basis\":2,\"flat\":null,\"scale\":null,\"perMile\":2.50,\"minimum\":150,\"scaleList\":[]}");
}

TEST(RateRecords, SavedAnswerIsStoredExactlyWhenARateCameBack) {
    EXPECT_FALSE((RateSaved{.Refusal = "The rate overlaps another."}.Stored()));
    // The refusal text has no influence once a rate is present.
    EXPECT_TRUE((RateSaved{.Rate = Rate{.Id = "R1"}, .Refusal = "ignored"}.Stored()));

    const auto refused = Read<RateSaved>("{\"rate\":null}");
    EXPECT_FALSE(refused.Stored());
    EXPECT_FALSE(refused.Refusal);
    EXPECT_EQ(Write(refused), "{\"rate\":null,\"refusal\":null,\"stored\":false}");
}

TEST(RateRecords, ResolutionReadsOptionalMembersAsAbsent) {
    const auto resolution = Read<RateResolution>(
        "{\"rateId\":\"R1\",\"tariffId\":\"T1\",\"rank\":6,\"matchedEnd\":{\"type\":3,\"ref\":\"Carson\","
        "\"state\":\"CA\"},\"basis\":1,\"amount\":475.50}");
    // The expected end is built without its key, and the amount as 475.5 against 475.50 on the
    // wire; neither matters to equality.
    EXPECT_EQ(resolution, (RateResolution{.RateId = "R1",
                                          .TariffId = "T1",
                                          .Rank = 6,
                                          .MatchedEnd = End(RateEndpointType::City, "Carson", "CA"),
                                          .Basis = PriceBasis::ContainerScale,
                                          .Amount = vt::Decimal::ParseInvariant("475.5")}));
    // Writing adds what the input lacked: complete and key for the matched end, and explicit nulls
    // for the four absent members. The amount goes back out as 475.50.
    EXPECT_EQ(
        Write(resolution),
        "{\"rateId\":\"R1\",\"tariffId\":\"T1\",\"rank\":6,\"matchedEnd\":{\"type\":3,\"ref\":\"Carson\","
        "\"state\":\"CA\",\"complete\":true,\"key\":\"City:CA:CARSON\"},\"basis\":1,\"amount\":475.50,"
        "\"origin\":null,\"destination\":null,\"from\":null,\"to\":null}");
}

TEST(RateRecords, PrintedForm) {
    EXPECT_EQ(
        ToString(End(RateEndpointType::City, "Carson", "CA")),
        "RateEndpoint { Type = City, Ref = Carson, State = CA, Complete = True, Key = City:CA:CARSON }");
    EXPECT_EQ(ToString(RateReturn{.Type = RateReturnType::Port, .Ref = "USLGB"}),
              "RateReturn { Type = Port, Ref = USLGB }");
    const std::string price =
        ToString(RatePrice{.Basis = PriceBasis::Flat, .Flat = vt::Decimal::ParseInvariant("10.00")});
    // Searching backwards from position 0 can match only at the start, so this is a prefix test,
    // and the text after the bracket stays open. Scale prints as nothing because it is null, while
    // ScaleList is never null and prints its type name.
    EXPECT_EQ(
        price.rfind("RatePrice { Basis = Flat, Flat = 10.00, Scale = , PerMile = , Minimum = , ScaleList = "
                    "System.Collections.Generic.List`1[",
                    0),
        0u);
}

TEST(Tariff, StandardDefaultsAndWire) {
    struct Case {
        std::optional<std::string> party;
        bool standard;
    };
    // Only an absent or an empty party makes a tariff standard. A single blank counts as a party,
    // since nothing is trimmed here, unlike in an endpoint key.
    const Case cases[] = {{std::nullopt, true}, {"", true}, {" ", false}, {"ORG-7", false}};
    for (const auto& c : cases) {
        EXPECT_EQ((Tariff{.Id = "T", .PartyOrganizationId = c.party}.IsStandard()), c.standard)
            << c.party.value_or("<null>");
    }

    // A tariff read without a status is active; text members default to empty.
    const auto read = Read<Tariff>("{\"id\":\"T1\",\"direction\":1,\"partyOrganizationId\":\"ORG-7\"}");
    EXPECT_EQ(read, (Tariff{.Id = "T1", .Direction = TariffDirection::Cost, .PartyOrganizationId = "ORG-7"}));
    EXPECT_EQ(read.Status, TariffStatus::Active);
    // The status was missing from the input but is written as 1, its Active default.
    EXPECT_EQ(Write(read), "{\"id\":\"T1\",\"direction\":1,\"partyOrganizationId\":\"ORG-7\",\"market\":\"\","
                           "\"note\":\"\",\"from\":null,\"to\":null,\"status\":1,\"changedAt\":null,"
                           "\"isStandard\":false}");

    // A changed copy derives IsStandard again from its own members.
    auto changed = read;
    // Clearing the party on the copy is enough to turn IsStandard to true, while the record it was
    // copied from keeps its own party.
    changed.PartyOrganizationId.reset();
    changed.Status = TariffStatus::Superseded;
    EXPECT_TRUE(changed.IsStandard());
    EXPECT_NE(changed, read);

    const Tariff stamped{.Id = "T2",
                         .ChangedAt = vt::DateTimeOffset(2025, 3, 4, 8, 30, 0, vt::TimeSpan::FromHours(0))};
    EXPECT_EQ(Read<Tariff>(Write(stamped)), stamped);
    // A zero offset is written out as +00:00, not shortened to Z.
    EXPECT_NE(Write(stamped).find("\"changedAt\":\"2025-03-04T08:30:00+00:00\""), std::string::npos);
}

TEST(RateRow, PartyFollowsTheTariff) {
    const Tariff standard{.Id = "T0"};
    const Tariff party{.Id = "T1", .PartyOrganizationId = "ORG-7"};
    struct Case {
        std::optional<Tariff> tariff;
        std::string partyName;
        const char* party;
    };
    // The tariff decides first and the party name second. Without a tariff the row shows a bare
    // dash even though a name is given, and a standard tariff ignores the name as well. Only a
    // party's tariff shows the name, and it falls back to the organization id when the name is
    // empty.
    const Case cases[] = {
        {std::nullopt, "Acme", "\u2014"},
        {standard, "Acme", "\u2014 tenant standard"},
        {Tariff{.Id = "T0", .PartyOrganizationId = ""}, "", "\u2014 tenant standard"},
        {party, "Acme Drayage", "Acme Drayage"},
        {party, "", "ORG-7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ((RateRow{.Tariff = c.tariff, .PartyName = c.partyName}.Party()), c.party);
    }

    const auto row = Read<RateRow>("{\"rate\":{\"id\":\"R1\"},\"tariff\":null,\"originLabel\":\"Port of LA\","
                                   "\"destinationLabel\":\"Carson, CA\"}");
    EXPECT_EQ(row.ReturnLabel, "");
    EXPECT_EQ(row.PartyName, "");
    EXPECT_EQ(row.Party(), "\u2014");
    const std::string written = Write(row);
    // The writer escapes the dash, so the JSON holds a backslash, the letter u and four digits
    // where Party returns the character itself. Only the end is compared, because the rate at the
    // front is long.
    EXPECT_TRUE(written.ends_with(",\"returnLabel\":\"\",\"partyName\":\"\",\"party\":\"\\u2014\"}"))
        << written;
}

TEST(RateEndpointNames, LabelByKind) {
    const RateEndpointNames names{.Ports = {{"USLAX", "Port of Los Angeles"}},
                                  .Terminals = {{"T4", "Pier 400"}},
                                  .Zones = {{"Z1", "Inland Empire"}}};
    struct Case {
        RateEndpoint end;
        const char* label;
    };
    // The type picks the map before the Ref is looked up, so USLAX as a terminal finds nothing
    // although Ports has it, and a site T4 does not borrow the terminal's name. A city uses no
    // map: it shows its Ref, followed by a comma and the state when there is one.
    const Case cases[] = {
        {End(RateEndpointType::Port, "USLAX"), "Port of Los Angeles"},
        // Keys compare exactly: another case is another key, and an unknown key shows the Ref.
        {End(RateEndpointType::Port, "uslax"), "uslax"},
        {End(RateEndpointType::Terminal, "T4"), "Pier 400"},
        {End(RateEndpointType::Terminal, "USLAX"), "USLAX"},
        {End(RateEndpointType::Zone, "Z1"), "Inland Empire"},
        {End(RateEndpointType::City, "Carson", "CA"), "Carson, CA"},
        {End(RateEndpointType::City, "Carson"), "Carson"},
        {End(RateEndpointType::Site, "T4"), "T4"},
        {End(static_cast<RateEndpointType>(7), "Z1"), "Z1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names.Label(c.end), c.label) << c.end;

    // Null maps name nothing rather than fail.
    EXPECT_EQ(RateEndpointNames{}.Label(End(RateEndpointType::Zone, "Z1")), "Z1");

    const std::string json = Write(names);
    EXPECT_EQ(json, "{\"ports\":{\"USLAX\":\"Port of Los Angeles\"},\"terminals\":{\"T4\":\"Pier 400\"},"
                    "\"zones\":{\"Z1\":\"Inland Empire\"}}");
    // The lookup is made on the record read back, which shows that the maps are usable after the
    // trip and not merely written correctly.
    EXPECT_EQ(Read<RateEndpointNames>(json).Label(End(RateEndpointType::Terminal, "T4")), "Pier 400");
}

TEST(RateChoices, ListsTravelAsArrays) {
    const RateChoices choices{.Tariffs = {Tariff{.Id = "T1"}},
                              .Charges = vt::ReadOnlyList<ChargeCodeSummary>::Empty(),
                              .Ports = vt::ReadOnlyList<Place>::Empty(),
                              .Terminals = vt::ReadOnlyList<Terminal>::Empty(),
                              .Zones = vt::ReadOnlyList<Zone>::Empty()};
    const auto read = Read<RateChoices>(Write(choices));
    // Ends the test on a wrong count, before the first tariff is read.
    ASSERT_EQ(read.Tariffs.size(), 1u);
    EXPECT_EQ(read.Tariffs[0], Tariff{.Id = "T1"});
    // The empty zone list must come back as empty and not as null.
    EXPECT_FALSE(read.Zones.IsNull());
    EXPECT_TRUE(read.Zones.empty());
}

} // namespace
