#pragma once

// The driver editor: one driver, or a new one, in a record form over "drivers.form.json". A driver is an
// organisation in Accounting: the editor picks it among the organisations a driver can be, or names a
// new one that the install creates with the save; it picks the organisation's contact and shows the
// contact's phone and e-mail, and edits the driver's own facts. Drivers have no status moves, and the
// install alone decides whether a save stands; its refusal shows in the footer.

#include "Markup/Entity/RecordEditorOf.h"
#include "Ziverur/Application/IDriverCommands.h"
#include "Ziverur/Application/IDriverQueries.h"
#include "Ziverur/Application/ZiverurDriver.h"
#include "Ziverur/Presentation/EditorShape.h"

#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/cancellation.h"
#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class ZiverurRecordEditors;

class DriverEditorPage
    : public Markup::RecordEditorOf<DriverEditorPage, Markup::RecordEditorPage, Application::DriverRow,
                                    Application::IDriverQueries, Application::IDriverCommands> {
public:
    // Registers this editor with the module's record editors under its record noun.
    static void Register(ZiverurRecordEditors& editors);

    static constexpr const char* FormFile = "drivers.form.json";
    static constexpr const char* NewTitle = "New driver";
    static constexpr const char* NeedsFirstName = "A driver needs a first name before it can be saved.";
    static constexpr const char* NewOrganizationKey = "new-organization";
    static constexpr const char* Subcontractor = "Yes \u2014 a vendor we hire";
    static constexpr const char* Payroll = "No \u2014 on payroll";

    // Use Create, with what the constructor takes: the editor wires its form once it is owned by a shared
    // pointer.
    DriverEditorPage(std::shared_ptr<Application::IDriverQueries> service,
                     std::optional<Application::DriverRow> row, bool subcontractor,
                     std::shared_ptr<Application::IDriverCommands> commands,
                     const Markup::CarriedContracts& contracts);

    vt::Task<> SaveAsync(vt::CancellationToken token = {}) override;
    // The organisation changed: its contacts and tax id follow.
    vt::Task<> OrganizationChangedAsync(vt::CancellationToken token = {});
    // The contact changed: its phone and e-mail follow.
    vt::Task<> ShowContactAsync(vt::CancellationToken token = {});

    // The new-organisation dialog for the form's add request; a null request is an argument error.
    void ShowNewOrganization(const Markup::RecordFormAdd* add);
    // Names a new organisation for the driver, created by the install when the driver is saved.
    void PickNewOrganization(const std::string& name);

    const std::optional<Application::DriverRow>& Opened() const { return Record(); }
    const std::optional<std::string>& NewOrganizationName() const { return m_newOrganization; }
    const std::shared_ptr<Dialog>& OpenDialog() const { return m_dialog; }
    // The header's state: the organisation's status, "Not in Accounting", or "New".
    std::string State() const;

    // Typed field access; a field the form lacks fails with a sentence naming it.
    std::shared_ptr<LookupBox> Lookup(const std::string& key) const;
    std::shared_ptr<ComboBox> Combo(const std::string& key) const;
    // The read-only field shown under the label.
    std::shared_ptr<TextBlock> ReadOnlyField(const std::string& label) const;
    // The draft the form holds now.
    Application::DriverDraft Draft() const;

private:
    // Reads the choices and the driver's contact, one call after another, then fills the form.
    vt::Task<> LoadRecordAsync(vt::CancellationToken token) override;
    void Wired() override;
    void Fill(const std::optional<Application::ContactSummary>& contact);
    void PutText(const std::string& key, const std::string& text);
    void ShowReach(const std::optional<Application::ContactSummary>& contact);

    bool m_subcontractor = false;
    bool m_filling = false;
    std::optional<std::string> m_newOrganization;
    std::shared_ptr<Dialog> m_dialog;
};

// The driver editor as the module shell holds it.
using DriverRecordEditor = PageRecordEditor<DriverEditorPage>;

} // namespace Vantrel::Ziverur::Presentation
