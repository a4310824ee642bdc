/*
 * Edits one organization in a form that it lays out by hand. The constructor builds the controls
 * once and Edit loads a record into them. Role and status changes go straight into m_draft through
 * OrganizationRules, while typed text stays in the boxes until SaveAsync copies it over a copy of
 * the draft. m_dirty records that the user changed something and decides whether CancelAsync asks
 * first; m_filling keeps Edit's own writes from counting as changes. Both ways out end by raising
 * Closed, with true after a save and false after a cancel.
 */
#include "Accounting/Presentation/OrganizationEditor.h"

#include "Accounting/Presentation/ApplicationNames.h"
#include "Accounting/Presentation/FormSectionGrid.h"
#include "Markup/Entity/RecordFormGrid.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Controls/TabControl.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/exception.h"

#include <algorithm>
#include <functional>

namespace Vantrel::Accounting::Presentation {

namespace {

constexpr float BoxHeight = 28;

std::shared_ptr<TextBox> Box(const std::string& placeholder) {
    auto box = std::make_shared<TextBox>();
    box->SetPlaceholder(placeholder);
    return box;
}

std::shared_ptr<Button> Action(const std::string& text, ButtonVariant variant) {
    auto button = std::make_shared<Button>(text);
    button->SetVariant(variant);
    return button;
}

// Finds the role whether or not it is enabled. The pointer leads into organization.Roles, so it
// must not be kept across an assignment to that organization.
const PartyRole* RoleOf(const Organization& organization, PartyRoleKind kind) {
    for (const auto& role : organization.Roles)
        if (role.Kind == kind) return &role;
    return nullptr;
}

} // namespace

// The editor's body: a free panel whose children the editor places itself, once the page's one cell
// has given it the page's bounds.
class OrganizationEditor::Sheet final : public Panel {
public:
    // Empty until the editor's constructor has made the children to place; a layout before then
    // does nothing.
    std::function<void()> Arrange;
    void Layout() override {
        if (Arrange) Arrange();
    }
};

// Makes the sheet first because the base class and m_sheet must share the same one, and the base
// is constructed before the members.
OrganizationEditor::OrganizationEditor(std::shared_ptr<IOrganizationCommands> commands,
                                       std::shared_ptr<IAccountingHostServices> host)
    : OrganizationEditor(std::make_shared<Sheet>(), std::move(commands), std::move(host)) {}

OrganizationEditor::OrganizationEditor(std::shared_ptr<Sheet> sheet,
                                       std::shared_ptr<IOrganizationCommands> commands,
                                       std::shared_ptr<IAccountingHostServices> host)
    : RecordEditorPage(sheet, Spec{.Noun = "organization"}), m_sheet(sheet), m_commands(std::move(commands)),
      m_host(std::move(host)), m_draft{.Id = "", .Name = "", .Status = PartyStatus::Active} {
    m_title = std::make_shared<TextBlock>();
    m_title->SetFontSize(12);
    m_tabs = std::make_shared<TabControl>();
    for (const auto* tab : {"Organization", "Customer", "Vendor", "Contacts"})
        m_tabs->Tabs().push_back(std::make_shared<TabItem>(tab, nullptr));
    m_tabs->SetSelectedIndex(0);
    m_name = Box("Name");
    m_status = std::make_shared<ComboBox>();
    m_status->Items() = {"Active", "Inactive"};
    m_status->SetSelectedIndex(0);
    m_tradingName = Box("Trading name");
    m_taxId = Box("Tax ID");
    m_phone = Box("Phone");
    m_email = Box("Email");
    m_enableCustomer = Action("Enable Customer", ButtonVariant::Secondary);
    m_enableVendor = Action("Enable Vendor", ButtonVariant::Secondary);
    m_copyAddress = Action("Copy address from organization", ButtonVariant::Subtle);
    m_roleStatus = std::make_shared<SegmentedControl>();
    m_roleStatus->Items() = {"Active", "Inactive"};
    m_roleStatus->SetSelectedIndex(0);
    m_roleNote = std::make_shared<TextBlock>();
    m_roleNote->SetFontSize(11.5f);
    m_save = Action("Save", ButtonVariant::Primary);
    m_cancel = Action("Cancel", ButtonVariant::Subtle);

    for (const auto& child : std::vector<std::shared_ptr<UiElement>>{
             m_title, m_tabs, m_name, m_status, m_tradingName, m_taxId, m_phone, m_email, m_enableCustomer,
             m_enableVendor, m_copyAddress, m_roleStatus, m_roleNote, m_save, m_cancel})
        sheet->Children().Add(child);
    // Captures this, not a shared pointer: shared_from_this has no owner to share while the
    // constructor is still running.
    sheet->Arrange = [this] { Arrange(); };

    for (const auto& box : {m_name, m_tradingName, m_taxId, m_phone, m_email})
        box->TextChanged.Add([this](const std::string&) {
            if (!m_filling) m_dirty = true;
        });
    m_status->SelectionChanged.Add([this](const int32_t& index) {
        if (m_filling) return;
        m_dirty = true;
        // Index 1 is Inactive and any other index, -1 included, counts as Active. The rules return
        // a whole new draft, so the role controls are bound again from it.
        m_draft =
            OrganizationRules::ApplyStatus(m_draft, index == 1 ? PartyStatus::Inactive : PartyStatus::Active);
        BindRoles();
    });
    // Shared by both enable buttons, which capture a copy of it, so it may outlive the
    // constructor's scope.
    auto enable = [this](PartyRoleKind kind) {
        m_draft = OrganizationRules::EnableRole(m_draft, kind);
        m_dirty = true;
        BindRoles();
        // Enabling the first role can empty the note, and Arrange reserves 28 units only for a
        // note with text, so the buttons below have to move up.
        Layout();
    };
    m_enableCustomer->Clicked.Add([enable] { enable(PartyRoleKind::Customer); });
    m_enableVendor->Clicked.Add([enable] { enable(PartyRoleKind::Vendor); });
    m_copyAddress->Clicked.Add([this] {
        // The customer role is the only target of the copy. No control on the form shows the
        // address, so nothing is bound again.
        m_draft = OrganizationRules::CopyAddressToRole(m_draft, PartyRoleKind::Customer);
        m_dirty = true;
    });
    m_save->Clicked.Add([this] { Raise(SaveAsync()); });
    m_cancel->Clicked.Add([this] { Raise(CancelAsync()); });
    BindRoles();
}

std::shared_ptr<OrganizationEditor> OrganizationEditor::Self() {
    return std::static_pointer_cast<OrganizationEditor>(shared_from_this());
}

void OrganizationEditor::Raise(vt::Task<> task) {
    Working.Raise(std::move(task));
}

// Replaces whatever was being edited without asking about unsaved changes; the caller has to
// settle those first.
void OrganizationEditor::Edit(Organization organization, bool isNew) {
    m_draft = std::move(organization);
    m_isNew = isNew;
    // Setting the controls can raise the same change events as the user does. Without this flag,
    // loading would mark the form dirty, and the status handler would apply the status rules to a
    // draft nobody has touched.
    m_filling = true;
    m_name->SetText(m_draft.Name);
    m_tradingName->SetText(m_draft.TradingName);
    m_taxId->SetText(m_draft.TaxId);
    m_phone->SetText(m_draft.Phone);
    m_email->SetText(m_draft.Email);
    m_status->SetSelectedIndex(m_draft.Status == PartyStatus::Inactive ? 1 : 0);
    m_filling = false;
    m_dirty = false;
    m_title->SetText(isNew ? std::string("Organizations \u00b7 New")
                           : "Organizations \u00b7 " + m_draft.Name);
    BindRoles();
    Layout();
}

// Derives the role buttons, the role status and the note from m_draft alone, so it can be called
// after any change to the draft.
void OrganizationEditor::BindRoles() {
    const auto* customer = RoleOf(m_draft, PartyRoleKind::Customer);
    m_enableCustomer->SetIsEnabled(!customer);
    m_enableVendor->SetIsEnabled(!RoleOf(m_draft, PartyRoleKind::Vendor));
    const bool active = m_draft.Status == PartyStatus::Active;
    m_roleStatus->SetIsEnabled(customer && active);
    // Runs only while the control is enabled; with no customer role there is no status to read and
    // customer is null.
    if (customer && active) m_roleStatus->SetSelectedIndex(customer->Status == PartyStatus::Inactive ? 1 : 0);
    if (!active)
        m_roleNote->SetText("An inactive organization holds no active roles.");
    else if (m_draft.Roles.empty())
        m_roleNote->SetText(
            "Enabling a role is permanent. Inactive is the way back, and it keeps the history.");
    else
        m_roleNote->SetText("");
}

void OrganizationEditor::RequestBack() {
    Raise(CancelAsync());
}

vt::Task<> OrganizationEditor::SaveAsync(vt::CancellationToken) {
    auto self = Self();
    // Works on a copy, so m_draft stays as it was if the command fails. An exception also skips
    // the lines after the await, leaving the form open and still dirty.
    auto organization = m_draft;
    organization.Name = m_name->Text();
    organization.TradingName = m_tradingName->Text();
    organization.TaxId = m_taxId->Text();
    organization.Phone = m_phone->Text();
    organization.Email = m_email->Text();
    auto saved = co_await m_commands->SaveAsync(organization);
    co_await FrameSwitchAwaitable(Frame());
    m_dirty = false;
    // Saved comes before Closed, so listeners receive the stored organization while the editor
    // still counts as open.
    Saved.Raise(saved);
    Closed.Raise(true);
}

vt::Task<> OrganizationEditor::CancelAsync() {
    auto self = Self();
    // An untouched form closes at once. Declining the question returns before any event, so the
    // editor stays open with its changes.
    if (m_dirty) {
        const bool discard =
            co_await m_host->ConfirmAsync("Discard these changes?", "Nothing has been saved yet.", "Discard");
        if (!discard) co_return;
    }
    co_await FrameSwitchAwaitable(Frame());
    Cancelled.Raise();
    Closed.Raise(false);
}

// Leaves 16 units on each side: a width of 320 gives 288, if the maximum allows it, and a width
// under 32 gives 0, not a negative column.
float OrganizationEditor::ContentColumn() const {
    return std::clamp(Bounds().Width() - 32, 0.0f, MaxContentColumn);
}

int32_t OrganizationEditor::SectionColumns() const {
    return Markup::RecordFormGrid::ColumnsFor(Bounds().Width());
}

void OrganizationEditor::Arrange() {
    const auto bounds = Bounds();
    // Without an area, the children get empty rectangles, so none keeps its place from an earlier
    // layout.
    if (bounds.Width() <= 0 || bounds.Height() <= 0) {
        for (const auto& child : m_sheet->Children().Items())
            child->Place(Gfx::Rect());
        return;
    }
    const float x0 = bounds.Left + 16;
    const float c = ContentColumn();
    const bool one = SectionColumns() == 1;
    const float f = one ? c : FormSectionGrid::PairSlotSpanningTwo();
    m_title->Place(Gfx::Rect::FromXYWH(x0, bounds.Top + 8, c, 18));
    m_tabs->Place(Gfx::Rect::FromXYWH(bounds.Left, bounds.Top + 34, bounds.Width(), 36));
    float y = bounds.Top + 94;
    const std::vector<std::pair<std::shared_ptr<UiElement>, std::shared_ptr<UiElement>>> pairs = {
        {m_name, m_status}, {m_tradingName, m_taxId}, {m_phone, m_email}};
    // From the top, the pairs start at 94, 134 and 174 side by side, or at 94, 174 and 254 when
    // stacked, where the second box sits 40 below the first. The step after the loop, 52 or 92,
    // leaves a gap of 24 under the last box either way: 174 + 28 + 24 = 226, and 294 + 28 + 24 =
    // 346.
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (i > 0) y += one ? 80 : 40;
        pairs[i].first->Place(Gfx::Rect::FromXYWH(x0, y, f, BoxHeight));
        if (one)
            pairs[i].second->Place(Gfx::Rect::FromXYWH(x0, y + BoxHeight + 12, f, BoxHeight));
        else
            pairs[i].second->Place(Gfx::Rect::FromXYWH(x0 + f + 12, y, f, BoxHeight));
    }
    y += one ? 92 : 52;
    // The note takes up height only when it has text; otherwise the buttons move up into its row.
    if (!m_roleNote->Text().empty()) {
        m_roleNote->Place(Gfx::Rect::FromXYWH(x0, y, c, 16));
        y += 28;
    } else {
        m_roleNote->Place(Gfx::Rect());
    }
    m_enableCustomer->Place(Gfx::Rect::FromXYWH(x0, y, 180, BoxHeight));
    m_enableVendor->Place(Gfx::Rect::FromXYWH(x0 + 188, y, 180, BoxHeight));
    y += 40;
    m_roleStatus->Place(Gfx::Rect::FromXYWH(x0, y, 200, BoxHeight));
    m_copyAddress->Place(Gfx::Rect::FromXYWH(x0 + 208, y, 260, BoxHeight));
    const float bottom = bounds.Bottom - 42;
    // Placed from the right edge inwards: with Right at 1000, Save spans 888 to 984 and Cancel 792
    // to 880, 8 units apart.
    m_save->Place(Gfx::Rect::FromXYWH(bounds.Right - 16 - 96, bottom, 96, BoxHeight));
    m_cancel->Place(Gfx::Rect::FromXYWH(bounds.Right - 16 - 96 - 8 - 88, bottom, 88, BoxHeight));
    // Runs after all the placing, so that each child arranges its own content within its new
    // bounds.
    for (const auto& child : m_sheet->Children().Items())
        child->Layout();
}

} // namespace Vantrel::Accounting::Presentation
