/*
 * Edits one container, stored or new, in a record form. Wired takes the status from the opened
 * record, and LoadRecordAsync reads the choices through the queries port before it fills the boxes
 * and then the values. SaveAsync checks the fields and sends what Read builds; MoveAsync sends a
 * status change on its own. The two meet in m_status, m_prior and m_moved: a move stores its
 * answer there, and the next Read builds on that answer instead of the record first opened.
 */
#include "Ziverur/Presentation/ContainerEditorPage.h"
#include "Ziverur/Presentation/EditorShape.h"
#include "Ziverur/Presentation/FormDate.h"

#include "Ziverur/Application/ContainerRow.h"
#include "Ziverur/Application/ContainerRules.h"
#include "Ziverur/Application/Lifecycle.h"
#include "Ziverur/Application/Order.h"
#include "Ziverur/Application/ZiverurExceptions.h"
#include "Ziverur/Presentation/ChargesTab.h"
#include "Ziverur/Presentation/ContainerStatusBadge.h"
#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/RecordTexts.h"

#include "Toolkit/Controls/DatePicker.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Controls/StatusBadge.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/text.h"

#include <algorithm>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

using namespace Vantrel::Ziverur::Application;

namespace {

// The container holds "" for no choice while the form's values use an empty optional, so ""
// becomes nullopt and "A1" stays "A1".
std::optional<std::string> IdOrNone(const std::string& id) {
    return id.empty() ? std::nullopt : std::optional<std::string>(id);
}

// A stored value the pick list does not offer (an older size code, a line or unit no longer listed)
// stays selectable (OfferStored), as a row that fills whichever field the box shows.
void Fill(const std::shared_ptr<LookupBox>& box, std::vector<LookupRow> rows, const std::string& stored) {
    Markup::RecordEditorPage::OfferStored(box.get(), std::move(rows), stored, [](const std::string& value) {
        return TextRow(value, {{"code", value},
                               {"name", value},
                               {"unitId", value},
                               {"num", value},
                               {"pool", std::string(Dash)}});
    });
}

// The unit's number is the row's id as well as its text, so the id Read takes from the box is the
// number the container stores.
std::vector<LookupRow> UnitRows(const vt::ReadOnlyList<EquipmentUnit>& units) {
    std::vector<LookupRow> rows;
    for (const auto& unit : units)
        rows.push_back(TextRow(unit.Num, {{"unitId", unit.Num}, {"num", unit.Num}, {"pool", unit.Pool}}));
    return rows;
}

} // namespace

void ContainerEditorPage::Wired() {
    Require<IContainerCommands>("saves", "the container editor saves through IContainerCommands (AB#3895)");
    Require<IContainerTransitions>("transitions");
    Require<IContainerQueries>("service");
    GuardLoad("The container could not be loaded: ");
    // Stays the dash unless a load finds a consignee.
    m_consignee = Dash;
    if (m_record) {
        m_status = m_record->Status;
        m_prior = m_record->PriorStatus;
    }

    auto number = Form()->Field<TextBox>("num");
    if (!number) throw vt::InvalidOperationException(std::string(FormFile) + " has no text field 'num'.");
    // TransitionAsync finds a container by its number, so only a new one can have it typed. Read
    // likewise takes a stored container's number from the record, not from this box.
    if (m_record) number->SetIsEnabled(false);
    ShowHeader(m_record ? m_record->Num : std::string(NewTitle));

    // The handler below is kept by a text box of the page's own form; a shared pointer in it would
    // make the page keep itself alive.
    auto weak = Weak();
    ShowStatus();
    WireBadgeMoves();
    if (!m_record)
        Form()->Field<TextBox>("num")->TextChanged.Add([weak](auto&&...) {
            if (auto self = weak.lock()) self->RequireText("num");
        });
}

// ---- status ------------------------------------------------------------------------------------------

std::optional<ContainerStatus> ContainerEditorPage::StatusOf(const std::string& label) {
    // Undoes Order::Label, with which ContainerStatusBadge::Show also names the moves it offers.
    // Both must use the same labels, or a move picked on the badge finds no status.
    return RecordEditorPage::StatusOf<ContainerStatus>(
        label, [](ContainerStatus status) { return Order::Label(status); });
}

// A new container passes no status to move from, so its badge shows the label but offers no moves:
// nothing is stored yet that could be moved.
void ContainerEditorPage::ShowStatus() {
    ContainerStatusBadge::Show(*Form(), Order::Label(m_status),
                               m_record ? std::optional<ContainerStatus>(m_status) : std::nullopt,
                               m_prior);
}

// ---- reading the form --------------------------------------------------------------------------------

Container ContainerEditorPage::Read(const vt::Decimal& perDiem) const {
    // A field the form lacks and a box without a selection both read as "".
    auto selected = [&](const char* key) {
        auto box = Form()->Field<LookupBox>(key);
        return box ? box->SelectedId().value_or("") : std::string();
    };
    Container box;
    box.Num = m_record ? m_record->Num : Text("num");
    box.Size = selected("size");
    box.SteamshipLineOrganizationId = selected("ssl");
    box.TerminalId = selected("terminal");
    box.Chassis = selected("chassisUnitId");
    box.Genset = selected("gensetUnitId");
    box.Mbl = Text("mbl");
    // Read has no field to take the customer from, so the id is carried over from the record; left
    // out, a save would send it empty.
    box.CustomerOrganizationId = m_record ? m_record->CustomerOrganizationId : std::string();
    box.LastFreeDay = FormDate(*Form(), "lfd");
    box.ReturnBy = FormDate(*Form(), "returnBy");
    // Parsed by the caller, because text that is no amount has to be refused before a container is
    // built.
    box.PerDiem = perDiem;
    box.Status = m_status;
    // After a move the install holds the moved box: a save sends back its stamp and prior status, so it
    // is neither refused as stale nor undoes what the move recorded.
    if (const auto& stored = m_moved ? m_moved : m_record) {
        box.ChangedAt = stored->ChangedAt;
        box.PriorStatus = stored->PriorStatus;
        // Carried over like the stamp, since no field is read for it. A new container leaves all
        // three at their defaults.
        box.OutGatedOn = stored->OutGatedOn;
    }
    return box;
}

// ---- load, save, move --------------------------------------------------------------------------------

vt::Task<> ContainerEditorPage::LoadRecordAsync(vt::CancellationToken token) {
    // Held in the coroutine's frame, so the page outlives each wait below even if its last outside
    // owner lets go meanwhile.
    auto self = Self();
    auto lines = co_await Port<IContainerQueries>()->LineChoicesAsync(token);
    vt::ReadOnlyList<OrganizationSummary> customers;
    try {
        customers = co_await Port<IContainerQueries>()->CustomerChoicesAsync(token);
    } catch (const AccountingNotComposedException&) {
        // Without accounting the consignee shows its id.
    }
    std::optional<std::string> consigneeId;
    if (m_record) {
        // A copy of its own, which stays valid through the wait whatever happens to m_record.
        const Container opened = *m_record;
        consigneeId = co_await Port<IContainerQueries>()->ConsigneeOfAsync(opened, token);
    }
    // The flag picks the kind of unit: false for chassis, true for gensets.
    auto chassis = co_await Port<IContainerQueries>()->UnitChoicesAsync(false, token);
    auto gensets = co_await Port<IContainerQueries>()->UnitChoicesAsync(true, token);
    auto terminals = co_await Port<IContainerQueries>()->TerminalChoicesAsync(token);
    // The code above only reads through the port and the code below touches the controls, so a
    // further read belongs above this switch and a further control below it.
    co_await FrameSwitchAwaitable(Frame());

    std::vector<LookupRow> sizes;
    for (const auto& size : ContainerRules::Sizes())
        sizes.push_back(TextRow(size, {{"code", size}, {"name", size}}));
    const Container stored = m_record.value_or(Container{});
    // The rows go in before the values are set further down, so each stored id already has a row
    // to be selected by.
    Fill(Form()->Field<LookupBox>("size"), std::move(sizes), stored.Size);
    std::vector<LookupRow> lineRows;
    for (const auto& line : lines)
        lineRows.push_back(TextRow(line.OrganizationId, {{"name", line.Name}}));
    Fill(Form()->Field<LookupBox>("ssl"), std::move(lineRows), stored.SteamshipLineOrganizationId);
    Fill(Form()->Field<LookupBox>("chassisUnitId"), UnitRows(chassis), stored.Chassis);
    Fill(Form()->Field<LookupBox>("gensetUnitId"), UnitRows(gensets), stored.Genset);
    std::vector<LookupRow> terminalRows;
    for (const auto& terminal : terminals)
        terminalRows.push_back(TextRow(terminal.Id, {{"name", terminal.Name}}));
    Fill(Form()->Field<LookupBox>("terminal"), std::move(terminalRows), stored.TerminalId);

    // Falls back in steps: the dash without an id, the id itself when no customer matches or the
    // list stayed empty, else the organisation's name. With id "C7" the text is "C7" until a
    // customer "C7" is found.
    const std::string id = consigneeId.value_or("");
    m_consignee = Dash;
    if (!id.empty()) {
        m_consignee = id;
        for (const auto& customer : customers)
            if (customer.Id == id) {
                m_consignee = OrganizationName(customer);
                break;
            }
    }

    const Container& shown = stored;
    // The values of a new container are blanked by this flag rather than read from the default
    // Container, so no default of that type shows up as an entry.
    const bool isNew = !m_record;
    Form()->Frame()->LoadRecord([&] {
        Form()->SetValue("num", isNew ? std::string() : shown.Num);
        Form()->SetValue("mbl", isNew ? std::string() : shown.Mbl);
        Form()->SetValue("size", isNew ? std::nullopt : IdOrNone(shown.Size));
        Form()->SetValue("ssl", isNew ? std::nullopt : IdOrNone(shown.SteamshipLineOrganizationId));
        Form()->SetValue("terminal", isNew ? std::nullopt : IdOrNone(shown.TerminalId));
        Form()->SetValue("chassisUnitId", isNew ? std::nullopt : IdOrNone(shown.Chassis));
        Form()->SetValue("gensetUnitId", isNew ? std::nullopt : IdOrNone(shown.Genset));
        // For display only: Read does not take this field back, so the name or dash never reaches
        // a save.
        Form()->SetValue("consigneeId", m_consignee);
        if (auto lfd = Form()->Field<DatePicker>("lfd"))
            lfd->SetSelectedDate(isNew ? std::nullopt : shown.LastFreeDay);
        if (auto returnBy = Form()->Field<DatePicker>("returnBy"))
            returnBy->SetSelectedDate(isNew ? std::nullopt : shown.ReturnBy);
        // The invariant culture keeps the decimal point whatever the user's settings: 75.5 is
        // shown as "75.50".
        Form()->SetValue("perdiem",
                         isNew ? std::string()
                               : vt::ToString(shown.PerDiem, "0.00", vt::CultureInfo::InvariantCulture()));
    });
    Form()->RefreshSave();
    (void)self;
}

vt::Task<> ContainerEditorPage::SaveAsync(vt::CancellationToken token) {
    auto self = Self();
    // After a failed load the boxes may lack the stored values, and Read would send those blanks
    // over the container.
    if (RefuseAfterFailedLoad()) co_return;
    // Empty when the text is no amount; it is dereferenced only after the refusals below have
    // returned.
    auto perDiem = PerDiemOf(Text("perdiem"));
    // Read into locals first: this is a coroutine, and g++ 12 mishandles temporaries in its conditions.
    const std::string number = Text("num");
    const auto sizeBox = Form()->Field<LookupBox>("size");
    std::string sizeId;
    if (sizeBox) sizeId = sizeBox->SelectedId().value_or(std::string());
    // Every field that stops the save is said at once, in the order the form shows them, so the footer
    // names the first field to mend and none is found only after another is mended.
    std::vector<Markup::RecordForm::FieldRefusal> refusals;
    // Only a typed number is checked. A stored container keeps its number, so one that breaks the
    // rule can still be saved.
    if (!m_record && !ContainerRules::IsWellFormedNumber(number)) refusals.push_back({"num", NumberRefusal});
    if (sizeId.empty()) refusals.push_back({"size", NeedsSize});
    if (!perDiem) refusals.push_back({"perdiem", PerDiemRefusal});
    if (!refusals.empty()) {
        RefuseFields(std::move(refusals));
        co_return;
    }
    const Container box = Read(*perDiem);
    const bool create = !m_record;
    co_await SaveAnsweredAsync(Port<IContainerCommands>()->SaveAsync(box, create, token), &ContainerSaved::Container);
}

vt::Task<> ContainerEditorPage::MoveAsync(std::string label, vt::CancellationToken token) {
    auto self = Self();
    // Sends just the number and the target status, so unsaved edits in the form do not travel with
    // the move.
    auto send = [&](const Container& box, ContainerStatus to) {
        return Port<IContainerTransitions>()->TransitionAsync(box.Num, to, token);
    };
    auto result = co_await MovedAsync(StatusOf(label), &ContainerSaved::Container, send);
    // Without an answer the status, the badge and the stamp stay as they were.
    if (!result) co_return;
    // Status and prior status come from the answer, not from the label picked, so the page shows
    // what was recorded. ShowStatus has to come after them, as it builds the next moves from both.
    m_status = result->Container->Status;
    m_prior = result->Container->PriorStatus;
    m_moved = result->Container;
    ShowStatus();
}

} // namespace Vantrel::Ziverur::Presentation
