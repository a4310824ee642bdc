/*
 * Checks the organization rules, the balance and archive logic, and the JSON form of
 * organizations, sites and contacts. Role and WithRoles build the inputs, the rules return a
 * changed organization, and the cases then look at both the result and the input, which has to
 * stay as it was. The wire cases compare text in full, apart from those that check how nulls are
 * read.
 */
#include "AccountingWire.h"

#include "Accounting/Application/Parties/Contact.h"
#include "Accounting/Application/Parties/Organization.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace accounting_tests;
using namespace Vantrel::Accounting::Application::Parties;

// The defaults differ from what EnableRole gives a new role ("Net 45" against "Net 30", a city
// against an empty address), so a reset can be told from a role that was kept.
PartyRole Role(PartyRoleKind kind, bool enabled, std::string_view balance = "0",
               std::string terms = "Net 45") {
    return PartyRole{.Kind = kind,
                     .IsEnabled = enabled,
                     .Status = PartyStatus::Inactive,
                     .Terms = std::move(terms),
                     .Address = Address{.City = "Newark"},
                     .Balance = Money(balance)};
}

Organization WithRoles(std::vector<PartyRole> roles, PartyStatus status = PartyStatus::Active) {
    Organization organization{.Id = "ORG-1", .Name = "Acme", .Status = status};
    organization.Roles = vt::ReadOnlyList<PartyRole>(std::move(roles));
    return organization;
}

// Keeps the order of the list, so comparing the result checks the position of the roles as well as
// their presence.
std::vector<PartyRoleKind> Kinds(const Organization& organization) {
    std::vector<PartyRoleKind> kinds;
    for (const auto& role : organization.Roles)
        kinds.push_back(role.Kind);
    return kinds;
}

TEST(OrganizationRules, EnableRole) {
    auto customer = WithRoles({Role(PartyRoleKind::Customer, true)}, PartyStatus::Inactive);
    // Already enabled: the same value back.
    auto same = OrganizationRules::EnableRole(customer, PartyRoleKind::Customer);
    EXPECT_EQ(same, customer);
    EXPECT_EQ(same.Roles, customer.Roles);

    auto both = OrganizationRules::EnableRole(customer, PartyRoleKind::Vendor);
    ASSERT_EQ(Kinds(both), (std::vector{PartyRoleKind::Customer, PartyRoleKind::Vendor}));
    const auto& vendor = both.Roles[1];
    EXPECT_TRUE(vendor.IsEnabled);
    EXPECT_EQ(vendor.Terms, "Net 30");
    EXPECT_EQ(vendor.Address, Address{});
    EXPECT_TRUE(vendor.Balance.IsZero());
    // The new role takes its status from the organization, which is Inactive here. Further down an
    // Active organization yields an Active role, although the disabled role it held was Inactive.
    EXPECT_EQ(vendor.Status, PartyStatus::Inactive);
    // The input is untouched.
    EXPECT_EQ(customer.Roles.size(), 1u);

    // Enabling a disabled role starts it afresh instead of switching the old one on: the balance
    // of 200 and the terms "Net 45" give way to zero and "Net 30", and the list still has one
    // role.
    auto disabledVendor = WithRoles({Role(PartyRoleKind::Vendor, false, "200", "Net 45")});
    auto enabled = OrganizationRules::EnableRole(disabledVendor, PartyRoleKind::Vendor);
    ASSERT_EQ(enabled.Roles.size(), 1u);
    EXPECT_EQ(enabled.Roles[0].Terms, "Net 30");
    EXPECT_TRUE(enabled.Roles[0].Balance.IsZero());
    EXPECT_EQ(enabled.Roles[0].Status, PartyStatus::Active);

    // The result puts Customer before Vendor even though Vendor came first in the input.
    auto vendorFirst = WithRoles({Role(PartyRoleKind::Vendor, true), Role(PartyRoleKind::Customer, false)});
    EXPECT_EQ(Kinds(OrganizationRules::EnableRole(vendorFirst, PartyRoleKind::Customer)),
              (std::vector{PartyRoleKind::Customer, PartyRoleKind::Vendor}));
}

TEST(OrganizationRules, StatusAndAddress) {
    auto inactive = WithRoles({Role(PartyRoleKind::Customer, true), Role(PartyRoleKind::Vendor, true)},
                              PartyStatus::Inactive);
    // Activating the organization does not reach its roles, which stay Inactive. Deactivating it,
    // checked next, does turn the roles Inactive.
    auto active = OrganizationRules::ApplyStatus(inactive, PartyStatus::Active);
    EXPECT_EQ(active.Status, PartyStatus::Active);
    EXPECT_EQ(active.Roles[0].Status, PartyStatus::Inactive);

    auto roles = std::vector{Role(PartyRoleKind::Customer, true), Role(PartyRoleKind::Vendor, true)};
    // Role builds inactive roles, so they are made Active first. Without this the check after
    // deactivation would pass even if the rule left the roles alone.
    for (auto& role : roles)
        role.Status = PartyStatus::Active;
    auto deactivated = OrganizationRules::ApplyStatus(WithRoles(roles), PartyStatus::Inactive);
    EXPECT_EQ(deactivated.Status, PartyStatus::Inactive);
    for (const auto& role : deactivated.Roles)
        EXPECT_EQ(role.Status, PartyStatus::Inactive);

    auto organization = WithRoles({Role(PartyRoleKind::Customer, true), Role(PartyRoleKind::Vendor, true)});
    organization.Address = Address{.Line1 = "1 Port Way", .City = "Elizabeth"};
    // The address goes to the named role alone: the Customer role keeps Newark, and so does the
    // Vendor role of the input.
    auto copied = OrganizationRules::CopyAddressToRole(organization, PartyRoleKind::Vendor);
    EXPECT_EQ(copied.Roles[0].Address.City, "Newark");
    EXPECT_EQ(copied.Roles[1].Address, organization.Address);
    EXPECT_EQ(organization.Roles[1].Address.City, "Newark");
}

TEST(Organization, BalancesAndArchiveRule) {
    auto organization = WithRoles(
        {Role(PartyRoleKind::Customer, true, "1250.5"), Role(PartyRoleKind::Vendor, false, "-300")});
    // The total adds magnitudes, so opposite signs do not cancel: 1250.5 + 300 = 1550.5. The
    // disabled Vendor role counts too.
    EXPECT_EQ(organization.TotalOutstanding(), Money("1550.5"));
    // The sentence keeps the sign of a balance and writes it with digit grouping and two decimals,
    // so 1250.5 becomes 1,250.50.
    EXPECT_EQ(organization.ArchiveRule(), "Settle the balance first: Customer 1,250.50, Vendor -300.00");
    EXPECT_EQ(organization.BalanceFor(PartyRoleKind::Vendor), Money("-300"));

    // Zero is judged by value, so "0.00" counts as settled. Asking for the balance of a role the
    // organization lacks gives zero, not an error.
    auto settled = WithRoles({Role(PartyRoleKind::Customer, true, "0.00")});
    EXPECT_EQ(settled.ArchiveRule(), std::nullopt);
    EXPECT_TRUE(settled.BalanceFor(PartyRoleKind::Vendor).IsZero());
}

TEST(PartiesWire, NullsBecomeEmptyValuesAndRecordsRoundTrip) {
    Organization bare{.Id = "ORG-1", .Name = "Acme", .Status = PartyStatus::Active};
    EXPECT_TRUE(bare.Roles.empty());
    EXPECT_FALSE(bare.Roles.IsNull());
    EXPECT_EQ(bare.Address, Address{});

    auto read =
        FromWire<Organization>(R"({"id":"ORG-1","name":"Acme","status":0,"address":null,"roles":null,)"
                               R"("phone":null})");
    EXPECT_EQ(read.Address, Address{});
    EXPECT_FALSE(read.Roles.IsNull());
    EXPECT_TRUE(read.Roles.empty());
    EXPECT_EQ(read.Phone, "");

    // Latitude and longitude are text on the wire, hence the quotes around their digits.
    const std::string address =
        R"({"line1":"1 Port Way","line2":"","city":"Elizabeth","state":"NJ",)"
        R"("postalCode":"07201","country":"US","latitude":"40.66","longitude":"-74.2",)"
        R"("notes":""})";
    // The last two members are computed from the roles, so they have to match the balance of
    // 1250.50, including its scale in totalOutstanding.
    const std::string organization =
        R"({"id":"ORG-1","name":"Acme","status":0,"address":)" + address +
        R"(,"roles":[{"kind":0,"isEnabled":true,"status":0,"terms":"Net 30","address":)" + address +
        R"(,"balance":1250.50}],"tradingName":"","taxId":"","phone":"","email":"",)"
        R"("totalOutstanding":1250.50,"archiveRule":"Settle the balance first: Customer 1,250.50"})";
    EXPECT_EQ(RoundTrip<Organization>(organization), organization);
    const std::string site =
        R"({"id":"S1","organizationId":"ORG-1","name":"Yard","line1":"","city":"","state":"",)"
        R"("postalCode":"","country":"","isPrimary":true,"isRetired":false})";
    EXPECT_EQ(RoundTrip<OrganizationSite>(site), site);
    const std::string siteOutcome = R"({"saved":)" + site + R"(,"refusal":null})";
    EXPECT_EQ(RoundTrip<SiteOutcome>(siteOutcome), siteOutcome);
}

TEST(Contacts, DefaultsAndWire) {
    Contact contact{.Id = "C1", .Name = "Dana", .Email = "dana@acme.test", .Phone = "555"};
    EXPECT_EQ(contact.Title, "");
    EXPECT_EQ(contact.Mobile, "");
    EXPECT_EQ(contact.ActsForCount, 0);
    EXPECT_FALSE(contact.IsArchived);
    // Name, email and phone are left out of this JSON, and the read still succeeds.
    EXPECT_EQ(FromWire<Contact>(R"({"id":"C1","title":null,"mobile":null})").Title, "");

    const std::string text = R"({"contact":{"id":"C1","name":"Dana","email":"dana@acme.test","phone":"555",)"
                             R"("title":"Dispatcher","mobile":"","actsForCount":1,"isArchived":false},)"
                             R"("links":[{"organizationId":"ORG-1","organizationName":"Acme","role":"Ops",)"
                             R"("isPrimary":true}]})";
    EXPECT_EQ(RoundTrip<ContactDetail>(text), text);
    const std::string outcome = R"({"saved":null,"refusal":"The e-mail address is taken."})";
    EXPECT_EQ(RoundTrip<ContactOutcome>(outcome), outcome);
}

} // namespace
