/*
 * Fills a record form from one terminal, keeps the dependent fields in step and turns the form
 * back into a terminal to save. Wired checks the form and hooks the choice boxes, LoadRecordAsync
 * fetches the choices and calls Fill, and from then on a change of operator, port or contact runs
 * its own handler. SaveAsync sends what Read gives. The handlers and the fills share m_filling,
 * which is set while code writes the form so that those writes are not taken for the person's
 * choices. Each coroutine holds Self() across its awaits and passes FrameSwitchAwaitable before it
 * writes to a control.
 */
#include "Ziverur/Presentation/TerminalEditorPage.h"

#include "Ziverur/Application/TerminalFacts.h"
#include "Ziverur/Presentation/ChargesTab.h"
#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/ScopedFlag.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/enum.h"
#include "vt/exception.h"

#include <algorithm>

namespace Vantrel::Ziverur::Presentation {

using namespace Vantrel::Ziverur::Application;

namespace {

// A terminal without an id counts as new even when it carries other values: it opens under the new
// title, and Fill still shows what it holds.
bool IsNew(const std::optional<Terminal>& terminal) {
    return !terminal || terminal->Id.empty();
}

} // namespace

Markup::RecordEditorPage::Spec TerminalEditorPage::SpecOf(const std::optional<Terminal>& terminal) {
    return EditorShape(FormFile, "terminals.view.json", "terminal", IsNew(terminal));
}

// Fill and the phone handlers use the name box, the SMDG text and m_phone without a null test, so
// a form that lacks one of them has to be stopped here, before any load.
void TerminalEditorPage::Wired() {
    Require<ITerminalCommands>("commands", "writes go through ITerminalCommands (AB#3895)");
    Require<ITerminalQueries>("service");
    GuardLoad("The terminal could not be loaded: ");
    for (const char* key : {"name", "firms", "gate"})
        if (!Form()->Field<TextBox>(key))
            throw vt::InvalidOperationException(std::string(FormFile) + " has no text field '" + key + "'.");
    if (!Form()->Field<TextBlock>("smdg"))
        throw vt::InvalidOperationException(std::string(FormFile) + " has no read-only field 'smdg'.");
    m_phone = FindPhone();
    if (!m_phone)
        throw vt::InvalidOperationException(std::string(FormFile) +
                                            " has no read-only field labelled 'Phone'.");
    // The name is read only when IsNew is false, which also means that m_record holds a terminal.
    ShowHeader(IsNew(m_record) ? std::string(NewTitle) : m_record->Name,
               IsNew(m_record) ? std::optional<std::string>("New") : std::nullopt);

    // A key the form has no box for is passed over, so these three hooks are optional, unlike the
    // fields tested above.
    auto on = [this](const char* key, std::function<void()> action) {
        if (auto box = Form()->Field<ComboBox>(key))
            box->SelectionChanged.Add([this, action = std::move(action)](const int32_t&) {
                // The flag is tested when the event comes, not when the hook is made. Without the
                // test, opening a stored terminal that has a port but no time zone could run
                // PortChanged and give it a zone nobody chose.
                if (!m_filling) action();
            });
    };
    on("operatorOrganizationId", [this] { StartWork([this] { return OperatorChangedAsync(); }); });
    on("port", [this] { PortChanged(); });
    on("gateContactId", [this] { StartWork([this] { return ShowPhoneAsync(); }); });
}

// The phone is found by its label and not by a key: each section of each tab is searched in turn
// and the first match wins. Null means no such field, which Wired turns into an exception.
std::shared_ptr<TextBlock> TerminalEditorPage::FindPhone() const {
    for (const auto& tab : Form()->Frame()->TabLabels())
        for (const auto& [title, frame] : Form()->SectionFrames(tab))
            if (auto found = FindReadOnly(title, "Phone")) return found;
    return nullptr;
}

std::string TerminalEditorPage::Choice(const std::string& key) const {
    auto box = Form()->Field<ComboBox>(key);
    if (!box) return {};
    return box->SelectedItem().value_or("");
}

// The match is on the exact text, and the index is the item's place in the list, so the third item
// gives 2. A text the list does not hold gives -1, no selection, which is also how an empty value
// is shown.
void TerminalEditorPage::Pick(const std::string& key, const std::string& text) {
    auto box = Form()->Field<ComboBox>(key);
    if (!box) return;
    const auto& items = box->Items();
    const auto found = std::find(items.begin(), items.end(), text);
    box->SetSelectedIndex(found == items.end() ? -1 : static_cast<int32_t>(found - items.begin()));
}

// A zone already chosen is kept, so a second change of port does not replace the zone the first
// one filled in. A port without an entry in m_timeZones changes nothing.
void TerminalEditorPage::PortChanged() {
    if (!Choice("timeZone").empty()) return;
    const auto zone = m_timeZones.find(SelectedId("port"));
    if (zone != m_timeZones.end()) Pick("timeZone", zone->second);
}

// With no terminal a default one is shown, which blanks the form. The caller holds m_filling,
// since the values set here would otherwise look like choices of the person.
void TerminalEditorPage::Fill(const std::optional<Terminal>& terminal, const std::string& phone) {
    const Terminal shown = terminal.value_or(Terminal{});
    Form()->SetValue("name", shown.Name);
    Form()->SetValue("firms", shown.Firms);
    Form()->SetValue("gate", shown.Gate);
    // The CFS label is added only if the form's list lacks it, so a repeated fill adds no
    // duplicate. It has to come before the Pick below, which would clear the box for a label not
    // yet in the list.
    const auto cfs = TerminalFacts::KindLabel(TerminalKind::Cfs);
    if (auto kind = Form()->Field<ComboBox>("kind");
        kind && std::find(kind->Items().begin(), kind->Items().end(), cfs) == kind->Items().end())
        kind->Items().push_back(cfs);
    Pick("kind", TerminalFacts::KindLabel(shown.Kind));
    Pick("appt", shown.AppointmentSystem);
    Pick("pool", shown.ChassisPool);
    Pick("timeZone", shown.TimeZone);
    // Three states are kept apart: an unset value picks the empty text rather than "No", so
    // unknown is not shown as a refusal.
    Pick("dual", shown.DualTransactions ? (*shown.DualTransactions ? "Yes" : "No") : "");
    auto id = [](const std::string& value) {
        return value.empty() ? std::nullopt : std::optional<std::string>(value);
    };
    Form()->SetValue("port", id(shown.PortLocode));
    Form()->SetValue("operatorOrganizationId", id(shown.OperatorOrganizationId));
    Form()->SetValue("gateContactId", id(shown.GateContactId));
    Form()->Field<TextBlock>("smdg")->SetText(shown.Smdg.empty() ? std::string(ByHand) : shown.Smdg);
    // A catalogue terminal is named and placed as the catalogue has it.
    const bool byHand = shown.CatalogueId.empty();
    Form()->Field<TextBox>("name")->SetIsEnabled(byHand);
    if (auto port = Form()->Field<LookupBox>("port")) port->SetIsEnabled(byHand);
    m_phone->SetText(phone);
}

// Everything is fetched before the form is touched. Contacts are asked for only when the terminal
// names an operator, and the phone only when it names a contact; otherwise both stay empty.
vt::Task<> TerminalEditorPage::LoadRecordAsync(vt::CancellationToken token) {
    auto self = Self();
    auto operators = co_await Port<ITerminalQueries>()->OperatorChoicesAsync(token);
    auto ports = co_await Port<ITerminalQueries>()->PortChoicesAsync(token);
    vt::ReadOnlyList<ContactChoice> contacts;
    if (m_record && !m_record->OperatorOrganizationId.empty())
        contacts = co_await Port<ITerminalQueries>()->GateContactChoicesAsync(m_record->OperatorOrganizationId, token);
    std::string phone;
    if (m_record && !m_record->GateContactId.empty())
        phone = (co_await Port<ITerminalQueries>()->GatePhoneAsync(m_record->GateContactId, token)).value_or("");
    co_await FrameSwitchAwaitable(Frame());
    // No await follows, so the flag covers one unbroken stretch of filling and drops when the
    // method ends.
    ScopedFlag filling(m_filling);
    const Terminal shown = m_record.value_or(Terminal{});
    std::vector<LookupRow> operatorRows, portRows, contactRows;
    for (const auto& choice : operators)
        operatorRows.push_back(TextRow(choice.Id, {{"name", choice.Name}}));
    // emplace leaves an existing entry alone, so without the clear a second load would keep the
    // zones of the first.
    m_timeZones.clear();
    for (const auto& port : ports) {
        portRows.push_back(TextRow(port.Locode, {{"locode", port.Locode}, {"name", port.Name}}));
        // Two choices of one code: the first is the port, so the load goes on.
        m_timeZones.emplace(port.Locode, port.TimeZone);
    }
    for (const auto& contact : contacts)
        contactRows.push_back(TextRow(contact.Id, {{"name", contact.Name}, {"title", contact.Title}}));
    // What the terminal names and the choices no longer hold stays the terminal's, shown as itself.
    OfferStored(Form()->Field<LookupBox>("operatorOrganizationId").get(), std::move(operatorRows),
                shown.OperatorOrganizationId, [](const std::string& id) {
                    return TextRow(id, {{"name", "not in Accounting"}});
                });
    // Only the code of such a port is known, so its name is a dash. It gets no entry in
    // m_timeZones either, so it never fills in a time zone.
    OfferStored(Form()->Field<LookupBox>("port").get(), std::move(portRows), shown.PortLocode,
                [](const std::string& locode) {
                    return TextRow(locode, {{"locode", locode}, {"name", Dash}});
                });
    OfferStored(Form()->Field<LookupBox>("gateContactId").get(), std::move(contactRows), shown.GateContactId,
                [](const std::string& id) {
                    return TextRow(id, {{"name", id}, {"title", Dash}});
                });
    // Fill sets the lookups by id, so it runs after their rows have been offered.
    Form()->Frame()->LoadRecord([&] { Fill(m_record, phone); });
    Form()->RefreshSave();
    // The operator's status joins the header only when the operator is among the choices.
    // Otherwise the header stays as Wired set it, and a new terminal keeps its "New".
    if (!IsNew(m_record)) {
        const auto found =
            std::find_if(operators.begin(), operators.end(),
                         [&](const OrganizationSummary& o) { return o.Id == shown.OperatorOrganizationId; });
        if (found != operators.end()) ShowHeader(shown.Name, std::string(vt::EnumName(found->Status)));
    }
}

// Offers the contacts of the operator now selected. The chosen contact survives if the new
// operator lists it too; otherwise the contact and its phone are cleared.
vt::Task<> TerminalEditorPage::OperatorChangedAsync(vt::CancellationToken token) {
    auto self = Self();
    const std::string operatorId = SelectedId("operatorOrganizationId");
    auto contacts = co_await Port<ITerminalQueries>()->GateContactChoicesAsync(operatorId, token);
    co_await FrameSwitchAwaitable(Frame());
    ScopedFlag filling(m_filling);
    // Read after the await, so a contact picked while the list was loading counts, and before
    // FillLookup replaces the rows.
    const std::string selected = SelectedId("gateContactId");
    std::vector<LookupRow> rows;
    bool kept = false;
    for (const auto& contact : contacts) {
        rows.push_back(TextRow(contact.Id, {{"name", contact.Name}, {"title", contact.Title}}));
        kept = kept || contact.Id == selected;
    }
    FillLookup("gateContactId", std::move(rows));
    if (!selected.empty() && !kept) {
        auto box = Form()->Field<LookupBox>("gateContactId");
        box->SetSelectedId(std::nullopt);
        box->Sync();
        box->SetSelectedIndex(-1);
        Form()->SetValue("gateContactId", std::nullopt);
        // The contact's own handler is silent while m_filling is set, so ShowPhoneAsync does not
        // run and the old number has to be cleared here.
        m_phone->SetText("");
    }
}

// A contact without a phone blanks the text, so the number of the contact before it does not stay
// on show.
vt::Task<> TerminalEditorPage::ShowPhoneAsync(vt::CancellationToken token) {
    auto self = Self();
    auto phone = co_await Port<ITerminalQueries>()->GatePhoneAsync(SelectedId("gateContactId"), token);
    co_await FrameSwitchAwaitable(Frame());
    m_phone->SetText(phone.value_or(""));
}

// The values copied from m_record are those the form gives no input for. The SMDG code has to come
// from there, since its field may hold the "entered by hand" text instead of a code.
Terminal TerminalEditorPage::Read() const {
    Terminal terminal;
    if (m_record) {
        terminal.Id = m_record->Id;
        terminal.CatalogueId = m_record->CatalogueId;
        terminal.Smdg = m_record->Smdg;
        terminal.Address = m_record->Address;
        terminal.Latitude = m_record->Latitude;
        terminal.Longitude = m_record->Longitude;
    }
    terminal.Name = Text("name");
    terminal.Firms = Text("firms");
    terminal.Gate = Text("gate");
    terminal.OperatorOrganizationId = SelectedId("operatorOrganizationId");
    terminal.PortLocode = SelectedId("port");
    const auto kind = Choice("kind");
    // These texts have to stay equal to the labels Fill picks. Any other text, and no selection,
    // reads as a marine terminal.
    terminal.Kind = kind == "Rail ramp" ? TerminalKind::RailRamp
                    : kind == "Depot"   ? TerminalKind::Depot
                    : kind == "CFS"     ? TerminalKind::Cfs
                                        : TerminalKind::Marine;
    terminal.AppointmentSystem = Choice("appt");
    terminal.ChassisPool = Choice("pool");
    terminal.TimeZone = Choice("timeZone");
    const auto dual = Choice("dual");
    if (dual == "Yes") terminal.DualTransactions = true;
    if (dual == "No") terminal.DualTransactions = false;
    auto contact = Form()->Field<LookupBox>("gateContactId");
    // A contact box that is missing or disabled gives no contact, whatever it still has selected.
    terminal.GateContactId = contact && contact->IsEnabled() ? SelectedId("gateContactId") : std::string();
    return terminal;
}

vt::Task<> TerminalEditorPage::SaveAsync(vt::CancellationToken token) {
    auto self = Self();
    // After a failed load the form may not have been filled, and Read would then send blank fields
    // under the stored terminal's id.
    if (RefuseAfterFailedLoad()) co_return;
    auto saved = co_await Port<ITerminalCommands>()->SaveAsync(Read(), token);
    co_await FrameSwitchAwaitable(Frame());
    SaveAnswered(saved.Terminal.has_value(), saved.Refusal.value_or(""));
}

} // namespace Vantrel::Ziverur::Presentation
