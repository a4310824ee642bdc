/*
 * Derives balances and archive advice from an organization's roles, produces changed copies of
 * organizations, and binds addresses and role lists to JSON. The rule functions leave their
 * argument untouched: they build a separate vector of roles, wrap it in a new ReadOnlyList and
 * assign that to a copy, so callers must keep the returned value. EnableRole starts from NewRole's
 * defaults and then adjusts them. Both JSON readers accept null as an empty value.
 */
#include "Accounting/Application/Parties/Organization.h"

#include "vt/culture.h"
#include "vt/format.h"

#include <algorithm>
#include <vector>

namespace Vantrel::Accounting::Application::Parties {

vt::Decimal Organization::TotalOutstanding() const {
    vt::Decimal total;
    // Absolute values keep opposite balances from cancelling: 500 and -200 give 700, not 300.
    for (const auto& role : Roles)
        total += vt::Decimal::Abs(role.Balance);
    return total;
}

std::optional<std::string> Organization::ArchiveRule() const {
    std::string items;
    for (const auto& role : Roles) {
        // Settled roles are passed over, so the separator below depends on the text gathered so
        // far and not on the position in the list.
        if (role.Balance.IsZero()) continue;
        if (!items.empty()) items += ", ";
        // The figure follows the user's culture with two decimals and keeps its sign; 1234.5 reads
        // as "1,234.50" under US English.
        items += vt::EnumName(role.Kind) + " " +
                 vt::ToString(role.Balance, "N2", vt::CultureInfo::CurrentCulture());
    }
    // No text means that every role is at zero, or that there are no roles, and nothing stands in
    // the way of archiving.
    if (items.empty()) return std::nullopt;
    return "Settle the balance first: " + items;
}

vt::Decimal Organization::BalanceFor(PartyRoleKind kind) const {
    for (const auto& role : Roles) {
        // The first role of the kind answers, whether or not it is enabled. A missing role gives
        // zero, which a caller cannot tell from a settled one.
        if (role.Kind == kind) return role.Balance;
    }
    return {};
}

PartyRole OrganizationRules::NewRole(PartyRoleKind kind) {
    // The default terms are written in the form InvoiceRules::DueOn understands, giving a due date
    // 30 days after issue.
    return PartyRole{.Kind = kind,
                     .IsEnabled = true,
                     .Status = PartyStatus::Active,
                     .Terms = "Net 30",
                     .Address = {},
                     .Balance = {}};
}

Organization OrganizationRules::EnableRole(const Organization& organization, PartyRoleKind kind) {
    for (const auto& role : organization.Roles) {
        // A role already enabled ends the call with the organization as it was, so calling twice
        // does not reset its terms or address.
        if (role.Kind == kind && role.IsEnabled) return organization;
    }
    std::vector<PartyRole> roles;
    // Roles of this kind are left out here and one is added below, so the result holds exactly one
    // of it.
    for (const auto& role : organization.Roles) {
        if (role.Kind != kind) roles.push_back(role);
    }
    auto added = NewRole(kind);
    // NewRole starts as Active; taking the organization's status keeps a role added to an inactive
    // organization from being active.
    added.Status = organization.Status;
    roles.push_back(std::move(added));
    // Roles are kept in the order of the enumeration's values, so the new one takes its place by
    // kind instead of staying last. The stable sort leaves roles of equal kind in their earlier
    // order.
    std::stable_sort(roles.begin(), roles.end(), [](const PartyRole& a, const PartyRole& b) {
        return static_cast<int32_t>(a.Kind) < static_cast<int32_t>(b.Kind);
    });
    auto copy = organization;
    copy.Roles = vt::ReadOnlyList<PartyRole>(std::move(roles));
    return copy;
}

Organization OrganizationRules::ApplyStatus(const Organization& organization, PartyStatus status) {
    auto copy = organization;
    copy.Status = status;
    // Activation touches the organization alone: roles keep their own status, so one made inactive
    // earlier stays inactive. The other direction, below, reaches every role.
    if (status == PartyStatus::Active) return copy;
    std::vector<PartyRole> roles(organization.Roles.begin(), organization.Roles.end());
    for (auto& role : roles)
        role.Status = PartyStatus::Inactive;
    copy.Roles = vt::ReadOnlyList<PartyRole>(std::move(roles));
    return copy;
}

Organization OrganizationRules::CopyAddressToRole(const Organization& organization, PartyRoleKind kind) {
    std::vector<PartyRole> roles(organization.Roles.begin(), organization.Roles.end());
    for (auto& role : roles) {
        // Only the address changes, and for a disabled role as well. When no role has this kind,
        // the result carries the same roles as the argument.
        if (role.Kind == kind) role.Address = organization.Address;
    }
    auto copy = organization;
    copy.Roles = vt::ReadOnlyList<PartyRole>(std::move(roles));
    return copy;
}

} // namespace Vantrel::Accounting::Application::Parties

namespace {
using Vantrel::Accounting::Application::Parties::Address;
using Vantrel::Accounting::Application::Parties::PartyRole;
} // namespace

void vt::json::Converter<Address>::Write(vt::json::Writer& writer, const Address& value,
                                         const vt::json::SerializerOptions& options) {
    vt::json::detail::WriteRecord(writer, value, options);
}

Address vt::json::Converter<Address>::Read(const vt::json::Value& json,
                                           const vt::json::SerializerOptions& options) {
    // Null is answered before the record reader is called and gives an address with its default
    // fields.
    if (json.IsNull()) return {};
    vt::json::detail::Path root;
    return vt::json::detail::ReadRecord<Address>(json, options, root);
}

void vt::json::Converter<vt::ReadOnlyList<PartyRole>>::Write(vt::json::Writer& writer, const Roles& value,
                                                             const vt::json::SerializerOptions& options) {
    vt::json::detail::WriteList(writer, value.Vector(), options);
}

vt::json::Converter<vt::ReadOnlyList<PartyRole>>::Roles
vt::json::Converter<vt::ReadOnlyList<PartyRole>>::Read(const vt::json::Value& json,
                                                       const vt::json::SerializerOptions& options) {
    // Null stands for no roles, while any other value that is not an array throws instead of
    // passing for an empty list.
    if (json.IsNull()) return Roles::Empty();
    if (json.ValueKind() != vt::json::JsonValueKind::Array)
        throw vt::JsonException("The JSON value could not be converted to a list of party roles.");
    vt::json::detail::Path root;
    return Roles(vt::json::detail::ReadList<PartyRole>(json, options, root));
}
