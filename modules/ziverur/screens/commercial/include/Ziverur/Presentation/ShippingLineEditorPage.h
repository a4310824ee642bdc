#pragma once

// The shipping line editor: one ocean carrier, or a new one, in a record form over
// "shipping-lines.form.json". A line decorates an organisation of Accounting: the editor picks it (or
// names a new one that the install creates with the save), takes the line's SCAC, picks the import desk
// among the organisation's contacts and shows the desk's phone and e-mail, and keeps the per-diem
// schedule and the terminals the line calls at. Lines have no status moves.
//
// The schedule is checked before anything is sent, so free days or a daily rate that are not numbers
// are refused in the footer rather than stored as -1. Desk reloads and reach reads are numbered: only
// the answer of the latest one lands, so a slow answer for the organisation picked before cannot put
// its desk under the one picked now.

#include "Markup/Entity/RecordEditorOf.h"
#include "Ziverur/Application/IShippingLineCommands.h"
#include "Ziverur/Application/IShippingLineQueries.h"
#include "Ziverur/Application/ShippingLineEditing.h"
#include "Ziverur/Presentation/EditorShape.h"

#include "Markup/Entity/CollectionTab.h"

#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/cancellation.h"
#include "vt/task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class ShippingLineEditorPage
    : public Markup::RecordEditorOf<ShippingLineEditorPage, Markup::RecordEditorPage, Application::ShippingLineRow,
                                    Application::IShippingLineQueries, Application::IShippingLineCommands> {
public:
    static constexpr const char* FormFile = "shipping-lines.form.json";
    static constexpr const char* NewTitle = "New shipping line";

    // Create takes the queries, the line's row (none for a new line), the saves and the contracts; the
    // saves are tested first.
    using RecordEditorOf::RecordEditorOf;
    static Spec SpecOf(const std::optional<Application::ShippingLineRow>& row);

    vt::Task<> SaveAsync(vt::CancellationToken token = {}) override;
    // The organisation changed: its contacts become the desk choices.
    vt::Task<> OrganizationChangedAsync(vt::CancellationToken token = {});
    // The desk changed: its phone and e-mail follow.
    vt::Task<> ShowReachAsync(vt::CancellationToken token = {});

    // The new-organisation dialog for the form's add request; a null request is an argument error.
    void AskNewOrganization(const Markup::RecordFormAdd* add);
    // Names a new organisation for the line, created by the install when the line is saved.
    void PickNewOrganization(const std::string& name);

    // The schedule the form holds: numbers that do not read as such come back as -1 (free days, daily
    // rate) or 0 (days of a tier), for the schedule's rule to refuse.
    Application::PerDiemSchedule ReadPerDiem() const;
    // The save the form holds now.
    Application::ShippingLineSave Save() const;

    const std::optional<Application::ShippingLineRow>& Opened() const { return Record(); }
    const std::optional<std::string>& NewOrganizationName() const { return m_newOrganization; }
    const std::shared_ptr<Dialog>& OpenDialog() const { return m_dialog; }
    const std::vector<Application::LinkedTerminal>& TerminalChoices() const { return m_terminals; }
    // The header's state: the organisation's status, "Not in Accounting", or "New".
    std::string State() const;

    // Typed field access; a field the form lacks fails with a sentence naming it.
    std::shared_ptr<LookupBox> Lookup(const std::string& key) const;
    std::shared_ptr<TextBlock> ReadOnlyField(const std::string& label) const;
    std::shared_ptr<Markup::CollectionTab> Tab(const std::string& label) const;

private:
    // Reads the choices, the line's desk, reach and terminals, one call after another, then fills the form.
    vt::Task<> LoadRecordAsync(vt::CancellationToken token) override;
    void Wired() override;
    void Fill(const vt::ReadOnlyList<Application::LinkedTerminal>& linked,
              const Application::ContactReach& reach);
    void ShowReach(const std::string& phone, const std::string& email);
    void CheckPerDiem();
    // A schedule its own rule refuses, said at the free days or at the tier's cell that is wrong.
    void RefusePerDiem(const Application::PerDiemSchedule& schedule, std::string refusal);

    std::vector<Application::LinkedTerminal> m_terminals;
    std::optional<std::string> m_newOrganization;
    std::shared_ptr<Dialog> m_dialog;
    bool m_loading = false;
    // The number of the latest desk reload and reach read; an answer of an earlier one is dropped.
    uint64_t m_deskReload = 0;
    uint64_t m_reachRead = 0;
};

// The shipping line editor as the module shell holds it.
using ShippingLineRecordEditor = PageRecordEditor<ShippingLineEditorPage>;

} // namespace Vantrel::Ziverur::Presentation
