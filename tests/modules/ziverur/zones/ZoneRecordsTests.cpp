/*
 * Checks the zone records in three respects: the members they compute, how they compare, and how
 * they look as JSON. The computed members depend only on the stored fields, so the JSON tests feed
 * in contradicting or missing values and expect the stored fields to win. Whole JSON strings are
 * compared, which makes member order, escaping and written nulls part of the contract.
 */
#include "WireForm.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"
#include "Ziverur/Application/Zone.h"
#include "Ziverur/Application/ZoneListing.h"

#include "vt/json_bind.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ziverur_tests::Read;
using ziverur_tests::Write;

using namespace Vantrel::Ziverur::Application;

TEST(ZoneRecords, ComputedMembers) {
    EXPECT_FALSE(Zone{.Kind = ZoneKind::Zone}.IsFallback());
    EXPECT_FALSE(Zone{.Kind = ZoneKind::Override}.IsFallback());
    EXPECT_TRUE(Zone{.Kind = ZoneKind::Fallback}.IsFallback());

    // A membership is open when it has no end date at all; today's date plays no part.
    EXPECT_TRUE(ZoneMembership{.ValidFrom = vt::DateOnly(2025, 1, 1)}.IsOpen());
    // Any end counts, even one far in the future.
    EXPECT_FALSE((ZoneMembership{.ValidFrom = vt::DateOnly(2025, 1, 1), .ValidTo = vt::DateOnly(9999, 12, 31)}
                      .IsOpen()));

    EXPECT_EQ(ZoneRow{}.OpenCodes(), 0);
    EXPECT_EQ(ZoneRow{.Codes = vt::ReadOnlyList<ZoneMembership>::Empty()}.OpenCodes(), 0);
    // The count covers each entry in the list, including the one that ends on 2025-06-01, so the
    // result is 2. A null or an empty list gives 0.
    EXPECT_EQ((ZoneRow{.Codes = {ZoneMembership{.PostalCode = "90802"},
                                 ZoneMembership{.PostalCode = "90803", .ValidTo = vt::DateOnly(2025, 6, 1)}}}
                   .OpenCodes()),
              2);
}

// Two rows are equal only if they refer to the same list. Rows copied from one list match, but a
// separately built list with equal items does not, so a comparison of rows cannot be used to tell
// whether their codes have the same content.
TEST(ZoneRecords, ListMembersCompareByIdentity) {
    const Zone north{.Id = "Z1", .Name = "North"};
    const auto codes =
        vt::ReadOnlyList<ZoneMembership>({ZoneMembership{.ZoneId = "Z1", .PostalCode = "90802"}});
    const auto sameItems =
        vt::ReadOnlyList<ZoneMembership>({ZoneMembership{.ZoneId = "Z1", .PostalCode = "90802"}});
    const ZoneRow row{.Zone = north, .Codes = codes, .Lanes = 2};
    EXPECT_EQ(row, (ZoneRow{.Zone = north, .Codes = codes, .Lanes = 2}));
    EXPECT_NE(row, (ZoneRow{.Zone = north, .Codes = sameItems, .Lanes = 2}));
    EXPECT_NE(row, (ZoneRow{.Zone = north, .Codes = codes, .Lanes = 3}));
}

TEST(ZoneRecords, WireFormWithDefaultsAndComputedMembers) {
    const Zone zone{.Id = "Z1",
                    .Name = "North",
                    .Kind = ZoneKind::Fallback,
                    .LinkedPlaceId = "USLGB",
                    .Created = vt::DateOnly(2025, 3, 4),
                    .Basis = "port <drayage>"};
    const std::string json = Write(zone);
    EXPECT_EQ(json, R"({"id":"Z1","name":"North","kind":2,"linkedPlaceId":"USLGB","created":"2025-03-04",)"
                    R"("basis":"port \u003Cdrayage\u003E","isFallback":true})");
    EXPECT_EQ(Read<Zone>(json), zone);

    // Missing members take their declared defaults; a computed member on the wire is never read.
    const auto sparse = Read<Zone>(R"({"id":"Z2","name":"East","isFallback":true})");
    // The input claims isFallback but gives no kind. The kind takes its default, Zone, and
    // IsFallback() follows the kind, so it returns false.
    EXPECT_EQ(sparse, (Zone{.Id = "Z2", .Name = "East"}));
    EXPECT_EQ(sparse.Kind, ZoneKind::Zone);
    EXPECT_FALSE(sparse.IsFallback());
    EXPECT_EQ(sparse.Basis, "");

    EXPECT_EQ(
        Write(ZoneMembership{.ZoneId = "Z1", .PostalCode = "90802", .ValidFrom = vt::DateOnly(2025, 1, 2)}),
        R"({"zoneId":"Z1","postalCode":"90802","validFrom":"2025-01-02","validTo":null,"isOpen":true})");
}

// The outcome has two optional members: a refused edit has the sentence and no zone, a successful
// one the zone and no sentence. Writing keeps the unused member as an explicit null.
TEST(ZoneRecords, RefusedEditCarriesOnlyTheSentence) {
    const auto refused = Read<ZoneSaved>(R"({"zone":null,"refusal":"Name is taken."})");
    EXPECT_FALSE(refused.Zone.has_value());
    EXPECT_EQ(refused.Refusal, "Name is taken.");
    EXPECT_EQ(Write(ZoneSaved{.Zone = Zone{.Id = "Z1", .Name = "North"}}),
              R"({"zone":{"id":"Z1","name":"North","kind":0,"linkedPlaceId":null,"created":null,"basis":"",)"
              R"("isFallback":false},"refusal":null})");

    const auto listing = Read<ZoneListing>(R"({"rows":[],"heldCodes":4,"overlappingCodes":["90802"]})");
    EXPECT_TRUE(listing.Rows.empty());
    // An empty array on the wire becomes an empty list, which is distinct from a null one.
    EXPECT_FALSE(listing.Rows.IsNull());
    EXPECT_EQ(listing.HeldCodes, 4);
    // Must hold before the indexing below, so a wrong size ends the test here.
    ASSERT_EQ(listing.OverlappingCodes.size(), 1u);
    EXPECT_EQ(listing.OverlappingCodes[0], "90802");
}

} // namespace
