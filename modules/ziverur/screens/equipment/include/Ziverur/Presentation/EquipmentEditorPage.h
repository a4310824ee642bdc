#pragma once

// The equipment editor: one unit, or a new one, in a record form over "equipment.form.json". It counts
// days on hire from the install's date, checks the per diem before saving, and moves the unit between
// its statuses from the form's badge; every refusal shows in its footer.

#include "Markup/Entity/RecordEditorOf.h"
#include "Ziverur/Application/EquipmentUnit.h"
#include "Ziverur/Application/IEquipmentCommands.h"
#include "Ziverur/Application/IEquipmentQueries.h"
#include "Ziverur/Presentation/EditorShape.h"

#include "Toolkit/Controls/StatusTone.h"

#include "vt/cancellation.h"
#include "vt/date_only.h"
#include "vt/datetime.h"
#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class EquipmentEditorPage
    : public Markup::RecordEditorOf<EquipmentEditorPage, Markup::RecordEditorPage, Application::EquipmentUnit,
                                    Application::IEquipmentQueries, Application::IEquipmentCommands> {
public:
    static constexpr const char* FormFile = "equipment.form.json";
    static constexpr const char* NewTitle = "New unit";
    static constexpr const char* PerDiemRefusal = "The per diem is an amount of zero or more.";

    // Create takes the queries, the unit (none for a new one), the commands and the contracts; the
    // commands are tested first.
    using RecordEditorOf::RecordEditorOf;
    static Spec SpecOf(const std::optional<Application::EquipmentUnit>& unit) {
        return EditorShape(FormFile, "equipment.view.json", "unit", !unit);
    }

    vt::Task<> SaveAsync(vt::CancellationToken token = {}) override;
    vt::Task<> MoveAsync(std::string label, vt::CancellationToken token = {}) override;

    const std::optional<Application::EquipmentUnit>& Opened() const { return Record(); }
    Application::EquipmentStatus Status() const { return m_status; }
    vt::DateOnly Today() const { return m_today; }

    // "On hire" Pass, "Off-hire due" Warn, "In shop" Fail, anything else Neutral.
    static StatusTone ToneOf(const std::string& label);
    // The first status whose label is the text (ordinal).
    static std::optional<Application::EquipmentStatus> StatusOf(const std::string& label);
    // The per diem as typed: blank reads as 0; none when it is not an amount of zero or more.
    static std::optional<vt::Decimal> PerDiemOf(const std::string& text) { return AmountOf(text); }
    // The unit as the form shows it, with the per diem given.
    Application::EquipmentUnit Read(const vt::Decimal& perDiem) const;

private:
    // Reads the install's date, then fills the form.
    vt::Task<> LoadRecordAsync(vt::CancellationToken token) override;
    void Wired() override;
    void ShowStatus();
    void Fill();

    // The unit as the last successful move left it: a save after a move carries its stamp.
    std::optional<Application::EquipmentUnit> m_moved;
    Application::EquipmentStatus m_status = Application::EquipmentStatus::Idle;
    vt::DateOnly m_today = vt::DateOnly::FromDateTime(vt::DateTime::Now());
};

// The equipment editor as the module shell holds it.
using EquipmentRecordEditor = PageRecordEditor<EquipmentEditorPage>;

} // namespace Vantrel::Ziverur::Presentation
