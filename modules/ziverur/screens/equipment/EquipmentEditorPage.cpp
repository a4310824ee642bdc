/*
 * Runs the form of one equipment unit: fills the fields, builds a unit back from them, and sends
 * saves and status moves to the commands. LoadRecordAsync reads the install's date, which Fill
 * needs to count the days on hire. The status is kept in m_status and not read from a field; after
 * Wired has set it, MoveAsync changes it once a move has succeeded, and Read copies it into the
 * unit to save. MoveAsync also keeps the moved unit, so that a later save carries its stamp.
 */
#include "Ziverur/Presentation/EquipmentEditorPage.h"
#include "Ziverur/Presentation/EditorShape.h"
#include "Ziverur/Presentation/FormDate.h"

#include "Ziverur/Application/EquipmentUnit.h"
#include "Ziverur/Presentation/PageHelpers.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/DatePicker.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Controls/TextBox.h"

#include "vt/culture.h"
#include "vt/datetime.h"
#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Ziverur::Presentation {

using namespace Vantrel::Ziverur::Application;

void EquipmentEditorPage::Wired() {
    Require<IEquipmentCommands>("commands", "writes go through IEquipmentCommands (AB#3895)");
    Require<IEquipmentQueries>("service");
    GuardLoad("The equipment unit could not be loaded: ");
    // A new unit keeps the member's default, Idle.
    if (m_record) m_status = m_record->Status;

    auto number = Form()->Field<TextBox>("num");
    if (!number) throw vt::InvalidOperationException(std::string(FormFile) + " has no text field 'num'.");
    // Moves address a unit by its number, so the number of a stored unit cannot be edited; Read
    // takes it from the record as well.
    if (m_record) number->SetIsEnabled(false);
    auto days = Form()->Field<TextBox>("days");
    if (!days) throw vt::InvalidOperationException(std::string(FormFile) + " has no text field 'days'.");
    // The days are worked out in Fill and not read back by Read, so typing here would have no
    // effect.
    days->SetIsEnabled(false);
    ShowHeader(m_record ? m_record->Num : std::string(NewTitle));

    auto weak = Weak();
    ShowStatus();
    // Only a new unit's number can change, so only then is it checked as the user types.
    if (!m_record)
        Form()->Field<TextBox>("num")->TextChanged.Add([weak](auto&&...) {
            if (auto self = weak.lock()) self->RequireText("num");
        });
}

// ---- status ------------------------------------------------------------------------------------------

StatusTone EquipmentEditorPage::ToneOf(const std::string& label) {
    if (label == "On hire") return StatusTone::Pass;
    if (label == "Off-hire due") return StatusTone::Warn;
    if (label == "In shop") return StatusTone::Fail;
    return StatusTone::Neutral;
}

std::optional<EquipmentStatus> EquipmentEditorPage::StatusOf(const std::string& label) {
    // The base class is named because this method hides the base's template of the same name.
    return RecordEditorPage::StatusOf<EquipmentStatus>(
        label, [](EquipmentStatus status) { return EquipmentUnit::Label(status); });
}

void EquipmentEditorPage::ShowStatus() {
    Form()->ShowStatus(EquipmentUnit::Label(m_status),
                       [](const std::string& label) { return static_cast<int32_t>(ToneOf(label)); });
}

// ---- reading and filling the form ----------------------------------------------------------------------

EquipmentUnit EquipmentEditorPage::Read(const vt::Decimal& perDiem) const {
    // A combo box the form lacks and one with nothing selected both read as empty text.
    auto selected = [&](const char* key) {
        auto combo = Form()->Field<ComboBox>(key);
        return combo ? combo->SelectedItem().value_or("") : std::string();
    };
    EquipmentUnit unit;
    unit.Num = m_record ? m_record->Num : Text("num");
    unit.Kind = selected("kind");
    unit.Pool = selected("pool");
    unit.Status = m_status;
    unit.OnHireSince = FormDate(*Form(), "since");
    unit.LastInspection = FormDate(*Form(), "insp");
    unit.ReturnBy = FormDate(*Form(), "returnBy");
    unit.Rate = perDiem;
    unit.LastKnown = Text("where");
    // After a move the install holds the moved unit: a save sends back its stamp, so it is not refused
    // as stale.
    if (const auto& stored = m_moved ? m_moved : m_record) {
        // Neither value has a field in the form, so both come from the stored unit; a new unit
        // keeps the defaults.
        unit.InShopSince = stored->InShopSince;
        unit.ChangedAt = stored->ChangedAt;
    }
    return unit;
}

void EquipmentEditorPage::Fill() {
    const EquipmentUnit shown = m_record.value_or(EquipmentUnit{});
    const bool isNew = !m_record;
    Form()->Frame()->LoadRecord([&] {
        Form()->SetValue("num", shown.Num);
        OfferStored(Form()->Field<ComboBox>("kind").get(), shown.Kind);
        OfferStored(Form()->Field<ComboBox>("pool").get(), shown.Pool);
        if (auto since = Form()->Field<DatePicker>("since")) since->SetSelectedDate(shown.OnHireSince);
        if (auto insp = Form()->Field<DatePicker>("insp")) insp->SetSelectedDate(shown.LastInspection);
        if (auto returnBy = Form()->Field<DatePicker>("returnBy")) returnBy->SetSelectedDate(shown.ReturnBy);
        // Counted to m_today, the install's date, and not to this machine's clock. A new unit, or
        // one for which DaysOnHire gives nothing, shows an empty field.
        auto days = isNew ? std::nullopt : shown.DaysOnHire(m_today);
        Form()->SetValue(
            "days", days ? vt::ToString(static_cast<int64_t>(*days), "D", vt::CultureInfo::InvariantCulture())
                         : std::string());
        // A stored rate of 7.5 shows as "7.50" and a stored zero as "0.00", while a new unit
        // starts blank; left blank, it is saved as 0.
        Form()->SetValue("rate", isNew
                                     ? std::string()
                                     : vt::ToString(shown.Rate, "0.00", vt::CultureInfo::InvariantCulture()));
        Form()->SetValue("where", shown.LastKnown);
    });
    Form()->RefreshSave();
}

// ---- load, save, move --------------------------------------------------------------------------------

vt::Task<> EquipmentEditorPage::LoadRecordAsync(vt::CancellationToken token) {
    auto self = Self();
    auto today = co_await Port<IEquipmentQueries>()->TodayAsync(token);
    co_await FrameSwitchAwaitable(Frame());
    // Must be set before Fill, which counts the days from it.
    m_today = today;
    Fill();
}

vt::Task<> EquipmentEditorPage::SaveAsync(vt::CancellationToken token) {
    auto self = Self();
    if (RefuseAfterFailedLoad()) co_return;
    // An empty field gives 0 and passes, since the test is for a missing value and not for zero;
    // "-5" gives none and is refused at the field.
    auto perDiem = PerDiemOf(Text("rate"));
    if (!perDiem) {
        RefuseFields({{"rate", PerDiemRefusal}});
        co_return;
    }
    const EquipmentUnit unit = Read(*perDiem);
    const bool create = !m_record;
    co_await SaveAnsweredAsync(Port<IEquipmentCommands>()->SaveAsync(unit, create, token), &EquipmentSaved::Unit);
}

vt::Task<> EquipmentEditorPage::MoveAsync(std::string label, vt::CancellationToken token) {
    auto self = Self();
    // The lambda refers to this call's token, which stays valid across the await below because
    // both live in the coroutine's frame.
    auto send = [&](const EquipmentUnit& unit, EquipmentStatus to) {
        return Port<IEquipmentCommands>()->TransitionAsync(unit.Num, to, token);
    };
    const auto target = StatusOf(label);
    // A label that matches no status makes target empty, and it is passed on like that; target is
    // dereferenced only once a result has come back.
    auto result = co_await MovedAsync(target, &EquipmentSaved::Unit, send);
    if (!result) co_return;
    // Without a result nothing here changes, so the badge keeps the old status. ShowStatus comes
    // last because it draws from m_status.
    m_status = *target;
    m_moved = result->Unit;
    ShowStatus();
}

} // namespace Vantrel::Ziverur::Presentation
