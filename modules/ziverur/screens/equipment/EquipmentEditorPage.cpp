#include "Ziverur/Presentation/EquipmentEditorPage.h"
#include "Ziverur/Presentation/EditorRequest.h"

#include "Entity/MainViewContract.h"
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

namespace {

// A stored kind or pool the contract does not offer is offered as one more item (SelectOffering).
void Select(const std::shared_ptr<ComboBox>& combo, const std::string& stored) {
    if (combo) SelectOffering(*combo, stored);
}

} // namespace

EquipmentEditorPage::EquipmentEditorPage(std::shared_ptr<IEquipmentQueries> service, std::optional<EquipmentUnit> unit,
                                         std::shared_ptr<IEquipmentCommands> commands)
    : m_service(std::move(service)), m_commands(std::move(commands)), m_unit(std::move(unit)),
      m_today(vt::DateOnly::FromDateTime(vt::DateTime::Now())) {
    if (!m_commands) throw vt::ArgumentNullException("commands", "writes go through IEquipmentCommands (AB#3895)");
    if (!m_service) throw vt::ArgumentNullException("service");
    if (m_unit) m_status = m_unit->Status;

    SetRows({GridLength::Star(1)});
    SetColumns({GridLength::Star(1)});
    auto contract = Markup::RecordFormContract::Parse(std::optional<std::string>(ZiverurContracts::Read(FormFile)));
    m_form = Markup::RecordForm::Build(contract, !m_unit.has_value());
    auto number = m_form->Field<TextBox>("num");
    if (!number) throw vt::InvalidOperationException(std::string(FormFile) + " has no text field 'num'.");
    if (m_unit) number->SetIsEnabled(false);
    auto days = m_form->Field<TextBox>("days");
    if (!days) throw vt::InvalidOperationException(std::string(FormFile) + " has no text field 'days'.");
    days->SetIsEnabled(false);
    auto frame = m_form->Frame();
    auto list = Markup::MainViewContract::Parse(std::optional<std::string>(ZiverurContracts::Read("equipment.view.json")));
    if (!list->Plural.empty()) frame->SetListCrumb(list->Plural);
    frame->SetRecordNoun("unit");
    frame->ShowHeader(m_unit ? m_unit->Num : std::string(NewTitle), contract->Subline);
    Children().Add(frame->Root());
}

std::shared_ptr<EquipmentEditorPage> EquipmentEditorPage::Create(std::shared_ptr<IEquipmentQueries> service,
                                                                 std::optional<EquipmentUnit> unit,
                                                                 std::shared_ptr<IEquipmentCommands> commands) {
    auto page = std::make_shared<EquipmentEditorPage>(std::move(service), std::move(unit), std::move(commands));
    page->Wire();
    return page;
}

void EquipmentEditorPage::Wire() {
    std::weak_ptr<EquipmentEditorPage> weak = std::static_pointer_cast<EquipmentEditorPage>(shared_from_this());
    auto frame = m_form->Frame();
    ShowStatus();
    m_form->TransitionRequested.Add([weak](const std::string& label) {
        auto self = weak.lock();
        if (self && self->Working.HasHandlers()) self->Working.Raise(self->MoveAsync(label));
    });
    if (!m_unit)
        m_form->Field<TextBox>("num")->TextChanged.Add([weak](auto&&...) {
            if (auto self = weak.lock()) self->NumberHint();
        });
    LeaveOnCancelAndBack(*frame, weak, [](const EquipmentEditorPage& self) { return self.m_changed; });
    frame->SaveRequested.Add([weak] {
        auto self = weak.lock();
        if (self && self->Working.HasHandlers()) self->Working.Raise(self->SaveAsync());
    });
}

void EquipmentEditorPage::Layout() {
    m_form->Frame()->ApplyWidth(Bounds().Width());
    Grid::Layout();
}

std::string EquipmentEditorPage::Text(const std::string& key) const {
    auto box = m_form->Field<TextBox>(key);
    if (!box) throw vt::InvalidOperationException(std::string(FormFile) + " has no text field '" + key + "'.");
    return box->Text();
}

void EquipmentEditorPage::NumberHint() {
    const auto& rule = m_form->Contract().SaveRule;
    if (!rule) return;
    m_form->Frame()->ShowFooter(*rule, !vt::text::Trim(Text("num")).empty());
}

void EquipmentEditorPage::ShowRefusal(std::optional<std::string> refusal, bool canSave) {
    m_refusal = std::move(refusal);
    m_form->Frame()->ShowFooter(m_refusal.value_or(""), canSave);
}

// ---- status ------------------------------------------------------------------------------------------

StatusTone EquipmentEditorPage::ToneOf(const std::string& label) {
    if (label == "On hire") return StatusTone::Pass;
    if (label == "Off-hire due") return StatusTone::Warn;
    if (label == "In shop") return StatusTone::Fail;
    return StatusTone::Neutral;
}

std::optional<EquipmentStatus> EquipmentEditorPage::StatusOf(const std::string& label) {
    for (auto status : vt::EnumValues<EquipmentStatus>())
        if (EquipmentUnit::Label(status) == label) return status;
    return std::nullopt;
}

void EquipmentEditorPage::ShowStatus() {
    m_form->ShowStatus(EquipmentUnit::Label(m_status),
                       [](const std::string& label) { return static_cast<int32_t>(ToneOf(label)); });
}

// ---- reading and filling the form ----------------------------------------------------------------------

std::optional<vt::Decimal> EquipmentEditorPage::PerDiemOf(const std::string& text) {
    std::string trimmed = vt::text::Trim(text);
    if (trimmed.empty()) trimmed = "0";
    auto value = vt::Decimal::TryParse(trimmed, vt::NumberStyles::Number, vt::CultureInfo::InvariantCulture());
    if (!value || *value < vt::Decimal()) return std::nullopt;
    return value;
}

EquipmentUnit EquipmentEditorPage::Read(const vt::Decimal& perDiem) const {
    auto selected = [&](const char* key) {
        auto combo = m_form->Field<ComboBox>(key);
        return combo ? combo->SelectedItem().value_or("") : std::string();
    };
    auto date = [&](const char* key) -> std::optional<vt::DateOnly> {
        auto picker = m_form->Field<DatePicker>(key);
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
    m_form->Frame()->LoadRecord([&] {
        m_form->SetValue("num", shown.Num);
        Select(m_form->Field<ComboBox>("kind"), shown.Kind);
        Select(m_form->Field<ComboBox>("pool"), shown.Pool);
        if (auto since = m_form->Field<DatePicker>("since")) since->SetSelectedDate(shown.OnHireSince);
        if (auto insp = m_form->Field<DatePicker>("insp")) insp->SetSelectedDate(shown.LastInspection);
        if (auto returnBy = m_form->Field<DatePicker>("returnBy")) returnBy->SetSelectedDate(shown.ReturnBy);
        auto days = isNew ? std::nullopt : shown.DaysOnHire(m_today);
        m_form->SetValue("days", days ? vt::ToString(static_cast<int64_t>(*days), "D", vt::CultureInfo::InvariantCulture())
                                      : std::string());
        m_form->SetValue("rate", isNew ? std::string()
                                       : vt::ToString(shown.Rate, "0.00", vt::CultureInfo::InvariantCulture()));
        m_form->SetValue("where", shown.LastKnown);
    });
    m_form->RefreshSave();
}

// ---- load, save, move --------------------------------------------------------------------------------

vt::Task<> EquipmentEditorPage::LoadAsync(vt::CancellationToken token) {
    auto self = std::static_pointer_cast<EquipmentEditorPage>(shared_from_this());
    auto today = co_await m_service->TodayAsync(token);
    co_await FrameSwitchAwaitable(m_frame);
    m_today = today;
    Fill();
}

vt::Task<> EquipmentEditorPage::SaveAsync(vt::CancellationToken token) {
    auto self = std::static_pointer_cast<EquipmentEditorPage>(shared_from_this());
    auto perDiem = PerDiemOf(Text("rate"));
    if (!perDiem) {
        ShowRefusal(std::string(PerDiemRefusal), true);
        co_return;
    }
    const EquipmentUnit unit = Read(*perDiem);
    const bool create = !m_unit;
    auto saved = co_await m_commands->SaveAsync(unit, create, token);
    co_await FrameSwitchAwaitable(m_frame);
    if (saved.Unit) {
        m_refusal.reset();
        m_form->Frame()->MarkSaved();
        Closed.Raise(true);
        co_return;
    }
    // Nothing was stored: the footer says why and the input stays unsaved.
    m_form->Frame()->MarkSaveFailed();
    ShowRefusal(saved.Refusal.value_or(""), true);
}

vt::Task<> EquipmentEditorPage::MoveAsync(std::string label, vt::CancellationToken token) {
    auto self = std::static_pointer_cast<EquipmentEditorPage>(shared_from_this());
    if (!m_unit) co_return;
    auto target = StatusOf(label);
    if (!target) co_return;
    const std::string num = m_unit->Num;
    const EquipmentStatus to = *target;
    auto result = co_await m_commands->TransitionAsync(num, to, token);
    co_await FrameSwitchAwaitable(m_frame);
    if (result.Refusal || !result.Unit) {
        ShowRefusal(result.Refusal.value_or(""), true);
        co_return;
    }
    m_status = to;
    m_moved = result.Unit;
    m_changed = true;
    ShowRefusal(std::nullopt, true);
    ShowStatus();
}

} // namespace Vantrel::Ziverur::Presentation
