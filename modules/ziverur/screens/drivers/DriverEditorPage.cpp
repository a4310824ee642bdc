/*
 * Fills the driver form from the queries, follows changes of organisation and contact, and turns
 * the form back into a draft for the save command. LoadRecordAsync collects its answers first,
 * then fills the form under m_filling, which keeps the selection handlers set in Wired from
 * starting reads of their own. A later pick by the user runs OrganizationChangedAsync or
 * ShowContactAsync, which refresh the fields that depend on it. The name of a new organisation
 * waits in m_newOrganization until SaveAsync sends the draft. After its queries, a coroutine
 * switches to the frame before it shows their answers.
 */
#include "Ziverur/Presentation/DriverEditorPage.h"
#include "Ziverur/Presentation/EditorShape.h"

#include "Ziverur/Application/DriverRules.h"
#include "Ziverur/Presentation/ChargesTab.h"
#include "Ziverur/Presentation/NewOrganization.h"
#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/RecordEditors.h"
#include "Ziverur/Presentation/ScopedFlag.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/DatePicker.h"
#include "Toolkit/Controls/TabControl.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

using namespace Vantrel::Ziverur::Application;

namespace {

// Selects the item equal to the text (ordinal), or nothing.
void SelectItem(ComboBox& combo, const std::string& text) {
    // In a list of three, a match on the last item gives index 2 and no match gives -1, which
    // clears the selection; of two equal items the first wins.
    const auto& items = combo.Items();
    auto found = std::find(items.begin(), items.end(), text);
    combo.SetSelectedIndex(found == items.end() ? -1 : static_cast<int32_t>(found - items.begin()));
}

// A driver holds a missing id as empty text, while SetSelectedId takes an optional; this turns the
// one form into the other.
std::optional<std::string> NoneIfEmpty(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

} // namespace

DriverEditorPage::DriverEditorPage(std::shared_ptr<IDriverQueries> service, std::optional<DriverRow> row,
                                   bool subcontractor, std::shared_ptr<IDriverCommands> commands,
                                   const Markup::CarriedContracts& contracts)
    : RecordEditorOf(contracts, EditorShape(FormFile, "drivers.view.json", "driver", !row), std::move(row), std::move(service),
                     std::move(commands)),
      m_subcontractor(subcontractor) {
    // From here on the row is read through m_record, because the initializer list has already
    // handed row on with std::move.
    Require<IDriverCommands>("commands", "writes go through IDriverCommands (AB#3895)");
    Require<IDriverQueries>("service");

    ShowHeader(m_record ? m_record->RegisteredName() : std::string(NewTitle), State());
}

std::string DriverEditorPage::State() const {
    return DecoratedState(m_record);
}

void DriverEditorPage::Wired() {
    GuardLoad("The driver could not be loaded: ");
    // The handlers hold the page weakly, so a subscription does not keep it alive, and an event
    // that comes after the page is gone does nothing.
    auto weak = Weak();
    Form()->AddRequested.Add([weak](const std::string& key, const Markup::RecordFormAdd& add) {
        auto self = weak.lock();
        if (self && key == "organizationId") self->ShowNewOrganization(&add);
    });
    // Both selection handlers stand back while m_filling is set: a fill sets the same boxes, and
    // without the test it would start reads for values it has just loaded.
    Lookup("organizationId")->SelectionChanged.Add([weak](const int32_t&) {
        auto self = weak.lock();
        if (self && !self->m_filling) self->StartWork([&] { return self->OrganizationChangedAsync(); });
    });
    Lookup("contactId")->SelectionChanged.Add([weak](const int32_t&) {
        auto self = weak.lock();
        if (self && !self->m_filling) self->StartWork([&] { return self->ShowContactAsync(); });
    });
}

// ---- fields ------------------------------------------------------------------------------------------

void DriverEditorPage::PutText(const std::string& key, const std::string& text) {
    auto box = Form()->Field<TextBox>(key);
    if (!box)
        throw vt::InvalidOperationException(std::string(FormFile) + " has no text field '" + key + "'.");
    box->SetText(text);
}

std::shared_ptr<LookupBox> DriverEditorPage::Lookup(const std::string& key) const {
    return FormLookup(*Form(), FormFile, key);
}

std::shared_ptr<ComboBox> DriverEditorPage::Combo(const std::string& key) const {
    // A LookupBox can also be reached as a ComboBox, so it is turned away here: Combo("contactId")
    // throws instead of returning a box whose choice is an id and not an item's text.
    auto box = Form()->Field<ComboBox>(key);
    if (!box || std::dynamic_pointer_cast<LookupBox>(box))
        throw vt::InvalidOperationException(std::string(FormFile) + " has no combo box '" + key + "'.");
    return box;
}

std::shared_ptr<TextBlock> DriverEditorPage::ReadOnlyField(const std::string& label) const {
    return FormReadOnly(*Form(), FormFile, label);
}

void DriverEditorPage::ShowReach(const std::optional<ContactSummary>& contact) {
    ReadOnlyField("Phone")->SetText(contact ? OrDash(contact->Phone) : std::string(Dash));
    // Mobile shows the dash with or without a contact; only the phone and the e-mail are taken
    // from the summary.
    ReadOnlyField("Mobile")->SetText(Dash);
    ReadOnlyField("Email")->SetText(contact ? OrDash(contact->Email) : std::string(Dash));
}

// ---- load --------------------------------------------------------------------------------------------

vt::Task<> DriverEditorPage::LoadRecordAsync(vt::CancellationToken token) {
    auto self = Self();
    const std::optional<DriverRow> row = m_record;
    // Stays empty for a new driver; a stored one sends its organisation's id along with the
    // request for choices.
    std::optional<std::string> editing;
    if (row) editing = row->Driver.OrganizationId;
    auto organizations = co_await Port<IDriverQueries>()->OrganizationChoicesAsync(editing, token);
    vt::ReadOnlyList<ContactChoice> contacts = vt::ReadOnlyList<ContactChoice>::Empty();
    if (row) contacts = co_await Port<IDriverQueries>()->ContactChoicesAsync(row->Driver.OrganizationId, token);
    auto places = co_await Port<IDriverQueries>()->PlaceChoicesAsync(token);
    std::optional<ContactSummary> contact;
    if (row) contact = co_await Port<IDriverQueries>()->ContactAsync(row->Driver.ContactId, token);
    co_await FrameSwitchAwaitable(Frame());

    {
        // The flag covers the new rows and Fill together. Rows go in before Fill runs, because
        // Fill selects by id among them.
        ScopedFlag filling(m_filling);
        auto organizationBox = Lookup("organizationId");
        organizationBox->Rows().clear();
        for (const auto& organization : organizations)
            organizationBox->Rows().push_back(
                TextRow(organization.Id, {{"registeredName", organization.Name}}));
        organizationBox->Sync();
        auto contactBox = Lookup("contactId");
        contactBox->Rows().clear();
        // A null list counts as no contacts, so the box ends up empty instead of the loop running
        // over null.
        if (!contacts.IsNull())
            for (const auto& choice : contacts)
                contactBox->Rows().push_back(
                    TextRow(choice.Id, {{"name", choice.Name}, {"title", choice.Title}}));
        contactBox->Sync();
        auto placeBox = Lookup("domicile");
        placeBox->Rows().clear();
        for (const auto& place : places)
            placeBox->Rows().push_back(
                TextRow(place.Locode, {{"locode", place.Locode}, {"name", place.Name}}));
        placeBox->Sync();
        Form()->Frame()->LoadRecord([&] { Fill(contact); });
    }

    // This comes after Fill, which sets "sub" from the record and would overwrite the choice. The
    // tab is found by its label: as the third label it gets index 2, and if it is not there the
    // current tab stays.
    if (m_subcontractor) {
        SelectItem(*Combo("sub"), Subcontractor);
        const auto labels = Form()->Frame()->TabLabels();
        if (auto found = std::find(labels.begin(), labels.end(), "Subcontractor"); found != labels.end())
            Form()->Frame()->Tabs()->SetSelectedIndex(static_cast<int32_t>(found - labels.begin()));
    }
    Form()->RefreshSave();
}

void DriverEditorPage::Fill(const std::optional<ContactSummary>& contact) {
    // A new driver is filled from a default ZiverurDriver, so the same steps serve both cases.
    const ZiverurDriver driver = m_record ? m_record->Driver : ZiverurDriver{};
    Lookup("organizationId")->SetSelectedId(NoneIfEmpty(driver.OrganizationId));
    PutText("first", driver.First);
    PutText("last", driver.Last);
    PutText("name", driver.TradingName);
    PutText("cdl", driver.Cdl);
    PutText("twic", driver.Twic);
    // Endorsements the contract does not list are offered as an item of their own, so the box shows
    // them and a save keeps them instead of clearing them.
    OfferStored(Combo("endorse").get(), driver.Endorsements);
    Lookup("domicile")->SetSelectedId(NoneIfEmpty(driver.DomicileLocode));
    // No limit shows as an empty field and a limit of 3 as "3"; Draft sends the text back as it
    // stands.
    PutText("cap", driver.TripsPerDay ? std::to_string(*driver.TripsPerDay) : std::string());
    Lookup("contactId")->SetSelectedId(NoneIfEmpty(driver.ContactId));
    ShowReach(contact);
    SelectItem(*Combo("sub"), driver.Subcontracted ? Subcontractor : Payroll);
    // The conditional yields a temporary optional, and binding it to a const reference keeps it
    // alive to the end of the method.
    const auto& organization = m_record ? m_record->Organization : std::nullopt;
    ReadOnlyField("Tax ID")->SetText(organization ? OrDash(organization->TaxId) : std::string(Dash));
    PutText("settle", driver.Settlement);
    PutText("insurer", driver.Insurer);
    // A form without this picker is accepted, unlike one without a text field, where PutText
    // throws. Draft makes the same test.
    if (auto expiry = Form()->Field<DatePicker>("insuranceExpiry"))
        expiry->SetSelectedDate(driver.InsuranceExpiry);
}

// ---- the new organisation ----------------------------------------------------------------------------

void DriverEditorPage::ShowNewOrganization(const Markup::RecordFormAdd* add) {
    if (!add) throw vt::ArgumentNullException("add");
    ShowNewOrganizationDialog(Weak(), &DriverEditorPage::m_dialog, *add, "Full name",
                              DriverRules::PrefillName(Text("first"), Text("last")));
}

void DriverEditorPage::PickNewOrganization(const std::string& name) {
    // The Presentation prefix is needed: inside the class the bare name would find this method and
    // not the free function that puts the name in the box.
    if (Presentation::PickNewOrganization(*Lookup("organizationId"), m_newOrganization, name))
        Form()->RefreshSave();
}

// ---- changes of organisation and contact -------------------------------------------------------------

vt::Task<> DriverEditorPage::OrganizationChangedAsync(vt::CancellationToken token) {
    auto self = Self();
    const auto selected = Lookup("organizationId")->SelectedId();
    // Moving off the new-organisation row drops the pending name, so a later draft does not carry
    // a name the user has left behind.
    if (selected != std::optional<std::string>(NewOrganizationKey)) m_newOrganization.reset();
    // The new-organisation key marks a row of the form and is no stored id, so it goes to the
    // queries as an empty key, the same as no selection.
    const std::string key = !selected || *selected == NewOrganizationKey ? std::string() : *selected;
    auto contacts = co_await Port<IDriverQueries>()->ContactChoicesAsync(key, token);
    auto organization = co_await Port<IDriverQueries>()->OrganizationAsync(key, token);
    co_await FrameSwitchAwaitable(Frame());

    auto contactBox = Lookup("contactId");
    // Read after the awaits, so a contact picked while the queries ran is the one tested against
    // the new list.
    const auto kept = contactBox->SelectedId();
    bool keptIsOffered = false;
    {
        ScopedFlag filling(m_filling);
        contactBox->Rows().clear();
        if (!contacts.IsNull())
            for (const auto& choice : contacts) {
                contactBox->Rows().push_back(
                    TextRow(choice.Id, {{"name", choice.Name}, {"title", choice.Title}}));
                if (kept && choice.Id == *kept) keptIsOffered = true;
            }
        contactBox->Sync();
        // A contact survives the change if the new organisation offers it too. With C1 selected, a
        // list of C1 and C2 keeps C1 and its phone; a list of C3 alone leads to the clearing
        // below.
        if (keptIsOffered) contactBox->SetSelectedId(kept);
    }
    if (kept && !keptIsOffered) {
        // Clearing is a change of contact: its reach fields are read again, for no contact. The new rows
        // may already have dropped the selection without a change event, so the read is started here.
        {
            // Without the flag, setting -1 could start ShowContactAsync through the selection
            // handler as well as through the call below.
            ScopedFlag filling(m_filling);
            contactBox->SetSelectedIndex(-1);
        }
        // Dashes go up at once, so the old contact's phone does not stay on show while the read
        // runs.
        ShowReach(std::nullopt);
        StartWork([&] { return ShowContactAsync(); });
    }
    ReadOnlyField("Tax ID")->SetText(OrDash(organization.TaxId));
}

vt::Task<> DriverEditorPage::ShowContactAsync(vt::CancellationToken token) {
    auto self = Self();
    // No selection is asked for as an empty id; an answer without a contact puts dashes in the
    // reach fields.
    const std::string key = Lookup("contactId")->SelectedId().value_or("");
    auto contact = co_await Port<IDriverQueries>()->ContactAsync(key, token);
    co_await FrameSwitchAwaitable(Frame());
    ShowReach(contact);
}

// ---- save --------------------------------------------------------------------------------------------

DriverDraft DriverEditorPage::Draft() const {
    DriverDraft draft;
    // The selection and the pending name go in together, because the new-organisation key alone
    // does not say what the organisation is called.
    NameOrganization(draft, Lookup("organizationId")->SelectedId(), m_newOrganization);
    draft.First = Text("first");
    draft.Last = Text("last");
    draft.TradingName = Text("name");
    draft.Cdl = Text("cdl");
    draft.Twic = Text("twic");
    // Sent as typed; this page does not check that it is a number.
    draft.TripsPerDay = Text("cap");
    draft.Settlement = Text("settle");
    draft.Insurer = Text("insurer");
    draft.Endorsements = Combo("endorse")->SelectedItem().value_or("");
    draft.DomicileLocode = Lookup("domicile")->SelectedId().value_or("");
    // An empty selection compares unequal to the text, so a driver with nothing chosen counts as
    // not subcontracted.
    draft.Subcontracted = Combo("sub")->SelectedItem() == std::optional<std::string>(Subcontractor);
    if (auto expiry = Form()->Field<DatePicker>("insuranceExpiry"))
        draft.InsuranceExpiry = expiry->SelectedDate();
    auto contact = Lookup("contactId");
    // A disabled contact box sends no contact, even if a selection is still in it.
    draft.ContactId = contact->IsEnabled() ? contact->SelectedId().value_or("") : std::string();
    draft.IsNew = !m_record.has_value();
    return draft;
}

vt::Task<> DriverEditorPage::SaveAsync(vt::CancellationToken token) {
    auto self = Self();
    // After a failed load the form does not show the stored driver, so saving it could write
    // blanks over real values.
    if (RefuseAfterFailedLoad()) co_return;
    // Dispatch, settlements and the driver's own screens greet a driver by first name.
    if (vt::text::Trim(Text("first")).empty()) {
        // A name of spaces alone is refused as well, since the test trims first. This is the one
        // field checked here; the command judges the rest.
        RefuseFields({{"first", NeedsFirstName}});
        co_return;
    }
    auto saved = co_await Port<IDriverCommands>()->SaveAsync(Draft(), token);
    co_await FrameSwitchAwaitable(Frame());
    if (saved.Driver) {
        SaveStored();
        co_return;
    }
    // A refused save can still carry the id of an organisation it created. The id reaches the
    // lookup box before the refusal shows, so that the next save can name that organisation
    // instead of asking for another.
    KeepCreatedOrganization(*Lookup("organizationId"), m_newOrganization, saved.CreatedOrganizationId,
                            m_filling);
    SaveRefused(saved.Refusal);
}

// The module's record editors open this editor over these ports.
void DriverEditorPage::Register(ZiverurRecordEditors& editors) {
    using Needs = EditorPorts<&ZiverurUseCases::Drivers, &ZiverurUseCases::DriverCommands>;
    // The lambda captures nothing and takes the ports from the editors it is given, so they are
    // read at each opening and not at registration.
    editors.Register<Needs>("driver", [](ZiverurRecordEditors& at, const EditorRequest& request) {
        return at.Opened(Create(at.Ports.Drivers, ZiverurRecordEditors::RecordAs<DriverRow>(request),
                                request.Subcontractor, at.Ports.DriverCommands, at.Contracts()));
    });
}

} // namespace Vantrel::Ziverur::Presentation
