/*
 * Declares plain value structs and registers each with VT_RECORD, which pairs the struct with a
 * full name and the list of its members. PlatformClientJsonInfo asks by type name whether a record
 * belongs to the JSON set, so a struct added here is not read or written through it until its name
 * is declared there too. Members the platform may leave out are std::optional; the others start as
 * empty, zero or false.
 */
#pragma once

// Records of the platform API that the administration module reads and writes: the signed-in account,
// the install's environments, its security configuration and directory consent.

#include "vt/datetime.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Administration::Platform {

// Stands before MeView because MeView holds it by value inside an optional, which needs the
// complete type.
struct OrganisationView {
    std::string Id;
    std::optional<std::string> Name;
    std::optional<std::string> Reason;
};
VT_RECORD(OrganisationView, "Vantrel.Platform.Client.OrganisationView", (Id, Name, Reason), ())

// The account as the platform knows it.
struct MeView {
    std::string TenantId;
    std::optional<std::string> UserId;
    std::optional<std::string> UserName;
    // None when the answer carries no organisation, which differs from one that is present with
    // Name or Reason absent.
    std::optional<OrganisationView> Organisation;
};
VT_RECORD(MeView, "Vantrel.Platform.Client.MeView", (TenantId, UserId, UserName, Organisation), ())

struct EnvironmentSummary {
    std::string Id;
    std::string Name;
    vt::DateTime CreatedAt;
    std::optional<std::string> DataTier;
    std::optional<std::string> Type;
    std::optional<std::string> Url;
    bool UrlIsDefault = false;
    std::optional<std::string> UrlReason;
};
VT_RECORD(EnvironmentSummary, "Vantrel.Platform.Client.EnvironmentSummary",
          (Id, Name, CreatedAt, DataTier, Type, Url, UrlIsDefault, UrlReason), ())

struct SecurityConfigView {
    bool Enforcement = false;
    std::string BootstrapAdminOid;
    int64_t ConfigVersion = 0;
};
VT_RECORD(SecurityConfigView, "Vantrel.Platform.Client.SecurityConfigView",
          (Enforcement, BootstrapAdminOid, ConfigVersion), ())

// The body of a write of role enforcement.
struct EnforcementBody {
    bool Enforcement = false;
};
VT_RECORD(EnforcementBody, "Vantrel.Platform.Client.EnforcementBody", (Enforcement), ())

struct GraphPermissionView {
    std::string Permission;
    bool Granted = false;
    std::optional<std::string> Detail;
};
VT_RECORD(GraphPermissionView, "Vantrel.Platform.Client.GraphPermissionView", (Permission, Granted, Detail),
          ())

struct GraphStatusView {
    bool Enabled = false;
    bool Granted = false;
    std::optional<std::string> Detail;
    std::string ConsentUrl;
    // A permission's answer, not an OrganisationView, although MeView uses the same member name
    // for that type.
    std::optional<GraphPermissionView> Organisation;
};
VT_RECORD(GraphStatusView, "Vantrel.Platform.Client.GraphStatusView",
          (Enabled, Granted, Detail, ConsentUrl, Organisation), ())

// Records nested in client classes of the platform API that no request of this program reads yet.
struct MakerClientHealthView {
    std::string Status;
    std::string Platform;
};
VT_RECORD(MakerClientHealthView, "Vantrel.Platform.Client.MakerClient+HealthView", (Status, Platform), ())

struct MakerClientExportedChangesetView {
    std::string Id;
    std::string Name;
    int32_t Files = 0;
    int32_t Removed = 0;
};
VT_RECORD(MakerClientExportedChangesetView, "Vantrel.Platform.Client.MakerClient+ExportedChangesetView",
          (Id, Name, Files, Removed), ())

struct PlatformEnvironmentDirectoryRow {
    std::string Id;
    std::string Name;
    std::string Type;
};
VT_RECORD(PlatformEnvironmentDirectoryRow, "Vantrel.Platform.Client.PlatformEnvironmentDirectory+Row",
          (Id, Name, Type), ())

struct PlatformInstallAccessAnswer {
    std::string Role;
};
VT_RECORD(PlatformInstallAccessAnswer, "Vantrel.Platform.Client.PlatformInstallAccess+Answer", (Role), ())
} // namespace Vantrel::Administration::Platform
