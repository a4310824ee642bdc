/*
 * Shows the organizations in a grid with role balances, and the selected one in a detail blade
 * with its actions. RequeryAsync reads with the current search text and segment; Show rebuilds the
 * grid from the rows it is given and tries to keep the selection. BindDetail draws the blade
 * straight from the selected row, without another query. Creating and editing are raised as
 * EditorRequested, whose flag tells a new record from an existing one, while archiving goes to the
 * command port if the organization's own rule allows it.
 */
#include "Accounting/Presentation/OrganizationsPage.h"

#include "Accounting/Presentation/AccountingText.h"
#include "Markup/Entity/GridRows.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Accounting/Presentation/RosterColumn.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/enum.h"
#include "vt/exception.h"

#include <algorithm>

namespace Vantrel::Accounting::Presentation {

namespace {

// Unlike HasRole, skips a role that is present but not enabled; balances and role names use this
// stricter test. The pointer leads into organization.Roles and lasts only as long as that list is
// unchanged.
const PartyRole* EnabledRole(const Organization& organization, PartyRoleKind kind) {
    for (const auto& role : organization.Roles)
        if (role.Kind == kind && role.IsEnabled) return &role;
    return nullptr;
}

// Counts a role even when it is disabled, so the customer and vendor totals in the foot can exceed
// the number of balances shown.
bool HasRole(const Organization& organization, PartyRoleKind kind) {
    return std::ranges::any_of(organization.Roles, [&](const PartyRole& role) { return role.Kind == kind; });
}

std::string Balance(const Organization& organization, PartyRoleKind kind) {
    // The dash means no enabled role of this kind, which keeps it apart from an enabled role whose
    // balance is zero.
    if (!EnabledRole(organization, kind)) return "\u2014";
    return AccountingText::Money(organization.BalanceFor(kind));
}

// The kinds of the enabled roles, customer first.
std::string EnabledKinds(const Organization& organization) {
    // The separator goes only before a second kind, so one enabled role gives its bare name and
    // none gives an empty string.
    std::string kinds;
    for (auto kind : {PartyRoleKind::Customer, PartyRoleKind::Vendor})
        if (EnabledRole(organization, kind)) kinds += (kinds.empty() ? "" : " \u00b7 ") + vt::EnumName(kind);
    return kinds;
}

} // namespace

OrganizationsPage::OrganizationsPage(std::shared_ptr<Markup::ControlRegistry> controls, std::shared_ptr<IOrganizationQueries> queries,
                                     std::shared_ptr<IOrganizationCommands> commands,
                                     std::shared_ptr<IAccountingHostServices> host)
    : BookRosterPage(std::move(controls), std::move(queries), std::move(commands), std::move(host), "0 organizations") {
    FilterBy({"All", "Active", "Inactive"}, "Search organizations\u2026", FilterChanged);
    using Row = Organization;
    m_grid->SetFitsContent(true);
    m_grid->Columns() = {
        RosterColumn<Row>("name", "Name", GridLength::Star(), [](const Row& o) { return o.Name; }),
        RosterColumn<Row>("roles", "Roles", GridLength::Pixel(150), &RolesText),
        RosterColumn<Row>("customer", "Customer", GridLength::Pixel(110),
                          [](const Row& o) { return Balance(o, PartyRoleKind::Customer); }),
        RosterColumn<Row>("vendor", "Vendor", GridLength::Pixel(110),
                          [](const Row& o) { return Balance(o, PartyRoleKind::Vendor); }),
        RosterColumn<Row>("terms", "Terms", GridLength::Pixel(110),
                          [](const Row& o) {
                              // The terms are those of the first role in the list, whatever its
                              // kind. The empty check must come first, since begin() of an empty
                              // list cannot be dereferenced.
                              if (o.Roles.empty() || (*o.Roles.begin()).Terms.empty())
                                  return std::string("\u2014");
                              return (*o.Roles.begin()).Terms;
                          }),
        RosterColumn<Row>("status", "Status", GridLength::Pixel(90),
                          [](const Row& o) { return vt::EnumName(o.Status); })};
    m_grid->SelectionChanged.Add([this](const ViewItem&) { BindDetail(); });

    m_foot->SetShowDelete(false);

    FrameRoster();
    DrawHeader(Title, std::string("Roles carry the money, the organization carries the name."),
                     "New organization", "add");
    m_frame->PrimaryInvoked.Add([this] {
        // The empty Id goes with the true flag for a new record; Act passes false with the
        // organization it was given.
        EditorRequested.Raise(Organization{.Id = "", .Name = "", .Status = PartyStatus::Active}, true);
    });
    // Draws the no-selection state before the first read, once FrameRoster has run.
    BindDetail();
}

PartyShown OrganizationsPage::Shown() const {
    // The third segment reads Inactive but maps to PartyShown::Archived, because the cast goes by
    // position: index 2 is the third value. An index of -1 is clamped to 0, the All segment.
    return static_cast<PartyShown>(std::clamp(m_filters->Segments()->SelectedIndex(), 0, 2));
}

std::string OrganizationsPage::RolesText(const Organization& organization) {
    if (organization.Roles.empty()) return "\u2014";
    return EnabledKinds(organization);
}

// Returns false and leaves the blade alone when no row has the id. On success the blade is drawn
// here directly, so it is current on return without relying on the change event.
bool OrganizationsPage::Select(const std::string& id) {
    if (!Markup::SelectRow<Organization>(*m_grid, id, [](const Organization& row) { return row.Id; }))
        return false;
    BindDetail();
    return true;
}

void OrganizationsPage::Show(vt::ReadOnlyList<Organization> rows) {
    const auto count = static_cast<int64_t>(rows.size());
    m_countText = AccountingText::Counted(count, "organization", "organizations");
    m_rows.assign(rows.begin(), rows.end());
    // Names are what the person recognises: the first row of the selected name is selected again.
    std::optional<std::string> name;
    // The name is copied out before the items are cleared, because the selected row belongs to the
    // old contents. An organization that comes back under a new name is therefore not selected
    // again.
    if (const auto* selected = Selected()) name = selected->Name;
    m_grid->Items().clear();
    for (const auto& row : m_rows)
        m_grid->Items().push_back(MakeViewItem(row));
    m_grid->Refresh();
    // Remains an empty item if nothing was selected or the name is no longer among the rows, and
    // setting it then clears the selection.
    ViewItem again;
    if (name)
        for (const auto& item : m_grid->Items())
            if (const auto* row = RowOf<Organization>(item); row && row->Name == *name) {
                again = item;
                break;
            }
    m_grid->SetSelectedItem(again);

    std::optional<std::string> filtered;
    if (Shown() == PartyShown::Active)
        filtered = "No active organizations.";
    else if (Shown() == PartyShown::Archived)
        filtered = "No inactive organizations.";
    m_grid->SetEmptyMessage(Markup::EmptySentence(
        "organizations", m_filters->Search()->Text(), filtered,
        "No organizations yet. New organization adds one, as a customer, a vendor or both."));
    m_grid->SetFilteredEmptyMessage(std::string("No organization matches the column filters."));
    // An organization holding both roles is counted once in each total, so customers and vendors
    // may add up to more than the organizations.
    const auto customers = std::ranges::count_if(
        m_rows, [](const Organization& o) { return HasRole(o, PartyRoleKind::Customer); });
    const auto vendors = std::ranges::count_if(
        m_rows, [](const Organization& o) { return HasRole(o, PartyRoleKind::Vendor); });
    m_foot->SetText(Markup::FootLine({Markup::CountOf(count, "organization", "organizations"),
                                    Markup::CountOf(customers, "customer", "customers"),
                                    Markup::CountOf(vendors, "vendor", "vendors")}));
    Recounted(Title);
}

void OrganizationsPage::BindDetail() {
    const auto* organization = Selected();
    m_actions.clear();
    // Notice and links are cleared before the selection is checked, so nothing from the previous
    // organization remains in either case.
    m_frame->ShowNotice(std::nullopt, std::nullopt, std::nullopt);
    m_frame->ShowLinks({});
    if (!organization) {
        m_archiveRule.reset();
        ShowNoSelection(Title, "organization");
        return;
    }
    // Holds the reason against archiving, or nothing when archiving is allowed. The archive action
    // below uses it twice: its absence enables the action, and its text explains a disabled one.
    m_archiveRule = organization->ArchiveRule();
    const auto kinds = EnabledKinds(*organization);
    m_frame->ShowBlade(organization->Name, vt::EnumName(organization->Status),
                       organization->Roles.empty() ? std::string("no roles yet") : kinds);
    std::vector<Markup::BladePair> pairs = {{"Status", vt::EnumName(organization->Status), false}};
    // Each enabled role adds two facts, its status with terms and its balance, so two enabled
    // roles give five facts with the organization's status.
    for (const auto& role : organization->Roles) {
        if (!role.IsEnabled) continue;
        const auto kind = vt::EnumName(role.Kind);
        pairs.push_back({kind, vt::EnumName(role.Status) + " \u00b7 " + role.Terms, false});
        pairs.push_back({kind + " balance", AccountingText::Money(role.Balance), false});
    }
    if (organization->Roles.empty()) pairs.push_back({"Roles", "none yet", false});
    ShowFacts("Organization", std::move(pairs));
    m_actions.push_back({"edit", "Edit", true, std::nullopt, IconGlyph::Edit});
    m_actions.push_back({"archive", "Archive", !m_archiveRule, m_archiveRule, IconGlyph::Archive});
    m_actions.push_back({"merge", "Merge\u2026", true, std::nullopt, IconGlyph::CallMerge});
    m_frame->ShowActions(m_actions, std::nullopt);
}

void OrganizationsPage::Act(const std::string& action, const Organization& organization) {
    if (action == "edit") {
        EditorRequested.Raise(organization, false);
    } else if (action == "archive") {
        // Asks the rule again on the organization passed in, not the m_archiveRule kept for the
        // blade. No archive task is created when nobody listens to Working.
        if (!organization.ArchiveRule() && Working.HasHandlers()) Working.Raise(ArchiveAsync(organization));
    } else if (action == "merge") {
        m_host->Notify("Merge posts a trail on both records \u2014 not drawn yet.", 0);
    }
}

vt::Task<> OrganizationsPage::RequeryAsync(vt::CancellationToken cancellation) {
    co_await ShowWhenRead(m_queries->RosterAsync(m_filters->Search()->Text(), Shown(), cancellation));
}

// Takes the organization by value because its name is needed after the await, when the row it came
// from may have been replaced; self keeps the page alive for as long.
vt::Task<> OrganizationsPage::ArchiveAsync(Organization organization) {
    auto self = SelfAs<OrganizationsPage>();
    auto refusal = co_await m_commands->ArchiveAsync(organization.Id);
    // The command's answer and the success sentence both go to Tell, since the command may return
    // a refusal.
    Tell(refusal, organization.Name + " archived.");
}

} // namespace Vantrel::Accounting::Presentation
