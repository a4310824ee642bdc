/*
 * Plain data carriers for the platform API, each a struct followed by a macro that ties it to a
 * full name and a list of its members. Those full names are what IsPlatformRecordName and
 * IsPlatformListName look up, so a record's name here and its entry in PlatformClient.cpp have to
 * change together. Optional members keep "not given" apart from empty text or zero, while numbers
 * and flags start at zero and false. Records nested by value must be declared before the ones that
 * hold them.
 */
#pragma once

// Records of the platform API beyond what the administration module reads: environments, teams,
// business units and role assignments, maker preferences, apps and
// their versions, solutions and their files, change sets and schema plans, connectors and data
// connections, releases, products, packages, channel keys, adoption and updates. Two of them hold a
// credential (a connector's secret, a minted channel key); their printed forms leave its value out.

#include "vt/collections.h"
#include "vt/datetime.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace Vantrel::Administration::Platform {

// A new field has to be added both to the struct and to the macro's member list, since the macro
// knows just the members it is given.
struct CreateEnvironmentBody {
    std::string Name;
    // Optional, so a request can leave the type out; Name has no such state and is empty text
    // until it is set.
    std::optional<std::string> Type;
    std::optional<std::string> DefaultUrl;
};
// The text uses the prefix "Vantrel.Platform.Client.", not this C++ namespace. The lookup cuts
// that prefix off and searches for the rest, here "CreateEnvironmentBody".
VT_RECORD(CreateEnvironmentBody, "Vantrel.Platform.Client.CreateEnvironmentBody", (Name, Type, DefaultUrl),
          ())

struct UrlBody {
    std::optional<std::string> Url;
};
VT_RECORD(UrlBody, "Vantrel.Platform.Client.UrlBody", (Url), ())

struct InstallRoleBody {
    std::string Oid;
    std::string Tid;
    // A ReadOnlyList can be null as well as empty, which is why ListEnvironmentsAsync tests
    // IsNull; keep the two cases apart when reading list members.
    vt::ReadOnlyList<std::string> Groups;
    // Given a value because a bool without one would be indeterminate in a record declared without
    // braces. The same holds for the other flags and numbers below.
    bool Overage = false;
};
VT_RECORD(InstallRoleBody, "Vantrel.Platform.Client.InstallRoleBody", (Oid, Tid, Groups, Overage), ())

struct TeamView {
    std::string Id;
    std::string Name;
    std::string BusinessUnitId;
    std::string EntraGroupId;
};
// Also in the table of lists, so renaming it means changing both tables.
VT_RECORD(TeamView, "Vantrel.Platform.Client.TeamView", (Id, Name, BusinessUnitId, EntraGroupId), ())

struct CreateTeamBody {
    std::string Name;
    std::string EntraGroupId;
    // May be left out when creating a team, while TeamView carries a plain string for it.
    std::optional<std::string> BusinessUnitId;
};
VT_RECORD(CreateTeamBody, "Vantrel.Platform.Client.CreateTeamBody", (Name, EntraGroupId, BusinessUnitId), ())

struct BusinessUnitView {
    std::string Id;
    std::string Name;
    // nullopt says that no parent is given, which is not the same as an empty id.
    std::optional<std::string> ParentId;
    vt::ReadOnlyList<std::string> Path;
};
VT_RECORD(BusinessUnitView, "Vantrel.Platform.Client.BusinessUnitView", (Id, Name, ParentId, Path), ())

struct CreateBusinessUnitBody {
    std::string Name;
    std::optional<std::string> ParentId;
};
VT_RECORD(CreateBusinessUnitBody, "Vantrel.Platform.Client.CreateBusinessUnitBody", (Name, ParentId), ())

struct RoleRefView {
    // The one member that has no "not given" state. Nothing in the type ties Kind to which of
    // Name, AppId and RoleId are set, so code that reads a role must test each of them.
    std::string Kind;
    std::optional<std::string> Name;
    std::optional<std::string> AppId;
    std::optional<std::string> RoleId;
};
VT_RECORD(RoleRefView, "Vantrel.Platform.Client.RoleRefView", (Kind, Name, AppId, RoleId), ())

struct AssignBody {
    std::string TeamId;
    // Without a value the assignment names no environment; do not replace that with empty text,
    // which would be sent as a value.
    std::optional<std::string> EnvironmentId;
    RoleRefView Role;
};
VT_RECORD(AssignBody, "Vantrel.Platform.Client.AssignBody", (TeamId, EnvironmentId, Role), ())

struct AssignmentView {
    std::string Id;
    std::string TeamId;
    std::optional<std::string> EnvironmentId;
    // The fields are those of AssignBody plus an Id. The role is held by value, so copying the
    // assignment copies it too.
    RoleRefView Role;
};
VT_RECORD(AssignmentView, "Vantrel.Platform.Client.AssignmentView", (Id, TeamId, EnvironmentId, Role), ())

struct EnvironmentGrantView {
    std::string TeamId;
    std::string EnvironmentId;
    bool Granted = false;
};
VT_RECORD(EnvironmentGrantView, "Vantrel.Platform.Client.EnvironmentGrantView",
          (TeamId, EnvironmentId, Granted), ())

struct EnvironmentRevokeView {
    std::string TeamId;
    std::string EnvironmentId;
    // A 64-bit number, not a flag like Granted above or Revoked in ChannelKeyRow.
    int64_t Revoked = 0;
};
VT_RECORD(EnvironmentRevokeView, "Vantrel.Platform.Client.EnvironmentRevokeView",
          (TeamId, EnvironmentId, Revoked), ())

struct NameBody {
    // Optional here, while the create bodies have a plain Name, so this body can be built without
    // a name.
    std::optional<std::string> Name;
};
VT_RECORD(NameBody, "Vantrel.Platform.Client.NameBody", (Name), ())

struct EmptyBody {};
// Has no members, yet it is still registered by name and listed in the table, so it goes through
// the same lookup as the other bodies.
VT_RECORD(EmptyBody, "Vantrel.Platform.Client.EmptyBody", (), ())

struct MakerPreferencesView {
    std::optional<std::string> LastEnvironmentId;
    vt::ReadOnlyList<std::string> RecentSolutions;
};
VT_RECORD(MakerPreferencesView, "Vantrel.Platform.Client.MakerPreferencesView",
          (LastEnvironmentId, RecentSolutions), ())

struct AppView {
    std::string Id;
    std::string Name;
    std::string EnvironmentId;
    // An app can come without a published version; test this before using it as an id.
    std::optional<std::string> CurrentPublishedVersionId;
};
VT_RECORD(AppView, "Vantrel.Platform.Client.AppView", (Id, Name, EnvironmentId, CurrentPublishedVersionId),
          ())

struct AppSummary {
    std::string Id;
    std::string Name;
    std::string EnvironmentId;
    std::optional<std::string> CurrentPublishedVersionId;
};
// Has the same four fields as AppView and AppRow, but they are separate types and do not convert
// into each other. AppSummary and AppRow are declared as lists too, AppView is not.
VT_RECORD(AppSummary, "Vantrel.Platform.Client.AppSummary",
          (Id, Name, EnvironmentId, CurrentPublishedVersionId), ())

struct AppRow {
    std::string Id;
    std::string Name;
    std::string EnvironmentId;
    std::optional<std::string> CurrentPublishedVersionId;
};
VT_RECORD(AppRow, "Vantrel.Platform.Client.AppRow", (Id, Name, EnvironmentId, CurrentPublishedVersionId), ())

struct CreateAppBody {
    std::string Name;
    std::string EnvironmentId;
};
VT_RECORD(CreateAppBody, "Vantrel.Platform.Client.CreateAppBody", (Name, EnvironmentId), ())

struct CreatedAppView {
    std::string Id;
    std::string EnvironmentId;
    std::string Name;
};
// EnvironmentId comes before Name here, the other way round from AppView. Both are strings, so the
// compiler does not catch a mix-up: {"a1", "Orders", "env1"} fits both, but here it puts "Orders"
// in EnvironmentId. Name the members when initialising.
VT_RECORD(CreatedAppView, "Vantrel.Platform.Client.CreatedAppView", (Id, EnvironmentId, Name), ())

struct PublishedVersionView {
    std::string Id;
    int32_t Number = 0;
    // A plain value, so unlike CreatedBy it cannot show that the time is missing.
    vt::DateTime CreatedAt;
    std::optional<std::string> CreatedBy;
};
VT_RECORD(PublishedVersionView, "Vantrel.Platform.Client.PublishedVersionView",
          (Id, Number, CreatedAt, CreatedBy), ())

struct VersionSummary {
    std::string Id;
    int32_t Number = 0;
    vt::DateTime CreatedAt;
    std::optional<std::string> CreatedBy;
};
VT_RECORD(VersionSummary, "Vantrel.Platform.Client.VersionSummary", (Id, Number, CreatedAt, CreatedBy), ())

struct PlatformSolutionView {
    std::string Id;
    std::string Name;
    vt::DateTime CreatedAt;
    vt::DateTime UpdatedAt;
    std::optional<std::string> UpdatedBy;
};
VT_RECORD(PlatformSolutionView, "Vantrel.Platform.Client.PlatformSolutionView",
          (Id, Name, CreatedAt, UpdatedAt, UpdatedBy), ())

struct WorkspaceView {
    std::string Slug;
    std::string Name;
    vt::DateTime CreatedAt;
    // A workspace need not belong to a solution; Slug and Name are there either way.
    std::optional<std::string> SolutionId;
    vt::ReadOnlyList<std::string> Apps;
};
VT_RECORD(WorkspaceView, "Vantrel.Platform.Client.WorkspaceView", (Slug, Name, CreatedAt, SolutionId, Apps),
          ())

struct SolutionFileView {
    std::string Path;
    std::string Content;
    int32_t Rev = 0;
    vt::DateTime UpdatedAt;
    std::optional<std::string> UpdatedBy;
};
VT_RECORD(SolutionFileView, "Vantrel.Platform.Client.SolutionFileView",
          (Path, Content, Rev, UpdatedAt, UpdatedBy), ())

struct FilesBody {
    // A map holds one entry per key, so the same key cannot be sent with two contents.
    vt::ReadOnlyMap<std::string, std::string> Files;
};
VT_RECORD(FilesBody, "Vantrel.Platform.Client.FilesBody", (Files), ())

struct PutFileBody {
    std::string Content;
    // nullopt says that no base revision is stated. That differs from 0, which is a number like
    // any other and also what Rev in SolutionFileView starts with.
    std::optional<int32_t> BaseRev;
};
VT_RECORD(PutFileBody, "Vantrel.Platform.Client.PutFileBody", (Content, BaseRev), ())

struct ExportChangesetBody {
    std::string Name;
    vt::ReadOnlyMap<std::string, std::string> Files;
};
VT_RECORD(ExportChangesetBody, "Vantrel.Platform.Client.ExportChangesetBody", (Name, Files), ())

struct ChangesetRow {
    std::string Id;
    std::string AppId;
    std::string Name;
    std::string Status;
    // A number here, whereas Files in ExportChangesetBody is the map of the files themselves.
    int32_t Files = 0;
    int32_t Removed = 0;
    vt::DateTime CreatedAt;
    std::optional<std::string> CreatedBy;
};
VT_RECORD(ChangesetRow, "Vantrel.Platform.Client.ChangesetRow",
          (Id, AppId, Name, Status, Files, Removed, CreatedAt, CreatedBy), ())

struct RollupBody {
    std::string AppId;
    vt::ReadOnlyList<std::string> ChangesetIds;
};
VT_RECORD(RollupBody, "Vantrel.Platform.Client.RollupBody", (AppId, ChangesetIds), ())

struct RollupResultView {
    // The version appears twice, as a number here and as an id in VersionId; the requests that
    // take a VersionId want the text.
    int32_t Version = 0;
    std::string VersionId;
    std::string StagingEnvironment;
    int32_t RolledUp = 0;
    vt::ReadOnlyList<std::string> Warnings;
};
VT_RECORD(RollupResultView, "Vantrel.Platform.Client.RollupResultView",
          (Version, VersionId, StagingEnvironment, RolledUp, Warnings), ())

struct PromoteBody {
    std::string ToEnvironmentId;
    std::optional<std::string> VersionId;
    // Starts as false, so a caller who wants a trial run has to set it.
    bool DryRun = false;
};
VT_RECORD(PromoteBody, "Vantrel.Platform.Client.PromoteBody", (ToEnvironmentId, VersionId, DryRun), ())

struct SchemaIndexPlanView {
    std::string Collection;
    std::string Name;
    // A list keeps its order, so the fields of a compound index stay in the order given.
    vt::ReadOnlyList<std::string> Fields;
    bool Unique = false;
};
VT_RECORD(SchemaIndexPlanView, "Vantrel.Platform.Client.SchemaIndexPlanView",
          (Collection, Name, Fields, Unique), ())

struct SchemaEntityDiffView {
    std::string Entity;
    bool IsNew = false;
    vt::ReadOnlyList<std::string> AttributesAdded;
    vt::ReadOnlyList<std::string> AttributesRemoved;
    // Kept apart from Renames below: the two lists are independent, and an entry in one says
    // nothing about the other.
    vt::ReadOnlyList<std::string> SuspectedRenames;
    bool OwnershipNewlyEnabled = false;
    vt::ReadOnlyList<std::string> Renames;
};
VT_RECORD(SchemaEntityDiffView, "Vantrel.Platform.Client.SchemaEntityDiffView",
          (Entity, IsNew, AttributesAdded, AttributesRemoved, SuspectedRenames, OwnershipNewlyEnabled,
           Renames),
          ())

struct SchemaPlanView {
    // This plan is part of three answers, PromoteResultView, ReleaseAppResult and
    // ProductUpdateResult, so a change to its members reaches all of them.
    vt::ReadOnlyList<std::string> CollectionsToCreate;
    vt::ReadOnlyList<SchemaIndexPlanView> IndexesToEnsure;
    vt::ReadOnlyList<SchemaEntityDiffView> Entities;
    vt::ReadOnlyList<std::string> EntitiesRemoved;
    vt::ReadOnlyList<std::string> Warnings;
};
VT_RECORD(SchemaPlanView, "Vantrel.Platform.Client.SchemaPlanView",
          (CollectionsToCreate, IndexesToEnsure, Entities, EntitiesRemoved, Warnings), ())

struct PromoteResultView {
    bool DryRun = false;
    int32_t Version = 0;
    // Optional here, but a plain string in ReleasePromoteResult, so code shared by the two has to
    // handle the missing case.
    std::optional<std::string> ToEnvironment;
    // Held by value, so it is there for a dry run and a real one alike; read DryRun to tell which
    // the plan belongs to.
    SchemaPlanView Plan;
};
VT_RECORD(PromoteResultView, "Vantrel.Platform.Client.PromoteResultView",
          (DryRun, Version, ToEnvironment, Plan), ())

struct EntityContentView {
    std::string Name;
    // Just a number, while SchemaEntityDiffView lists attributes by name.
    int32_t Attributes = 0;
    vt::ReadOnlyList<std::string> Lists;
    std::string Ownership;
};
VT_RECORD(EntityContentView, "Vantrel.Platform.Client.EntityContentView",
          (Name, Attributes, Lists, Ownership), ())

struct AppContentsView {
    std::string App;
    std::string AppId;
    // nullopt means no version is given; treating it as 0 would lose that difference.
    std::optional<int32_t> Version;
    vt::ReadOnlyList<std::string> Forms;
    vt::ReadOnlyList<EntityContentView> Entities;
    vt::ReadOnlyList<std::string> Roles;
    vt::ReadOnlyList<std::string> Connectors;
};
VT_RECORD(AppContentsView, "Vantrel.Platform.Client.AppContentsView",
          (App, AppId, Version, Forms, Entities, Roles, Connectors), ())

struct ConnectorConfigInfo {
    // This record has no member for the secret, so reading a connector's settings cannot bring the
    // credential back.
    bool Configured = false;
    std::optional<std::string> BaseUrl;
    std::optional<std::string> AuthHeaderName;
};
VT_RECORD(ConnectorConfigInfo, "Vantrel.Platform.Client.ConnectorConfigInfo",
          (Configured, BaseUrl, AuthHeaderName), ())

struct SetConnectorBody {
    std::string BaseUrl;
    std::optional<std::string> AuthHeaderName;
    std::string Secret;
};
// This macro leaves the printed form to the ToString below. Secret stays in the member list, so it
// is still part of the record itself; just the text hides it.
VT_RECORD_OWN_TEXT(SetConnectorBody, "Vantrel.Platform.Client.SetConnectorBody",
                   (BaseUrl, AuthHeaderName, Secret), ())
// The credential is shown as "***".
inline std::string ToString(const SetConnectorBody& record) {
    // Masks a copy, so the caller's record keeps the real secret for sending. The mask has a fixed
    // length and replaces an empty secret too, so the text shows neither its length nor whether it
    // was set.
    auto shown = record;
    shown.Secret = "***";
    return vt::RecordToString(shown);
}

// Status, Ok, Body and Error are independent members: the type does not stop Body and Error from
// both being set or both missing, so test each before use.
struct ConnectorInvokeResult {
    int32_t Status = 0;
    bool Ok = false;
    std::optional<std::string> Body;
    std::optional<std::string> Error;
};
VT_RECORD(ConnectorInvokeResult, "Vantrel.Platform.Client.ConnectorInvokeResult", (Status, Ok, Body, Error),
          ())

struct DataConnectionInfo {
    bool Configured = false;
    std::optional<std::string> Database;
};
VT_RECORD(DataConnectionInfo, "Vantrel.Platform.Client.DataConnectionInfo", (Configured, Database), ())

struct ReleaseEntryView {
    std::string AppId;
    std::string AppName;
    std::string VersionId;
    int32_t VersionNumber = 0;
};
VT_RECORD(ReleaseEntryView, "Vantrel.Platform.Client.ReleaseEntryView",
          (AppId, AppName, VersionId, VersionNumber), ())

struct ReleaseView {
    std::string Id;
    int32_t Number = 0;
    std::optional<std::string> Name;
    // Each entry pins one app to one version, by id and by number.
    vt::ReadOnlyList<ReleaseEntryView> Entries;
    vt::DateTime CreatedAt;
    std::optional<std::string> CreatedBy;
};
VT_RECORD(ReleaseView, "Vantrel.Platform.Client.ReleaseView",
          (Id, Number, Name, Entries, CreatedAt, CreatedBy), ())

struct PromoteReleaseBody {
    std::string ToEnvironmentId;
    // Unlike PromoteBody there is no VersionId here, as the versions are those in the release's
    // entries.
    bool DryRun = false;
};
VT_RECORD(PromoteReleaseBody, "Vantrel.Platform.Client.PromoteReleaseBody", (ToEnvironmentId, DryRun), ())

struct ReleaseAppResult {
    std::string App;
    std::string AppId;
    int32_t Version = 0;
    SchemaPlanView Plan;
};
VT_RECORD(ReleaseAppResult, "Vantrel.Platform.Client.ReleaseAppResult", (App, AppId, Version, Plan), ())

struct ReleasePromoteResult {
    bool DryRun = false;
    int32_t Release = 0;
    std::string ToEnvironment;
    vt::ReadOnlyList<ReleaseAppResult> Apps;
};
VT_RECORD(ReleasePromoteResult, "Vantrel.Platform.Client.ReleasePromoteResult",
          (DryRun, Release, ToEnvironment, Apps), ())

struct ProductRow {
    std::string Id;
    std::string Name;
    std::string AppId;
    std::optional<std::string> AppName;
    // nullopt stands for no version at all, so keep it apart from a version number when comparing.
    std::optional<int32_t> LatestVersion;
    vt::DateTime CreatedAt;
    std::optional<std::string> CreatedBy;
};
VT_RECORD(ProductRow, "Vantrel.Platform.Client.ProductRow",
          (Id, Name, AppId, AppName, LatestVersion, CreatedAt, CreatedBy), ())

struct CreateProductBody {
    std::string Name;
    std::string AppId;
};
VT_RECORD(CreateProductBody, "Vantrel.Platform.Client.CreateProductBody", (Name, AppId), ())

struct ShipBody {
    // Both members are optional, so a body with neither set is valid for this type.
    std::optional<std::string> VersionId;
    std::optional<std::string> Notes;
};
VT_RECORD(ShipBody, "Vantrel.Platform.Client.ShipBody", (VersionId, Notes), ())

struct ShipResultView {
    std::string Product;
    int32_t Version = 0;
    int32_t Files = 0;
    std::optional<std::string> Notes;
    vt::DateTime ShippedAt;
    vt::ReadOnlyList<std::string> Warnings;
};
VT_RECORD(ShipResultView, "Vantrel.Platform.Client.ShipResultView",
          (Product, Version, Files, Notes, ShippedAt, Warnings), ())

struct PackageRow {
    std::string ProductId;
    int32_t Version = 0;
    std::optional<std::string> Notes;
    // The same kind of number is called Files in ShipResultView; the names differ, so the two
    // records cannot stand in for each other in JSON.
    int32_t FileCount = 0;
    vt::DateTime ShippedAt;
    std::optional<std::string> ShippedBy;
};
VT_RECORD(PackageRow, "Vantrel.Platform.Client.PackageRow",
          (ProductId, Version, Notes, FileCount, ShippedAt, ShippedBy), ())

struct MintKeyBody {
    std::string Customer;
    vt::ReadOnlyList<std::string> ProductIds;
    std::optional<std::string> NotifyWebhookUrl;
};
VT_RECORD(MintKeyBody, "Vantrel.Platform.Client.MintKeyBody", (Customer, ProductIds, NotifyWebhookUrl), ())

struct MintedChannelKey {
    std::string Id;
    // Holds the key in clear. ChannelKeyRow has no such member, so a key that is not kept from
    // this answer cannot be found again in the rows.
    std::string Key;
};
VT_RECORD_OWN_TEXT(MintedChannelKey, "Vantrel.Platform.Client.MintedChannelKey", (Id, Key), ())
// The credential is shown as "***".
inline std::string ToString(const MintedChannelKey& record) {
    auto shown = record;
    // Id stays readable, so printed text can still be matched to a row, while the copy leaves the
    // caller's Key as it was.
    shown.Key = "***";
    return vt::RecordToString(shown);
}

struct ChannelKeyRow {
    std::string Id;
    std::string Customer;
    vt::ReadOnlyList<std::string> Products;
    bool Revoked = false;
    vt::DateTime CreatedAt;
    std::optional<std::string> CreatedBy;
    // Just a flag: the address given as NotifyWebhookUrl in MintKeyBody is not part of the row.
    bool NotifyWebhook = false;
};
VT_RECORD(ChannelKeyRow, "Vantrel.Platform.Client.ChannelKeyRow",
          (Id, Customer, Products, Revoked, CreatedAt, CreatedBy, NotifyWebhook), ())

struct AdoptionVersionView {
    std::string Environment;
    int32_t Version = 0;
};
VT_RECORD(AdoptionVersionView, "Vantrel.Platform.Client.AdoptionVersionView", (Environment, Version), ())

struct AdoptionRow {
    std::string KeyId;
    std::string Customer;
    // One customer key can report several environments, each with its own version.
    vt::ReadOnlyList<AdoptionVersionView> Versions;
    vt::DateTime ReportedAt;
};
VT_RECORD(AdoptionRow, "Vantrel.Platform.Client.AdoptionRow", (KeyId, Customer, Versions, ReportedAt), ())

struct ChannelReleaseView {
    int32_t Version = 0;
    std::optional<std::string> Notes;
    vt::DateTime ShippedAt;
};
VT_RECORD(ChannelReleaseView, "Vantrel.Platform.Client.ChannelReleaseView", (Version, Notes, ShippedAt), ())

struct InstalledVersionView {
    std::string Environment;
    int32_t Version = 0;
};
VT_RECORD(InstalledVersionView, "Vantrel.Platform.Client.InstalledVersionView", (Environment, Version), ())

struct ProductUpdateStatus {
    std::string ProductId;
    bool ChannelReachable = false;
    // No release is given when this is empty, so test it before reading the version or notes.
    std::optional<ChannelReleaseView> Latest;
    vt::ReadOnlyList<InstalledVersionView> Installed;
    // False by itself does not prove that everything is up to date: it is also the starting value,
    // and it is separate from ChannelReachable, so read both.
    bool UpdateAvailable = false;
};
VT_RECORD(ProductUpdateStatus, "Vantrel.Platform.Client.ProductUpdateStatus",
          (ProductId, ChannelReachable, Latest, Installed, UpdateAvailable), ())

struct ApplyUpdateBody {
    // Leaving this out sends no version number, which is not the same as asking for version 0.
    std::optional<int32_t> Version;
    bool DryRun = false;
};
VT_RECORD(ApplyUpdateBody, "Vantrel.Platform.Client.ApplyUpdateBody", (Version, DryRun), ())

struct ProductUpdateResult {
    int32_t Version = 0;
    std::string Environment;
    SchemaPlanView Plan;
};
VT_RECORD(ProductUpdateResult, "Vantrel.Platform.Client.ProductUpdateResult", (Version, Environment, Plan),
          ())

} // namespace Vantrel::Administration::Platform
