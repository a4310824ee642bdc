/*
 * Pins down the computed members, equality and JSON text of the organization and contact records.
 * The wire tests build a record, turn it into text with Write and compare that text whole, so
 * member order, enum numbers and escapes all count. They then parse text with Read and check the
 * members. Lists compare by identity, so a record that holds one is checked member by member after
 * a round trip.
 */
#include "WireForm.h"
#include "Ziverur/Application/ContactSummary.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/PartyContact.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"

#include "vt/json_bind.h"
#include "vt/linq.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ziverur_tests::Read;
using ziverur_tests::Write;

using namespace Vantrel::Ziverur::Application;

// TradingName, TaxId and Phone stay unset. Calls given copies of one list build records that still
// share its identity.
OrganizationSummary Maersk(vt::ReadOnlyList<OrganizationRole> roles) {
    return OrganizationSummary{.Id = "ORG-7",
                               .Name = "Maersk Line",
                               .Status = OrganizationStatus::Active,
                               .Address = OrganizationAddress{.Line1 = "Esplanaden 50", .City = "Copenhagen"},
                               .Roles = std::move(roles)};
}

TEST(PlacesOrganizations, IsVendorFollowsTheVendorRoleOnly) {
    struct Case {
        const char* name;
        vt::ReadOnlyList<OrganizationRole> roles;
        bool vendor;
    };
    // Both orders of the two roles are listed so that a check of just the first or last entry
    // would fail. A null list must answer false, like an empty one.
    const std::vector<Case> cases = {
        {"customer only", {OrganizationRole::Customer}, false},
        {"customer then vendor", {OrganizationRole::Customer, OrganizationRole::Vendor}, true},
        {"vendor then customer", {OrganizationRole::Vendor, OrganizationRole::Customer}, true},
        {"vendor only", {OrganizationRole::Vendor}, true},
        {"empty", vt::ReadOnlyList<OrganizationRole>::Empty(), false},
        {"null", nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Maersk(c.roles).IsVendor(), c.vendor) << c.name;
}

TEST(PlacesOrganizations, SummaryIsWrittenInMemberOrderWithTheComputedMemberLast) {
    auto org = Maersk({OrganizationRole::Customer, OrganizationRole::Vendor});
    org.Phone = "+45 3363 3363";
    EXPECT_EQ(
        Write(org),
        R"({"id":"ORG-7","name":"Maersk Line","status":0,)"
        R"("address":{"line1":"Esplanaden 50","line2":"","city":"Copenhagen","state":"","postalCode":"",)"
        R"("country":""},"roles":[0,1],"tradingName":null,"taxId":null,"phone":"\u002B45 3363 3363",)"
        R"("isVendor":true})");
    // Read builds a new Roles list, so comparing whole records would fail on identity;
    // SequenceEqual compares the elements.
    auto back = Read<OrganizationSummary>(Write(org));
    EXPECT_EQ(back.Address, org.Address);
    EXPECT_TRUE(vt::SequenceEqual(back.Roles, org.Roles));
    EXPECT_EQ(back.Phone, org.Phone);
}

TEST(PlacesOrganizations, ReadingIgnoresTheComputedMemberAndDefaultsTheOptionalOnes) {
    // Role 0 is Customer, so the isVendor value in the text contradicts the list, and the list
    // wins.
    auto org =
        Read<OrganizationSummary>(R"({"id":"ORG-9","name":"Acme","status":1,"roles":[0],"isVendor":true})");
    EXPECT_FALSE(org.IsVendor());
    EXPECT_EQ(org.Status, OrganizationStatus::Inactive);
    EXPECT_EQ(org.Address, OrganizationAddress{});
    EXPECT_FALSE(org.TradingName.has_value());
    EXPECT_FALSE(org.TaxId.has_value());
    EXPECT_FALSE(org.Phone.has_value());

    // An explicit null stays a null list instead of becoming an empty one, and a role given by
    // name is rejected.
    EXPECT_TRUE(Read<OrganizationSummary>(R"({"roles":null})").Roles.IsNull());
    EXPECT_THROW(Read<OrganizationSummary>(R"({"roles":["Vendor"]})"), vt::JsonException);
}

TEST(PlacesOrganizations, RolesCompareByListIdentity) {
    auto roles = vt::ReadOnlyList<OrganizationRole>{OrganizationRole::Vendor};
    EXPECT_EQ(Maersk(roles), Maersk(roles));
    EXPECT_NE(Maersk(roles), Maersk({OrganizationRole::Vendor}));
}

TEST(PlacesContacts, ContactRowTravelsWithAMissingOrganization) {
    // Organization is left unset while At still carries an id and a name; the gap must travel as
    // null and come back as no value.
    auto row = ContactRow{
        .Contact = ContactSummary{.Id = "C-1", .Name = "Ana Ruiz", .Email = "ana@example.com"},
        .At = ContactAffiliation{.OrganizationId = "ORG-gone",
                                 .OrganizationName = "Gone Ltd",
                                 .IsPrimary = true},
        .Nominations = {ContactNomination{.Record = "Q-12", .Role = "Customer"}},
    };
    auto json = Write(row);
    EXPECT_EQ(json, R"({"contact":{"id":"C-1","name":"Ana Ruiz","email":"ana@example.com","phone":"",)"
                    R"("isArchived":false},"at":{"organizationId":"ORG-gone","organizationName":"Gone Ltd",)"
                    R"("role":"","isPrimary":true},"organization":null,)"
                    R"("nominations":[{"record":"Q-12","role":"Customer"}]})");
    auto back = Read<ContactRow>(json);
    EXPECT_EQ(back.Contact, row.Contact);
    EXPECT_EQ(back.At, row.At);
    EXPECT_FALSE(back.Organization.has_value());
    ASSERT_EQ(back.Nominations.size(), 1u);
    EXPECT_EQ(back.Nominations[0], row.Nominations[0]);
}

TEST(PlacesContacts, ChoiceRecordsReadMissingTextAsEmpty) {
    EXPECT_EQ(Read<LineChoice>(R"({"organizationId":"ORG-7","name":"Maersk"})"),
              (LineChoice{.OrganizationId = "ORG-7", .Name = "Maersk", .Scac = ""}));
    // A null title gives the same record as a title that was left unset.
    EXPECT_EQ(Read<PartyContact>(R"({"id":"P1","name":"Bo","title":null})"),
              (PartyContact{.Id = "P1", .Name = "Bo"}));
    EXPECT_EQ(Write(ContactReach{.Phone = "555-0100"}), R"({"phone":"555-0100","email":""})");
    EXPECT_EQ(Write(PayeeChoice{.Id = "ORG-3", .Name = "Chassis Co"}),
              R"({"id":"ORG-3","name":"Chassis Co"})");
    EXPECT_EQ(Write(ContactChoice{.Id = "C-4", .Name = "Gate desk"}),
              R"({"id":"C-4","name":"Gate desk","title":""})");
}

} // namespace
