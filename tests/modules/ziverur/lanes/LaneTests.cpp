/*
 * Checks drayage lanes from three sides: what a lane, a save result and a list row derive from
 * their members, the JSON they travel as, and the rules for choosing a destination and accepting a
 * route. Small builders supply terminals and a valid facility lane, and each test changes only the
 * part it is about. Table cases carry a description that is printed when one fails. Rules answer
 * with a value, so a null refusal means the route is accepted.
 */
#include "WireForm.h"
#include "Ziverur/Application/Lane.h"
#include "Ziverur/Application/LaneRules.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"

#include "vt/exception.h"
#include "vt/json_bind.h"
#include "vt/linq.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using ziverur_tests::Read;
using ziverur_tests::Write;

using namespace Vantrel::Ziverur::Application;

// The default port equals the one in FacilityLane, so a terminal and a lane built without
// arguments agree.
Terminal At(std::string id, std::string name, std::string port = "USLGB") {
    return Terminal{.Id = std::move(id), .Name = std::move(name), .PortLocode = std::move(port)};
}

// Starts out consistent: a facility lane from T1 to T2. Passing an empty origin or destination
// gives the "not set" cases without touching the other members.
Lane FacilityLane(std::string origin = "T1", std::string destination = "T2") {
    return Lane{.Code = "LGB-ONT",
                .Name = "Long Beach to Ontario",
                .PortLocode = "USLGB",
                .OriginTerminalId = std::move(origin),
                .DestinationKind = LaneDestinationKind::Facility,
                .DestinationRef = std::move(destination)};
}

// Reduces terminals to their ids in list order, so a comparison checks both which terminals remain
// and that their order was kept.
std::vector<std::string> Ids(const vt::ReadOnlyList<Terminal>& terminals) {
    std::vector<std::string> ids;
    for (const auto& terminal : terminals)
        ids.push_back(terminal.Id);
    return ids;
}

TEST(Lane, ServiceTypeFollowsTheDestinationKind) {
    auto lane = FacilityLane();
    EXPECT_EQ(lane.ServiceType(), "CY");
    lane.DestinationKind = LaneDestinationKind::Zone;
    EXPECT_EQ(lane.ServiceType(), "SD");
    // Any kind the client does not know is a store-door delivery too.
    lane.DestinationKind = static_cast<LaneDestinationKind>(7);
    EXPECT_EQ(lane.ServiceType(), "SD");
}

TEST(Lane, WireFormWritesServiceTypeAndReadsMilesAsNullWhenAbsent) {
    auto lane = FacilityLane();
    lane.Miles = 58;
    // The kind travels as the number 0, and the derived serviceType comes last, after the stored
    // members.
    EXPECT_EQ(Write(lane), R"({"code":"LGB-ONT","name":"Long Beach to Ontario","portLocode":"USLGB",)"
                           R"("originTerminalId":"T1","destinationKind":0,"destinationRef":"T2","miles":58,)"
                           R"("serviceType":"CY"})");
    EXPECT_EQ(Read<Lane>(Write(lane)), lane);
    // Computed members are never read back; a missing Miles is its declared default, null.
    const auto read =
        Read<Lane>(R"({"code":"Z","destinationKind":1,"destinationRef":"Inland","serviceType":"CY"})");
    // Kind 1 is a zone, so the answer is "SD" even though the input said "CY".
    EXPECT_EQ(read.ServiceType(), "SD");
    EXPECT_EQ(read.Miles, std::nullopt);
    EXPECT_EQ(read.OriginTerminalId, "");
}

TEST(LaneSaved, StoredExactlyWhenALaneCameBack) {
    EXPECT_TRUE((LaneSaved{.Lane = FacilityLane()}.Stored()));
    EXPECT_FALSE((LaneSaved{.Refusal = "The code is taken."}.Stored()));
    const auto read = Read<LaneSaved>(R"({"lane":null,"stored":true})");
    // The claim "stored":true has no effect; without a lane the result is not stored.
    EXPECT_FALSE(read.Stored());
    EXPECT_EQ(read.Refusal, std::nullopt);
    EXPECT_EQ(Write(LaneSaved{.Refusal = "No."}), R"({"lane":null,"refusal":"No.","stored":false})");
}

TEST(LaneRow, OriginAndDestinationNames) {
    struct Case {
        const char* what;
        LaneRow row;
        const char* origin;
        const char* destination;
    };
    // DestinationRef has two readings: a terminal id on a facility lane, a zone reference on a
    // zone lane. That is why the text can serve as the name when the zone record or its name is
    // missing.
    auto zoneLane = FacilityLane("T1", "Inland Empire");
    zoneLane.DestinationKind = LaneDestinationKind::Zone;
    // For the origin, an empty id gives a dash, while an id without its terminal record gives
    // "terminal gone". For the destination, the lane's kind is decided first: a facility lane uses
    // the terminal record, and a zone lane uses the zone's name, then the reference.
    const Case cases[] = {
        {"both terminals present",
         {.Lane = FacilityLane(), .Origin = At("T1", "Pier T"), .Destination = At("T2", "ICTF")},
         "Pier T",
         "ICTF"},
        {"origin gone, destination gone", {.Lane = FacilityLane()}, "terminal gone", "terminal gone"},
        {"no origin set",
         {.Lane = FacilityLane("", "T2"), .Destination = At("T2", "ICTF")},
         "\u2014",
         "ICTF"},
        // A facility lane without a destination never shows a dash, even with an empty reference.
        {"facility lane without destination", {.Lane = FacilityLane("", "")}, "\u2014", "terminal gone"},
        // Without its zone record a zone lane names the zone by its reference.
        {"zone lane ignores a destination terminal",
         {.Lane = zoneLane, .Origin = At("T1", "Pier T"), .Destination = At("T2", "ICTF")},
         "Pier T",
         "Inland Empire"},
        {"zone lane names its zone",
         {.Lane = zoneLane, .DestinationZone = Zone{.Id = "Inland Empire", .Name = "IE warehouses"}},
         "terminal gone",
         "IE warehouses"},
        {"zone lane whose zone has no name",
         {.Lane = zoneLane, .DestinationZone = Zone{.Id = "Inland Empire"}},
         "terminal gone",
         "Inland Empire"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.row.OriginName(), c.origin);
        EXPECT_EQ(c.row.DestinationName(), c.destination);
    }
}

TEST(LaneRow, WireFormWritesNamesAndDefaultsActiveRates) {
    const LaneRow row{.Lane = FacilityLane("", "T2"), .ActiveRates = 2};
    const auto json = Write(row);
    // Only the tail of the text is searched for, so the test does not depend on how the nested
    // lane is written. Missing records appear as null, not as absent members.
    EXPECT_NE(json.find(R"("origin":null,"destination":null,"destinationZone":null,"port":null,"activeRates":2,)"
                        R"("originName":"\u2014","destinationName":"terminal gone"})"),
              std::string::npos)
        << json;
    const auto read = Read<LaneRow>(R"({"lane":{"code":"A"},"originName":"x"})");
    EXPECT_EQ(read.ActiveRates, 0);
    EXPECT_EQ(read.Lane.Code, "A");
    // The "x" sent as originName is dropped. The lane read here has no origin id, so the name is
    // worked out as a dash.
    EXPECT_EQ(read.OriginName(), "\u2014");
}

TEST(LaneRules, DestinationChoices) {
    const vt::ReadOnlyList<Terminal> terminals{At("T1", "Pier T"), At("T2", "ICTF"), At("T3", "Pier A")};
    using Ids_ = std::vector<std::string>;
    // A lane to a zone has no terminal to choose, so the list is empty whatever the origin is.
    EXPECT_TRUE(LaneRules::DestinationChoices(terminals, LaneDestinationKind::Zone, "T1").empty());
    EXPECT_EQ(Ids(LaneRules::DestinationChoices(terminals, LaneDestinationKind::Facility, "T9")),
              (Ids_{"T1", "T2", "T3"}));
    EXPECT_EQ(Ids(LaneRules::DestinationChoices(terminals, LaneDestinationKind::Facility, "T2")),
              (Ids_{"T1", "T3"}));
    // Ordinal and case-sensitive: "t2" is not T2.
    EXPECT_EQ(Ids(LaneRules::DestinationChoices(terminals, LaneDestinationKind::Facility, "t2")),
              (Ids_{"T1", "T2", "T3"}));
    // No origin chosen: every terminal has an Id, so none is left out.
    EXPECT_EQ(Ids(LaneRules::DestinationChoices(terminals, LaneDestinationKind::Facility, std::nullopt)),
              (Ids_{"T1", "T2", "T3"}));
    // An empty origin id leaves out a terminal stored with an empty id, as any other match would.
    const vt::ReadOnlyList<Terminal> withBlank{At("", "Unnamed"), At("T1", "Pier T")};
    EXPECT_EQ(Ids(LaneRules::DestinationChoices(withBlank, LaneDestinationKind::Facility, "")), (Ids_{"T1"}));
}

TEST(LaneRules, DestinationChoicesIsANewList) {
    const vt::ReadOnlyList<Terminal> terminals{At("T1", "Pier T"), At("T2", "ICTF")};
    // T9 matches no terminal, so nothing is filtered out and the contents are equal. Only then
    // does the comparison below show that a new list was made.
    const auto choices = LaneRules::DestinationChoices(terminals, LaneDestinationKind::Facility, "T9");
    // Same items, but its own list: identity comparison tells them apart.
    EXPECT_FALSE(choices == terminals);
    EXPECT_TRUE(vt::SequenceEqual(choices, terminals));
}

TEST(LaneRules, DestinationChoicesRefusesANullList) {
    try {
        // A default-constructed list is null, not empty. The zone kind is used on purpose: its
        // answer needs no terminals, so this shows that the null check comes before the kind is
        // looked at.
        LaneRules::DestinationChoices(vt::ReadOnlyList<Terminal>(), LaneDestinationKind::Zone, "T1");
        // Reached only if the call returns normally; without it, a missing exception would let the
        // test pass.
        FAIL() << "expected an argument-null error";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "terminals");
    }
}

// The checks run in order. A zone lane with no zones is refused first, whatever the origin. Then
// the wanted port, trimmed and upper-cased, is compared with the origin's port: " usoak" becomes
// USOAK, differs from USLGB, and the message shows the cleaned form. A missing origin, a blank
// port or an origin without a port leaves nothing to compare, so the route is accepted.
TEST(LaneRules, RouteRefusal) {
    const std::string zone = "No zone exists yet. Create one in Zones before a lane can end at a zone.";
    const auto pierT = At("T1", "Pier T", "USLGB");
    struct Case {
        const char* what;
        std::optional<Terminal> origin;
        std::optional<std::string_view> port;
        std::optional<LaneDestinationKind> kind;
        std::optional<std::string> expected;
        // Cases that leave this out have no zones. Facility lanes and lanes without a kind still
        // pass with 0, because the count matters only for the zone kind.
        size_t zones = 0;
    };
    const Case cases[] = {
        {"zone, with no origin and no zone", std::nullopt, "USLGB", LaneDestinationKind::Zone, zone},
        {"zone, with a matching origin and no zone", pierT, "USLGB", LaneDestinationKind::Zone, zone},
        {"zone, with a matching origin and zones to end at", pierT, "USLGB", LaneDestinationKind::Zone, std::nullopt,
         3},
        {"zone, with zones but an origin at another port", pierT, "USOAK", LaneDestinationKind::Zone,
         "Pier T is at USLGB, not USOAK. A lane\u2019s port is its origin terminal\u2019s port.", 1},
        {"no origin", std::nullopt, "USOAK", LaneDestinationKind::Facility, std::nullopt},
        {"port in lower case with blanks", pierT, "  uslgb ", LaneDestinationKind::Facility, std::nullopt},
        {"no kind chosen, same port", pierT, "USLGB", std::nullopt, std::nullopt},
        {"other port", pierT, " usoak", LaneDestinationKind::Facility,
         "Pier T is at USLGB, not USOAK. A lane\u2019s port is its origin terminal\u2019s port."},
        {"other port, no kind chosen", pierT, "USLAX", std::nullopt,
         "Pier T is at USLGB, not USLAX. A lane\u2019s port is its origin terminal\u2019s port."},
        {"origin without port", At("T1", "Pier T", ""), "USOAK", LaneDestinationKind::Facility, std::nullopt},
        {"empty port", pierT, "", LaneDestinationKind::Facility, std::nullopt},
        {"blank port", pierT, "   ", LaneDestinationKind::Facility, std::nullopt},
        {"null port", pierT, std::nullopt, LaneDestinationKind::Facility, std::nullopt},
        // The origin's code is taken as stored, so a lower-case one never matches.
        {"origin code not normalised", At("T1", "Pier T", "uslgb"), "USLGB", LaneDestinationKind::Facility,
         "Pier T is at uslgb, not USLGB. A lane\u2019s port is its origin terminal\u2019s port."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LaneRules::RouteRefusal(c.origin, c.port, c.kind, c.zones), c.expected);
    }
}

} // namespace
