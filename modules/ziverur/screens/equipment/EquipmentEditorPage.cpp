#include "Ziverur/Presentation/EquipmentEditorPage.h"
#include "Ziverur/Presentation/EditorRequest.h"

#include "Ziverur/Application/EquipmentUnit.h"
#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/RecordEditors.h"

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

EquipmentEditorPage::EquipmentEditorPage(std::shared_ptr<IEquipmentQueries> service,
                                         std::optional<EquipmentUnit> unit,
                                         std::shared_ptr<IEquipmentCommands> commands,
                                         const Markup::CarriedContracts& contracts)
    : RecordEditorPage(contracts, EditorSpec(FormFile, "equipment.view.json", "unit", !unit)),
      m_service(std::move(service)), m_commands(std::move(commands)), m_unit(std::move(unit)),
      m_today(vt::DateOnly::FromDateTime(vt::DateTime::Now())) {
    if (!m_commands) throw vt::ArgumentNullException("commands", "writes go through IEquipmentCommands (AB#3895)");
    if (!m_service) throw vt::ArgumentNullException("service");
    if (m_unit) m_status = m_unit->Status;

    auto number = Form()->Field<TextBox>("num");
    if (!number) throw vt::InvalidOperationException(std::string(FormFile) + " has no text field 'num'.");
    if (m_unit) number->SetIsEnabled(false);
    auto days = Form()->Field<TextBox>("days");
    if (!days) throw vt::InvalidOperationException(std::string(FormFile) + " has no text field 'days'.");
    days->SetIsEnabled(false);
    ShowHeader(m_unit ? m_unit->Num : std::string(NewTitle));
}

std::shared_ptr<EquipmentEditorPage> EquipmentEditorPage::Create(std::shared_ptr<IEquipmentQueries> service,
                                                                 std::optional<EquipmentUnit> unit,
                                                                 std::shared_ptr<IEquipmentCommands> commands,
                                                                 const Markup::CarriedContracts& contracts) {
    return Make<EquipmentEditorPage>(std::move(service), std::move(unit), std::move(commands), contracts);
}

void EquipmentEditorPage::Wired() {
    std::weak_ptr<EquipmentEditorPage> weak =
        std::static_pointer_cast<EquipmentEditorPage>(shared_from_this());
    ShowStatus();
    if (!m_unit)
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
    return RecordEditorPage::StatusOf<EquipmentStatus>(
        label, [](EquipmentStatus status) { return EquipmentUnit::Label(status); });
}

void EquipmentEditorPage::ShowStatus() {
    Form()->ShowStatus(EquipmentUnit::Label(m_status),
                       [](const std::string& label) { return static_cast<int32_t>(ToneOf(label)); });
}

// ---- reading and filling the form ----------------------------------------------------------------------

EquipmentUnit EquipmentEditorPage::Read(const vt::Decimal& perDiem) const {
    auto selected = [&](const char* key) {
        auto combo = Form()->Field<ComboBox>(key);
        return combo ? combo->SelectedItem().value_or("") : std::string();
    };
    auto date = [&](const char* key) -> std::optional<vt::DateOnly> {
        auto picker = Form()->Field<DatePicker>(key);
        return picker ? picker->SelectedDate() : std::nullopt;
    };
    EquipmentUnit unit;
    unit.Num = m_unit ? m_unit->Num : Text("num");
    unit.Kind = selected("kind");
    unit.Pool = selected("pool");
    unit.Status = m_status;
    unit.OnHireSince = date("since");
    unit.LastInspection = date("insp");
    unit.ReturnBy = date("returnBy");
    unit.Rate = perDiem;
    unit.LastKnown = Text("where");
    // After a move the install holds the moved unit: a save sends back its stamp, so it is not refused
    // as stale.
    if (const auto& stored = m_moved ? m_moved : m_unit) {
        unit.InShopSince = stored->InShopSince;
        unit.ChangedAt = stored->ChangedAt;
    }
    return unit;
}

void EquipmentEditorPage::Fill() {
    const EquipmentUnit shown = m_unit.value_or(EquipmentUnit{});
    const bool isNew = !m_unit;
    Form()->Frame()->LoadRecord([&] {
        Form()->SetValue("num", shown.Num);
        OfferStored(Form()->Field<ComboBox>("kind").get(), shown.Kind);
        OfferStored(Form()->Field<ComboBox>("pool").get(), shown.Pool);
        if (auto since = Form()->Field<DatePicker>("since")) since->SetSelectedDate(shown.OnHireSince);
        if (auto insp = Form()->Field<DatePicker>("insp")) insp->SetSelectedDate(shown.LastInspection);
        if (auto returnBy = Form()->Field<DatePicker>("returnBy")) returnBy->SetSelectedDate(shown.ReturnBy);
        auto days = isNew ? std::nullopt : shown.DaysOnHire(m_today);
        Form()->SetValue(
            "days", days ? vt::ToString(static_cast<int64_t>(*days), "D", vt::CultureInfo::InvariantCulture())
                         : std::string());
        Form()->SetValue("rate", isNew
                                     ? std::string()
                                     : vt::ToString(shown.Rate, "0.00", vt::CultureInfo::InvariantCulture()));
        Form()->SetValue("where", shown.LastKnown);
    });
    Form()->RefreshSave();
}

// ---- load, save, move --------------------------------------------------------------------------------

vt::Task<> EquipmentEditorPage::LoadAsync(vt::CancellationToken token) {
    auto self = std::static_pointer_cast<EquipmentEditorPage>(shared_from_this());
    auto today = co_await m_service->TodayAsync(token);
    co_await FrameSwitchAwaitable(Frame());
    m_today = today;
    Fill();
}

vt::Task<> EquipmentEditorPage::SaveAsync(vt::CancellationToken token) {
    auto self = std::static_pointer_cast<EquipmentEditorPage>(shared_from_this());
    auto perDiem = PerDiemOf(Text("rate"));
    if (!perDiem) {
        RefuseFields({{"rate", PerDiemRefusal}});
        co_return;
    }
    const EquipmentUnit unit = Read(*perDiem);
    const bool create = !m_unit;
    auto saved = co_await m_commands->SaveAsync(unit, create, token);
    co_await FrameSwitchAwaitable(Frame());
    if (saved.Unit)
        SaveStored();
    else
        SaveRefused(saved.Refusal);
}

vt::Task<> EquipmentEditorPage::MoveAsync(std::string label, vt::CancellationToken token) {
    auto self = std::static_pointer_cast<EquipmentEditorPage>(shared_from_this());
    if (!m_unit) co_return;
    auto target = StatusOf(label);
    if (!target) co_return;
    const std::string num = m_unit->Num;
    const EquipmentStatus to = *target;
    auto result = co_await m_commands->TransitionAsync(num, to, token);
    co_await FrameSwitchAwaitable(Frame());
    if (!MoveStored(result.Refusal, result.Unit.has_value())) co_return;
    m_status = to;
    m_moved = result.Unit;
    ShowStatus();
}

// The module's record editors open this editor over these ports.
void EquipmentEditorPage::Register(ZiverurRecordEditors& editors) {
    using Needs = EditorPorts<&ZiverurUseCases::Equipment, &ZiverurUseCases::EquipmentCommands>;
    editors.Register<Needs>("unit", [](ZiverurRecordEditors& at, const EditorRequest& request) {
        return at.Opened(Create(at.Ports.Equipment, ZiverurRecordEditors::RecordOf(request, &EquipmentRow::Unit),
                                at.Ports.EquipmentCommands, at.Contracts()));
    });
}

} // namespace Vantrel::Ziverur::Presentation
