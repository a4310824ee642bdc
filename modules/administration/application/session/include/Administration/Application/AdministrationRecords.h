#pragma once

// The administration module's value records: environments, security, consent, the signed-in account
// and the outcome of opening the session.

#include "Administration/Application/PlatformAnswer.h"

#include "vt/collections.h"
#include "vt/datetime.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Administration::Application {

VT_DEFINE_ENUM(AdministrationEdition, int32_t, "Vantrel.Administration.Application.AdministrationEdition",
               (Customer, Factory))

VT_DEFINE_ENUM(SessionMode, int32_t, "Vantrel.Administration.Application.SessionMode",
               (NoEdition, Locked, Open))

VT_DEFINE_ENUM(EnvironmentType, int32_t, "Vantrel.Administration.Application.EnvironmentType",
               (Dev, Stg, Uat, Prod, Unknown))

// The edition the module was registered for.
struct AdministrationOptions {
    static constexpr std::string_view FullName = "Vantrel.Administration.Application.AdministrationOptions";
    AdministrationEdition Edition{};
};

struct AdminEnvironment {
    std::string Id;
    std::string Name;
    EnvironmentType Type{};
    vt::DateTime CreatedAt;
    std::string DataTier;
    std::optional<std::string> Url;
    // The address is the hosting default rather than one of the install's own.
    bool UrlIsDefault = false;
    // Why no address is recorded.
    std::optional<std::string> UrlReason;
};
VT_RECORD(AdminEnvironment, "Vantrel.Administration.Application.AdminEnvironment",
          (Id, Name, Type, CreatedAt, DataTier, Url, UrlIsDefault, UrlReason), ())

struct SecurityState {
    bool Enforcement = false;
    std::string BootstrapAdminOid;
    int64_t ConfigVersion = 0;
};
VT_RECORD(SecurityState, "Vantrel.Administration.Application.SecurityState",
          (Enforcement, BootstrapAdminOid, ConfigVersion), ())

struct GraphConsent {
    bool Enabled = false;
    bool Granted = false;
    std::string Detail;
    std::string ConsentUrl;
};
VT_RECORD(GraphConsent, "Vantrel.Administration.Application.GraphConsent",
          (Enabled, Granted, Detail, ConsentUrl), ())

struct AdminOrganisation {
    std::string Id;
    std::optional<std::string> Name;
    // Why the name was not read.
    std::optional<std::string> Reason;
};
VT_RECORD(AdminOrganisation, "Vantrel.Administration.Application.AdminOrganisation", (Id, Name, Reason), ())

struct SignedInAccount {
    std::string UserName;
    std::string TenantId;
    std::optional<AdminOrganisation> Organisation;
};
VT_RECORD(SignedInAccount, "Vantrel.Administration.Application.SignedInAccount",
          (UserName, TenantId, Organisation), ())

struct SessionState {
    SessionMode Mode{};
    PlatformReach Reach{};
    // Present exactly when the mode is not NoEdition.
    std::optional<AdministrationEdition> Edition;
    // The platform's base address; none when no platform is bound.
    std::optional<std::string> Address;
    std::optional<std::string> Account;
    vt::DateTimeOffset AttemptedAt;
    std::optional<std::string> Detail;
    std::optional<AdminOrganisation> Organisation;
};
VT_RECORD(SessionState, "Vantrel.Administration.Application.SessionState",
          (Mode, Reach, Edition, Address, Account, AttemptedAt, Detail, Organisation), ())

struct SecurityOverview {
    PlatformAnswer<std::optional<SecurityState>> Config;
    PlatformAnswer<std::optional<GraphConsent>> Consent;

    // "Enforcement on · Graph consent granted" and the like; "unknown" for a part not answered.
    std::string Summary() const;
    friend bool operator==(const SecurityOverview& a, const SecurityOverview& b) {
        return a.Config == b.Config && a.Consent == b.Consent;
    }
};

} // namespace Vantrel::Administration::Application
