#pragma once

// Organisations: the companies the books deal with as customers, vendors or both, with their address,
// their roles and their sites.

#include "vt/collections.h"
#include "vt/decimal.h"
#include "vt/enum.h"
#include "vt/json_bind.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Accounting::Application::Parties {

VT_DEFINE_ENUM(PartyStatus, int32_t, "Vantrel.Accounting.Application.Parties.PartyStatus", (Active, Inactive))

VT_DEFINE_ENUM(PartyRoleKind, int32_t, "Vantrel.Accounting.Application.Parties.PartyRoleKind",
               (Customer, Vendor))

// Which parties a roster shows.
VT_DEFINE_ENUM(PartyShown, int32_t, "Vantrel.Accounting.Application.Parties.PartyShown",
               (All, Active, Archived))

// Nine texts, never null; the empty address has all nine empty. Latitude and longitude are text.
struct Address {
    std::string Line1;
    std::string Line2;
    std::string City;
    std::string State;
    std::string PostalCode;
    std::string Country;
    std::string Latitude;
    std::string Longitude;
    std::string Notes;
};
VT_RECORD(Address, "Vantrel.Accounting.Application.Parties.Address",
          (Line1, Line2, City, State, PostalCode, Country, Latitude, Longitude, Notes), ())

// The organisation acting in one role.
struct PartyRole {
    PartyRoleKind Kind = PartyRoleKind::Customer;
    bool IsEnabled = false;
    // The role's own status.
    PartyStatus Status = PartyStatus::Active;
    // Payment terms, in the forms InvoiceRules::DueOn reads.
    std::string Terms;
    Parties::Address Address;
    // As the install reports it; may be negative.
    vt::Decimal Balance;
};
VT_RECORD(PartyRole, "Vantrel.Accounting.Application.Parties.PartyRole",
          (Kind, IsEnabled, Status, Terms, Address, Balance), ())

struct Organization {
    std::string Id;
    std::string Name;
    PartyStatus Status = PartyStatus::Active;
    // Set after construction; a null address reads as the empty address.
    Parties::Address Address;
    // Set after construction; never null: a null list reads as an empty one.
    vt::ReadOnlyList<PartyRole> Roles = vt::ReadOnlyList<PartyRole>::Empty();
    std::string TradingName;
    std::string TaxId;
    std::string Phone;
    std::string Email;

    // The sum of the absolute balances of every role, enabled or not.
    vt::Decimal TotalOutstanding() const;
    // Why the organisation cannot be archived ("Settle the balance first: Customer 1,250.50, ...");
    // none when no role has a balance.
    std::optional<std::string> ArchiveRule() const;
    // The balance of the first role of that kind, enabled or not; 0 when there is none.
    vt::Decimal BalanceFor(PartyRoleKind kind) const;
};
VT_RECORD(Organization, "Vantrel.Accounting.Application.Parties.Organization",
          (Id, Name, Status, Address, Roles, TradingName, TaxId, Phone, Email),
          (TotalOutstanding, ArchiveRule))

// A place that belongs to an organisation.
struct OrganizationSite {
    std::string Id;
    std::string OrganizationId;
    std::string Name;
    std::string Line1;
    std::string City;
    std::string State;
    std::string PostalCode;
    std::string Country;
    bool IsPrimary = false;
    bool IsRetired = false;
};
VT_RECORD(OrganizationSite, "Vantrel.Accounting.Application.Parties.OrganizationSite",
          (Id, OrganizationId, Name, Line1, City, State, PostalCode, Country, IsPrimary, IsRetired), ())

// The answer to storing a site.
struct SiteOutcome {
    std::optional<OrganizationSite> Saved;
    std::optional<std::string> Refusal;
};
VT_RECORD(SiteOutcome, "Vantrel.Accounting.Application.Parties.SiteOutcome", (Saved, Refusal), ())

// What the organisation editor does to an organisation before it is saved. Each answers a new value
// and leaves its input untouched.
class OrganizationRules final {
public:
    OrganizationRules() = delete;

    // Enabled, active, "Net 30", the empty address and a zero balance.
    static PartyRole NewRole(PartyRoleKind kind);
    // Unchanged when a role of that kind is enabled; otherwise the roles of that kind give way to a
    // new one with the organisation's status, and the roles are ordered customer before vendor.
    static Organization EnableRole(const Organization& organization, PartyRoleKind kind);
    // Active leaves the roles alone; any other status makes every role inactive.
    static Organization ApplyStatus(const Organization& organization, PartyStatus status);
    // Every role of that kind takes the organisation's address.
    static Organization CopyAddressToRole(const Organization& organization, PartyRoleKind kind);
};

} // namespace Vantrel::Accounting::Application::Parties

// An address or a role list given as null reads as the empty one.
template <> struct vt::json::Converter<Vantrel::Accounting::Application::Parties::Address> {
    static void Write(vt::json::Writer& writer,
                      const Vantrel::Accounting::Application::Parties::Address& value,
                      const vt::json::SerializerOptions& options);
    static Vantrel::Accounting::Application::Parties::Address
    Read(const vt::json::Value& json, const vt::json::SerializerOptions& options);
};
template <>
struct vt::json::Converter<vt::ReadOnlyList<Vantrel::Accounting::Application::Parties::PartyRole>> {
    using Roles = vt::ReadOnlyList<Vantrel::Accounting::Application::Parties::PartyRole>;
    static void Write(vt::json::Writer& writer, const Roles& value,
                      const vt::json::SerializerOptions& options);
    static Roles Read(const vt::json::Value& json, const vt::json::SerializerOptions& options);
};
